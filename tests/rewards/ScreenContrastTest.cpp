// Every text of the in-level screens against what lies behind it, in every environment: the
// end-of-round title and jackpot panels take the environment's colours, the HUD's texts stand
// on the level's own background. A label must stand out as the web's readability rule asks
// (4.5:1, or 3:1 for large text); an outlined label is judged by its outline.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/hud/ScreenTestScene.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Rgb {
    double r, g, b;
};

std::optional<Rgb> ParseColour(const json& _v) {
    if (!_v.is_string()) return std::nullopt;
    const std::string s = _v.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s.size() == 9 && s.substr(7) == "00") return std::nullopt;  // see-through: not a background
    auto channel = [&](size_t _at) { return std::stoi(s.substr(_at, 2), nullptr, 16) / 255.0; };
    return Rgb{channel(1), channel(3), channel(5)};
}

double Luminance(Rgb _c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(_c.r) + 0.7152 * lin(_c.g) + 0.0722 * lin(_c.b);
}

double Contrast(Rgb _a, Rgb _b) {
    const double la = Luminance(_a), lb = Luminance(_b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

json Read(const fs::path& _file) {
    std::ifstream in(_file);
    EXPECT_TRUE(in) << _file;
    return json::parse(in, nullptr, false);
}

const json* Component(const json& _object, const std::string& _type) {
    const auto list = _object.find("components");
    if (list == _object.end() || !list->is_array()) return nullptr;
    for (const json& c : *list)
        if (c.value("type", "") == _type) return &c;
    return nullptr;
}

// A label and what it is read against: the nearest ancestor's opaque image, either a fixed
// colour or one the screen recolours (by the ancestor's id).
struct Label {
    std::string path;
    Rgb ink;
    double size;
    std::optional<Rgb> fixedBackground;
    std::string backgroundId;  // "" with a fixed colour, or with none (the level shows through)
};

void GatherLabels(const json& _o, const std::string& _path, std::optional<Rgb> _bg, std::string _bgId,
                  std::vector<Label>& _out) {
    const std::string path = _path + "/" + _o.value("name", "?");
    if (const json* img = Component(_o, "UIImage"))
        if (auto c = ParseColour(img->value("color", json("#ffffff")))) {
            _bg = c;
            _bgId = _o.value("id", "");
        }
    if (const json* text = Component(_o, "UIText")) {
        Rgb ink = ParseColour(text->value("color", json("#000000"))).value_or(Rgb{0, 0, 0});
        // An outline at least a few units wide is what separates the letters from the ground.
        if (const json* outline = Component(_o, "UIOutline"); outline && outline->value("width", 3.0) >= 3)
            ink = ParseColour(outline->value("effectColor", json("#211c29"))).value_or(ink);
        _out.push_back({path, ink, text->value("fontSize", 40.0), _bg, _bgId});
    }
    if (const auto children = _o.find("children"); children != _o.end() && children->is_array())
        for (const json& child : *children) GatherLabels(child, path, _bg, _bgId, _out);
}

double Needed(double _size) {
    return _size >= 56 ? 3.0 : 4.5;  // the screens' display face is bold: large from 56 units
}

// The environments' end-of-round colours, by the CharacterArt fields.
std::vector<std::pair<std::string, json>> EnvironmentArts(const fs::path& _assets) {
    std::vector<std::pair<std::string, json>> arts;
    for (const auto& f : fs::directory_iterator(_assets / "characters")) {
        const json j = Read(f.path());
        if (const json* art = j.is_object() ? Component(j["object"], "CharacterArt") : nullptr)
            arts.emplace_back(f.path().stem().string(), *art);
    }
    return arts;
}

TEST(ScreenContrast, EveryLabelOfTheInLevelScreensReadsInEveryEnvironment) {
    const fs::path assets = ScreenTest::AssetRoot();
    const auto arts = EnvironmentArts(assets);
    ASSERT_EQ(arts.size(), 7u) << "one end-of-round look per environment";

    // End of round: which images the screen recolours, and from which field of the art.
    const json eor = Read(assets / "ui" / "eor.json");
    const json* screen = Component(eor["object"], "PNL_EOR");
    ASSERT_TRUE(screen);
    std::map<std::string, std::string> recoloured = {{screen->value("eorTitleImage", ""), "eorTitleColor"},
                                                     {screen->value("jackpotBg", ""), "eorJackpotColor"}};
    for (const json& id : screen->value("eorBgImages", json::array()))
        recoloured[id.get<std::string>()] = "eorBgColor";
    ASSERT_EQ(recoloured.count(""), 0u) << "the end-of-round screen names its recoloured images";
    std::vector<Label> labels;
    GatherLabels(eor["object"], "", std::nullopt, "", labels);
    int checked = 0;
    for (const Label& l : labels) {
        const auto field = recoloured.find(l.backgroundId);
        for (const auto& [name, art] : arts) {
            std::optional<Rgb> bg =
                field != recoloured.end() ? ParseColour(art[field->second]) : l.fixedBackground;
            if (!bg) continue;
            ++checked;
            EXPECT_GE(Contrast(l.ink, *bg), Needed(l.size))
                << l.path << " in " << name << (field != recoloured.end() ? " on its " + field->second : "");
        }
    }
    EXPECT_GT(checked, 7 * 5) << "the title, the jackpot texts and the buttons' captions";

    // The HUD: a label with nothing behind it stands on the level's background, which each
    // season colours per environment.
    const json hud = Read(assets / "ui" / "hud.json");
    labels.clear();
    GatherLabels(hud["object"], "", std::nullopt, "", labels);
    std::vector<std::pair<std::string, Rgb>> grounds;
    for (const auto& f : fs::directory_iterator(assets / "content" / "seasons")) {
        const json season = Read(f.path());
        for (const auto& [environment, colour] : season["backgroundColorAssignments"].items())
            if (auto c = ParseColour(colour))
                grounds.emplace_back(f.path().stem().string() + " " + environment, *c);
    }
    ASSERT_GE(grounds.size(), 7u);
    for (const Label& l : labels) {
        if (l.fixedBackground) {
            EXPECT_GE(Contrast(l.ink, *l.fixedBackground), Needed(l.size)) << l.path;
            continue;
        }
        for (const auto& [where, ground] : grounds)
            EXPECT_GE(Contrast(l.ink, ground), Needed(l.size)) << l.path << " on the level of " << where;
    }
}

}  // namespace
