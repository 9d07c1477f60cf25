/*
 * Plays the given levels for pictures and figures, then lays them out as one contact sheet PNG per
 * sketchbook and an HTML table of them all. WriteSheets runs the screenshots first, then the check
 * and a short solve, and WriteSheet draws one group of levels with the pictures found on disk.
 * Verdicts and solve results are matched to levels by position, so the order of the level list has
 * to survive every step. A missing picture or a sheet that cannot be written does not stop the
 * work; it turns the returned code to 1.
 */
#include "app/lab/LabSheet.h"

#include <cstdio>
#include <fstream>
#include <map>

#include "app/lab/LabCheck.h"
#include "app/lab/LabSolve.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFactory.h"
#include "engine/render/Text.h"
#include "engine/render/Texture.h"

namespace larkmoor_app {

namespace fs = std::filesystem;

namespace {

constexpr int kThumbWidth = 240, kThumbHeight = 400;  // half the play screen
// In pixels. A level's cell repeats every 256 across (240 + 16) and every 450 down (34 + 400 +
// 16), with the caption strip above the picture.
constexpr int kColumns = 4, kGap = 16, kCaption = 34, kTitle = 56;

// Works character by character over the input, so the ampersand of a replacement is not escaped a
// second time. Quotes pass through unchanged, which suits text between tags but not attribute
// values.
std::string Escape(const std::string& _s) {
    std::string out;
    for (char c : _s) out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    return out;
}

std::string Fixed(float _v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(_v));
    return buf;
}

lark::TextStyle Style(float _size) {
    lark::TextStyle style;
    style.role = lark::FontRole::Display;
    style.size = _size;
    style.wrap = false;
    style.hAlign = lark::HAlign::Left;
    style.color = {0.16f, 0.13f, 0.12f, 1};
    return style;
}

// One sheet of the levels of a sketchbook (their pictures in `_pictures`).
bool WriteSheet(const std::vector<const LabLevel*>& _book, const std::map<std::string, fs::path>& _pictures,
                lark::FontLibrary& _fonts, const fs::path& _file) {
    // The group must not be empty, because its first level supplies the title. Rows round up: 5
    // levels give (5 + 3) / 4 = 2 rows, so the sheet is 56 + 2 * 450 + 16 = 972 high. A group
    // smaller than a row narrows the sheet: 2 levels make it 16 + 2 * 256 = 528 wide.
    const int n = static_cast<int>(_book.size());
    const int cols = std::min(n, kColumns), rows = (n + kColumns - 1) / kColumns;
    const int width = kGap + cols * (kThumbWidth + kGap);
    const int height = kTitle + rows * (kCaption + kThumbHeight + kGap) + kGap;
    std::unique_ptr<lark::Renderer> sheet = lark::CreateSoftwareRenderer(width, height);
    if (!sheet) return false;
    sheet->BeginFrame({0.957f, 0.933f, 0.886f, 1});
    sheet->SetSpace(lark::DrawSpace::Screen);
    const LabLevel& first = *_book.front();
    // Season and sketchbook are stored from zero and shown from one; the file names in WriteSheets
    // keep the stored numbers.
    const std::string title = first.challenge ? "Daily challenges"
                                              : "Season " + std::to_string(first.season + 1) +
                                                    ", sketchbook " + std::to_string(first.sketchbook + 1);
    sheet->DrawText(_fonts, title, Style(30), {static_cast<float>(kGap), 8, static_cast<float>(width), 44});
    std::vector<std::shared_ptr<lark::Texture>> kept;  // alive until the frame ends
    for (int i = 0; i < n; ++i) {
        const LabLevel& l = *_book[static_cast<size_t>(i)];
        // Index 5 falls in column 1 of row 1: x = 16 + 256 = 272 and y = 56 + 450 = 506.
        const float x = static_cast<float>(kGap + (i % kColumns) * (kThumbWidth + kGap));
        const float y = static_cast<float>(kTitle + (i / kColumns) * (kCaption + kThumbHeight + kGap));
        sheet->DrawText(_fonts, std::to_string(l.level + 1) + "   " + l.address + "  " + l.name, Style(17),
                        {x, y + 4, static_cast<float>(kThumbWidth), static_cast<float>(kCaption - 6)});
        const lark::Rect box{x, y + kCaption, static_cast<float>(kThumbWidth),
                             static_cast<float>(kThumbHeight)};
        auto it = _pictures.find(l.address);
        // A level without a picture keeps its place as a red box, so the levels after it do not
        // shift.
        if (it == _pictures.end()) {
            sheet->FillRect(box, {0.8f, 0.25f, 0.25f, 1});
            continue;
        }
        kept.push_back(lark::Texture::Load(it->second.string()));
        lark::SpriteDraw sprite;
        sprite.position = box.center();
        sprite.size = {box.width, box.height};
        sheet->DrawSprite(*kept.back(), sprite);
        // Drawn after the sprite so that the frame lies over the picture's edge.
        sheet->DrawRect(box, 2, {0.23f, 0.18f, 0.16f, 1});
    }
    sheet->EndFrame();
    return sheet->WritePng(_file.string());
}

}  // namespace

