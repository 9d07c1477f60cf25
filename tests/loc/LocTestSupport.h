#pragma once
// Helpers shared by the localisation tests: table text builders, a throw-away asset folder and
// a label that records what it was asked to show.

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/loc/LocLanguages.h"
#include "game/loc/UILocLabelBase.h"

namespace LarkmoorTest {

// "key\t<prefix>0\t<prefix>1…" with one cell per language.
inline std::string Row(const std::string& _key, const std::string& _prefix,
                       int _columns = Larkmoor::LocLanguageCount) {
    std::string line = _key;
    for (int i = 0; i < _columns; ++i) line += "\t" + _prefix + std::to_string(i);
    return line;
}

// A row whose every language cell is the same text.
inline std::string SameRow(const std::string& _key, const std::string& _text) {
    std::string line = _key;
    for (int i = 0; i < Larkmoor::LocLanguageCount; ++i) line += "\t" + _text;
    return line;
}

inline std::string Lines(const std::vector<std::string>& _lines) {
    std::string text;
    for (const auto& l : _lines) text += l + "\n";
    return text;
}

// An asset root in the temp folder holding CSVs/Loc_Strings.tsv; removed with the object.
class TempAssets {
public:
    TempAssets() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("larkmoor_loc_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(root_ / "CSVs");
    }
    ~TempAssets() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    void WriteTable(const std::string& _text) const {
        std::ofstream(root_ / "CSVs" / "Loc_Strings.tsv", std::ios::binary) << _text;
    }
    std::string Root() const { return root_.string(); }

private:
    std::filesystem::path root_;
};

// Shows into a string; counts initialisations and remembers the font override it got.
class RecordingLabel : public Larkmoor::UILocLabelBase {
public:
    explicit RecordingLabel(std::string _name, int _row = 1) : UILocLabelBase(std::move(_name)) {
        csvLineNo = _row;
    }

    std::string shown = "<designed>";
    int initCount = 0;
    const Larkmoor::FontOverrideScriptable* font = nullptr;

protected:
    bool IsTextInitialised() const override { return initCount > 0; }
    void Init() override { ++initCount; }
    void SetTextContent(const std::string& _text) override { shown = _text; }
    void OverrideFont(const Larkmoor::FontOverrideScriptable* _override) override { font = _override; }
};

}  // namespace LarkmoorTest
