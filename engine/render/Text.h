#pragma once
// Text: fonts found at run time among the system's font packages, per-language faces with
// a short fallback chain for characters a face lacks, wrapping, auto-size, alignment, and a
// bounded cache of rendered labels.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/render/RichText.h"
#include "engine/render/Texture.h"

namespace lark {

// Bold rounded face for titles and numbers, plain face for body text.
enum class FontRole { Display, Body };

// Script families that need their own face. Latin also covers Cyrillic and Greek.
enum class TextLanguage { Latin, ChineseSimplified, ChineseTraditional, Japanese, Korean, Thai, Arabic };
constexpr int kTextLanguageCount = 7;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    FontRole role = FontRole::Body;
    TextLanguage language = TextLanguage::Latin;
    // Sizes are in the units of the space the text is drawn in (pixels in screen space).
    float size = 24;
    // Auto-size picks the largest size in [minSize, maxSize] whose wrapped text fits the box.
    bool autoSize = false;
    float minSize = 8, maxSize = 72;
    bool wrap = true;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    Color color{0.1f, 0.1f, 0.1f, 1};
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};
    float lineSpacing = 1.0f;
    // The text carries inline markup (see RichText.h): styled and coloured runs, icons.
    bool richText = false;
};

// A rendered label: one texture holding every line, laid out and aligned within itself.
struct TextLabel {
    std::shared_ptr<Texture> texture;
    int width = 0, height = 0;
    int lineCount = 0;
    int pixelSize = 0;
    bool rightToLeft = false;
    // Room left for the icons of rich text, in the label's pixels; the caller draws them.
    struct Icon {
        std::string name;
        int x = 0, y = 0, size = 0;
    };
    std::vector<Icon> icons;
    bool Empty() const { return !texture || width == 0 || height == 0; }
};

// Where a rendered label lands in a box (both in pixels), aligned as the style says and on
// whole pixels so glyphs stay crisp.
Rect PlaceLabel(const TextLabel& label, const TextStyle& style, const Rect& box);

class FontLibrary {
public:
    // Roots are searched recursively for font files. Capacity bounds the label cache.
    explicit FontLibrary(std::vector<std::string> searchRoots = DefaultSearchRoots(),
                         size_t cacheCapacity = 256);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    static std::vector<std::string> DefaultSearchRoots();
    static bool IsRightToLeft(TextLanguage language) { return language == TextLanguage::Arabic; }

    // Whether a face meant for this role and language was found (no fallback).
    bool HasFont(FontRole role, TextLanguage language);
    // File of the face used for the role and language (a fallback when the proper one is
    // missing); empty when there is no font at all.
    std::string FontPath(FontRole role, TextLanguage language);
    // True when every visible character of the text has a glyph in some face of the
    // language's chain (its own face, then the fallbacks). Code points no face has are
    // appended to `missing` when given.
    bool GlyphsProvided(FontRole role, TextLanguage language, std::string_view utf8,
                        std::vector<char32_t>* missing = nullptr);

    // Renders (or finds in the cache) a label. Style sizes here are in pixels; box sizes are
    // the wrapping width and the auto-size height (0 means unbounded).
    const TextLabel& Render(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight);
    // Breaks text into lines no wider than maxWidth pixels (0: only at line breaks).
    void WrapLines(std::string_view text, FontRole role, TextLanguage language, int pixelSize, int maxWidth,
                   std::vector<std::string>& lines);
    // Pixel width of one line as it would be drawn, each run in the face that has it.
    int MeasureLine(std::string_view text, FontRole role, TextLanguage language, int pixelSize);
    // Largest whole pixel size in [minSize, maxSize] whose wrapped text fits the box.
    int FitSize(std::string_view text, FontRole role, TextLanguage language, int minSize, int maxSize,
                int boxWidth, int boxHeight, float lineSpacing = 1.0f);

    size_t CacheSize() const { return lru_.size(); }
    size_t CacheCapacity() const { return capacity_; }
    void ClearCache();
    uint64_t CacheHits() const { return hits_; }
    uint64_t CacheMisses() const { return misses_; }

private:
    struct Face;
    struct Entry;
    struct Index;