int WriteSheets(LabRunner& _runner, const std::vector<LabLevel>& _levels, const fs::path& _dir, int _budget,
                uint64_t _seed) {
    // Creates _dir as well when it is missing, which the sheets and the index written later depend
    // on.
    fs::create_directories(_dir / "levels");
    std::vector<LevelRun> pictures;
    for (const LabLevel& l : _levels) {
        LevelRun run(l.address, kLookFrames, kPlayScreen.width, kPlayScreen.height);
        // Absolute, so the path names the same file from any working directory. The name is the
        // level file's stem, which the index builds again for its image links, so stems must
        // differ between levels and both places must change together.
        run.screenshot = fs::absolute(_dir / "levels" / (fs::path(l.file).stem().string() + ".png"));
        pictures.push_back(run);
    }
    _runner.Run(pictures);
    std::map<std::string, fs::path> shot;
    int code = 0;
    for (const LevelRun& r : pictures) {
        if (fs::exists(r.screenshot))
            shot[r.address] = r.screenshot;
        else
            code = 1;
    }
    // The table below reads both lists with one running index and so needs an entry for every
    // level, in the order of _levels, failed ones included.
    const std::vector<LevelVerdict> verdicts = CheckLevels(_runner, _levels);
    const std::vector<SolveResult> solved =
        SolveLevels(_runner, _levels, _budget > 0 ? _budget : kSheetSolveBudget, _seed);

    // Sketchbooks in content order.
    std::vector<std::vector<const LabLevel*>> books;
    // Compares a level with the latest group alone, so the levels of a sketchbook must stand next
    // to each other in _levels. The groups hold pointers into _levels, which stays unchanged here.
    for (const LabLevel& l : _levels) {
        if (books.empty() || books.back().front()->season != l.season ||
            books.back().front()->sketchbook != l.sketchbook)
            books.emplace_back();
        books.back().push_back(&l);
    }
    lark::FontLibrary fonts;
    std::vector<std::string> sheetFiles;
    for (const auto& book : books) {
        const LabLevel& f = *book.front();
        const std::string name =
            f.challenge ? "sheet_challenges.png"
                        : "sheet_s" + std::to_string(f.season) + "_b" + std::to_string(f.sketchbook) + ".png";
        if (!WriteSheet(book, shot, fonts, _dir / name)) {
            std::fprintf(stderr, "larkmoor: lab: cannot write %s\n", (_dir / name).c_str());
            code = 1;
        }
        // Added even after a failed write, because the index looks up the file name by the book's
        // position.
        sheetFiles.push_back(name);
    }

    std::ofstream html(_dir / "index.html");
    html
        << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Larkmoor levels</title>\n"
           "<style>body{font-family:sans-serif;background:#f4eee2;color:#28221e}"
           "table{border-collapse:collapse}td,th{border:1px solid #c9bca6;padding:4px 8px;vertical-align:top}"
           "td.fail{background:#f2c4bd}img{width:120px}</style></head><body>\n<h1>Larkmoor levels</h1>\n";
    // Counts on across the books without a reset: after a first book of 3 levels, the second one
    // starts at verdict 3.
    size_t at = 0;
    for (size_t b = 0; b < books.size(); ++b) {
        html << "<h2><a href=\"" << sheetFiles[b] << "\">" << sheetFiles[b]
             << "</a></h2>\n<table><tr><th>level</th>"
             << "<th>picture</th><th>check</th><th>hint lead</th><th>3 stars at</th><th>least lead found</th>"
             << "<th>random wins</th></tr>\n";
        for (size_t k = 0; k < books[b].size(); ++k, ++at) {
            const LevelVerdict& v = verdicts[at];
            const SolveResult& s = solved[at];
            char rate[48];
            std::snprintf(rate, sizeof rate, "%d/%d (%.1f%%)", s.randomWon, s.randomTried,
                          100.0 * static_cast<double>(s.SuccessRate()));
            const std::string picture = "levels/" + fs::path(v.level.file).stem().string() + ".png";
            html << "<tr><td>" << v.level.address << "<br>" << Escape(v.level.name) << "</td><td><img src=\""
                 << picture << "\"></td><td class=\"" << (v.ok ? "ok" : "fail") << "\">" << Escape(v.line)
                 << "</td><td>" << Fixed(v.hintLead) << "</td><td>" << Fixed(v.leadFor3Stars) << "</td><td>"
                 << (s.found ? Fixed(s.leastLead) : "none") << "</td><td>" << rate << "</td></tr>\n";
        }
        html << "</table>\n";
    }
    html << "</body></html>\n";
    // A failed open or write leaves the stream in a failed state that later output does not clear,
    // so one test at the end covers them.
    return html ? code : 1;
}

}  // namespace larkmoor_app
