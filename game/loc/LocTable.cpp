/*
 * Turns the tab-separated text file into rows of one string per language. LoadLocTable reads the
 * whole file and hands it to ParseLocTable, which unifies line ends, splits lines and then cells,
 * and copies each cell into its row. No line is treated as a heading, so the first non-blank line
 * becomes row 1. Any failure throws LocTableError, so callers never get a partial table.
 */
#include "game/loc/LocTable.h"

#include <fstream>
#include <sstream>

namespace Larkmoor {

namespace {

// Tabs count as blank, so a line whose cells are all empty is skipped and takes no row number.
bool IsBlank(std::string_view _line) {
    return _line.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

// Authors write a line break inside a cell as the two characters '\' 'n'.
std::string UnescapeLineBreaks(std::string_view _cell) {
    std::string out;
    out.reserve(_cell.size());
    for (std::size_t i = 0; i < _cell.size(); ++i) {
        // A backslash before anything else, or at the cell's end, is kept as it is.
        if (_cell[i] == '\\' && i + 1 < _cell.size() && _cell[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += _cell[i];
        }
    }
    return out;
}

std::string NormaliseLineEnds(std::string_view _text) {
    std::string out;
    out.reserve(_text.size());
    for (std::size_t i = 0; i < _text.size(); ++i) {
        if (_text[i] == '\r' && i + 1 < _text.size() && _text[i + 1] == '\n') continue;
        out += _text[i];
    }
    return out;
}

// Empty parts are kept so columns hold their positions: "a\t\tb" gives three parts, and an empty
// text gives one. The parts are views into _text, which must outlive them.
std::vector<std::string_view> SplitOn(std::string_view _text, char _separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = _text.find(_separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(_text.substr(start));
            return parts;
        }
        parts.push_back(_text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

std::string LocTableFile() {
    return std::string(LocTableResource) + std::string(LocTableFileExtension);
}

std::string LocTablePath(std::string_view _assetRoot) {
    std::string path(_assetRoot);
    if (!path.empty() && path.back() != '/') path += '/';
    return path + LocTableFile();
}

std::vector<LanguageStrings> ParseLocTable(std::string_view _text, std::string_view _fileName) {
    // Must stay alive through the loop, as lines and columns are views into it.
    const std::string text = NormaliseLineEnds(_text);
    const std::vector<std::string_view> lines = SplitOn(text, '\n');

    std::vector<LanguageStrings> rows;
    rows.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // A line of exactly one space is not blank here: it takes a row number like any other
        // row (and, lacking columns, is reported as malformed).
        if (line != " " && IsBlank(line)) continue;

        const std::size_t firstTab = line.find('\t');
        const std::string_view cells = firstTab == std::string_view::npos ? line : line.substr(firstTab + 1);
        const std::vector<std::string_view> columns = SplitOn(cells, '\t');
        // The key is not counted, so 13 languages need 13 tabs; a line without a tab is one column
        // and fails here. Columns past the last language are ignored.
        if (columns.size() < static_cast<std::size_t>(LocLanguageCount)) {
            std::ostringstream message;
            message << "Error parsing '" << _fileName << "' line " << i + 1
                    << ": Incorrect number of columns (has " << columns.size() << ", expected "
                    << LocLanguageCount << "\n"
                    << line;
            throw LocTableError(message.str());
        }

        LanguageStrings& row = rows.emplace_back();
        if (firstTab != std::string_view::npos) row.key = std::string(line.substr(0, firstTab));
        for (int c = 0; c < LocLanguageCount; ++c) row.strings[c] = UnescapeLineBreaks(columns[c]);
    }
    if (rows.empty()) throw LocTableError(std::string(_fileName) + ": the table has no rows");
    return rows;
}

std::vector<LanguageStrings> LoadLocTable(std::string_view _assetRoot) {
    const std::string path = LocTablePath(_assetRoot);
    // Binary mode passes the bytes through unchanged, leaving line ends to NormaliseLineEnds.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw LocTableError("Could not open CSV file Resources/" + std::string(LocTableResource) +
                            " - the text table is missing or unreadable. Export it again as tab-separated "
                            "UTF-8 text to " +
                            path + " and restart.");
    }
    std::ostringstream content;
    // An empty file adds nothing to content, and ParseLocTable then throws for having no rows.
    content << file.rdbuf();
    return ParseLocTable(content.str(), LocTableFile());
}

}  // namespace Larkmoor