    // The faces a label of one role and language draws with: its own face first, then
    // fallbacks for what it lacks. Fallback faces are opened only when a character needs one.
    struct Chain {
        static constexpr int kMaxFaces = 4;
        FontRole role = FontRole::Body;
        TextLanguage languages[kMaxFaces] = {};
        Face* faces[kMaxFaces] = {};
        bool opened[kMaxFaces] = {};
        int count = 0;
        bool rightToLeft = false;
    };
    // A stretch of one line drawn with one face in one direction (byte offsets).
    // Rich text splits runs at every change of look; a bold run of a body label draws with
    // the display chain, and an icon is a run of its own.
    struct Run {
        uint32_t begin = 0, end = 0;
        uint8_t face = 0;
        bool leftToRight = true;
        bool display = false;
        uint16_t look = 0;
        int16_t icon = -1;
    };
    struct LineMetrics {
        int ascent = 0, height = 0, skip = 0;
    };

    Face* Resolve(FontRole role, TextLanguage language);
    Face* Open(const std::string& path, const std::string& familyHint);
    Chain& ChainFor(FontRole role, TextLanguage language);
    Face* ChainFace(Chain& chain, int k);
    bool Provides(Chain& chain, int k, char32_t cp);
    int Covering(Chain& chain, char32_t cp);
    // `origin`: where the line starts in the text being laid out (for the rich-text spans).
    void SplitRuns(Chain& chain, std::string_view line, std::vector<Run>& runs, uint32_t origin = 0);
    Chain& RunChain(Chain& chain, const Run& run);
    int IconAdvance(int pixelSize) const;
    void VisualOrder(const Chain& chain, const std::vector<Run>& runs, std::vector<uint32_t>& order);
    bool Prepare(Face* face, int pixelSize);
    bool PrepareRun(Chain& chain, const Run& run, int pixelSize);
    int RunWidth(Chain& chain, std::string_view line, const Run& run, int pixelSize);
    int LineWidth(Chain& chain, std::string_view line, int pixelSize, uint32_t origin = 0);
    // Bits 0-7: faces of the chain; bits 8-15: faces of its display chain (bold runs).
    uint32_t FacesUsed(Chain& chain, const std::vector<std::string>& lines);
    LineMetrics Metrics(Chain& chain, uint32_t faces, int pixelSize);
    void Wrap(Chain& chain, int pixelSize, std::string_view text, int maxWidth,
              std::vector<std::string>& lines);
    // Wraps at wrapWidth (0: only at line breaks) and fits every line within fitWidth; with
    // keepWords a size that has to break a word counts as not fitting.
    int FitSizeWith(Chain& chain, std::string_view text, int minSize, int maxSize, int wrapWidth,
                    int fitWidth, int boxHeight, float lineSpacing, bool keepWords);
    TextLabel Build(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight);
    std::string FindFile(std::string_view fileName) const;

    std::vector<std::string> roots_;
    std::unordered_map<std::string, std::string> files_;  // file name -> full path
    std::vector<std::unique_ptr<Face>> faces_;
    Face* resolved_[2][kTextLanguageCount] = {};
    bool proper_[2][kTextLanguageCount] = {};
    bool tried_[2][kTextLanguageCount] = {};
    bool ttfStarted_ = false;
    Chain chains_[2][kTextLanguageCount];
    bool chainBuilt_[2][kTextLanguageCount] = {};

    size_t capacity_;
    std::list<Entry> lru_;  // front is the most recent
    std::unique_ptr<Index> index_;
    uint64_t hits_ = 0, misses_ = 0;
    TextLabel empty_;
    std::vector<std::string> lines_;
    std::vector<uint32_t> lineStarts_;  // where each line of the last Wrap starts in its text
    RichText rich_;                     // the markup of the label being built, while it is
    bool wordsBroken_ = false;          // the last Wrap broke a word between its characters
    std::vector<Run> runs_;
    std::vector<uint32_t> order_;
    std::string scratch_;
};

// Reorders left-to-right runs (digits, Latin words) inside right-to-left text so that a
// shaper laying the whole line out right to left still shows them in reading order.
void ReorderLeftToRightRuns(std::string_view utf8, std::string& out);

}  // namespace lark
