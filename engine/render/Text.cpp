/*
 * Lays out UTF-8 text and rasterizes it through SDL_ttf into label textures, kept in a
 * least-recently-used cache. Render looks a label up and on a miss calls Build, which picks a
 * size, wraps the text into lines, splits the lines into runs of one face, look and direction,
 * renders the runs and pastes them into one picture. Fonts are found by file name, opened on first
 * need and shared between labels, so their size, style and direction have to be set before each
 * use. The layout methods also share scratch members such as rich_, runs_, lines_ and lineStarts_,
 * which the next call overwrites.
 */
#include "engine/render/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/LineBreaks.h"
#include "engine/core/Log.h"

namespace lark {

namespace {

// Decodes the code point at i and moves i past it. A malformed or cut-off sequence gives U+FFFD
// and moves i by one byte, so loops built on this always advance. The caller has to make sure that
// i < s.size().
char32_t NextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // A multi-byte sequence must have its last byte inside s. For plain ASCII the added 1 turns
    // the test off, because the byte at i is already known to exist.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte; the loop then appends six bits per continuation
    // byte. For C3 A9 this starts with 0x03 and ends with (0x03 << 6) | 0x29 = 0xE9.
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) {
        // Moves past the lead byte alone, so the byte that broke the sequence is decoded afresh as
        // a possible start of its own.
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Includes the ideographic space and the no-break space, which TrimLeft and TrimRight do not
// strip.
bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

// Marks that belong to the character before them: never break in front of one.
bool IsMark(char32_t c) {
    // Covers the combining diacritics, the Thai vowel signs and tone marks, the Arabic marks, the
    // zero-width joiners and the variation selectors. Wrap keeps these with their base when it has
    // to cut inside a word.
    return (c >= 0x0300 && c <= 0x036F) || c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) ||
           (c >= 0x0E47 && c <= 0x0E4E) || (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) ||
           c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED) || c == 0x200C || c == 0x200D ||
           (c >= 0xFE00 && c <= 0xFE0F);
}

// Characters shown left to right even inside right-to-left text.
bool IsLeftToRight(char32_t c) {
    // The two ranges at the end are the Arabic-Indic digits: numbers run left to right even when
    // written with Arabic digits.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0x24F) || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}
// Neutrals join a left-to-right stretch when a strong character follows them. In "3.5 km" the
// point and the space are kept inside; a trailing point is not.
bool IsRunNeutral(char32_t c) {
    return c == ' ' || c == '.' || c == ',' || c == ':' || c == '-' || c == '/' || c == '%' || c == '+' ||
           c == '\'';
}

// Letters and digits of scripts written left to right; in right-to-left text each stretch
// of them keeps its own order.
bool IsStrongLeftToRight(char32_t c) {
    // The gaps in the Thai block hold the vowel signs and tone marks listed in IsMark, which count
    // only when attached to a strong character.
    return IsLeftToRight(c) || (c >= 0x0370 && c <= 0x03FF) || (c >= 0x0400 && c <= 0x0482) ||
           (c >= 0x048A && c <= 0x052F) || (c >= 0x0E01 && c <= 0x0E30) || (c >= 0x0E32 && c <= 0x0E33) ||
           (c >= 0x0E40 && c <= 0x0E46) || (c >= 0x0E4F && c <= 0x0E5B) || (c >= 0x1100 && c <= 0x11FF) ||
           (c >= 0x3041 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) ||
           (c >= 0xFF41 && c <= 0xFF5A) || (c >= 0xFF66 && c <= 0xFFDC);
}

// End of the left-to-right stretch whose first character ends at `from`: later strong
// characters, the marks on them and the neutrals between them.
size_t LeftToRightStretchEnd(std::string_view s, size_t from) {
    // j scans ahead while end stays behind the last character that counted. For "12, " followed by
    // an Arabic letter, j passes the comma and the space but end stays after the 2, so both
    // neutrals fall to the right-to-left side.
    size_t end = from, j = from;
    while (j < s.size()) {
        size_t n = j;
        char32_t c = NextCodePoint(s, n);
        if (IsStrongLeftToRight(c) || (IsMark(c) && j == end)) {
            end = n;
        } else if (!IsRunNeutral(c)) {
            // A character that is neither strong, an attached mark nor neutral closes the stretch,
            // as a right-to-left letter does.
            break;
        }
        j = n;
    }
    return end;
}

// Characters with no picture of their own: they ride in the run of the character before.
bool IsInvisible(char32_t c) {
    // Control characters, zero-width characters, direction marks, variation selectors and the byte
    // order mark. SplitRuns does not look for a face for them, and GlyphsProvided does not report
    // them as missing.
    return c < 0x20 || (c >= 0x200B && c <= 0x200F) || c == 0x2060 || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF;
}

// Characters at home in any script (spaces, digits, punctuation, marks): they stay in the
// face of the character before them when it has them, so "Level 12" is one run.
bool IsWeak(char32_t c) {
    // In ASCII everything but the letters is weak, digits included.
    if (c < 0x80) return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    return IsSpace(c) || IsMark(c) || (c >= 0xA1 && c <= 0xBF) || (c >= 0x2000 && c <= 0x206F) ||
           (c >= 0x3000 && c <= 0x3003) || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}
// The result still points into the caller's text; Wrap depends on that to turn a trimmed piece
// into a byte offset.
std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// Source-over blending with straight, not premultiplied, alpha. A source value of 255 at alpha 128
// over an opaque 0 gives oa = 1 and 255 * 128 / 255 = 128.
void BlendOver(Color32& d, Color32 s) {
    if (s.a == 0) return;
    // An empty destination has no colour worth mixing in, and handling it here also keeps oa above
    // zero for the division below.
    if (s.a == 255 || d.a == 0) {
        d = s;
        return;
    }
    float sa = s.a / 255.0f, da = d.a / 255.0f;
    float oa = sa + da * (1 - sa);
    auto ch = [&](uint8_t sc, uint8_t dc) {
        return static_cast<uint8_t>(std::lround((sc * sa + dc * da * (1 - sa)) / oa));
    };
    d = {ch(s.r, d.r), ch(s.g, d.g), ch(s.b, d.b), static_cast<uint8_t>(std::lround(oa * 255))};
}

// Pastes an SDL surface into the label picture at (x, y), blending over what is there.
void Composite(SDL_Surface* src, std::vector<Color32>& dst, int dstW, int dstH, int x, int y) {
    // The conversion gives bytes in r, g, b, a order, so a row can be read as Color32. The copy is
    // freed here while src stays with the caller; if the conversion fails, nothing is pasted.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    for (int sy = 0; sy < rgba->h; ++sy) {
        int ty = y + sy;
        if (ty < 0 || ty >= dstH) continue;
        // Rows are stepped by pitch, since a surface may pad them beyond w * 4 bytes.
        const auto* row =
            reinterpret_cast<const Color32*>(static_cast<const uint8_t*>(rgba->pixels) + sy * rgba->pitch);
        for (int sx = 0; sx < rgba->w; ++sx) {
            // Pixels outside the picture are dropped one at a time, so x and y may be negative or
            // reach past the edge.
            int tx = x + sx;
            if (tx < 0 || tx >= dstW) continue;
            BlendOver(dst[static_cast<size_t>(ty) * dstW + tx], row[sx]);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

struct FontCandidate {
    const char* file;
    const char* family;  // face to pick inside a collection, or null
};

// Files in order of preference, plus the package that Resolve names in its message when none of
// them can be used.
struct FontChoice {
    std::vector<FontCandidate> files;
    const char* package;
};

// Lists the font files to try for a role and language. Display asks for bold files first and, for
// CJK and Thai, accepts a regular one as the last choice.
FontChoice Candidates(FontRole role, TextLanguage lang) {
    bool bold = role == FontRole::Display;
    switch (lang) {
        case TextLanguage::Latin:
            return bold ? FontChoice{{{"NotoSans-Bold.ttf", nullptr}, {"DejaVuSans-Bold.ttf", nullptr}},
                                     "fonts-noto-core or fonts-dejavu-core"}
                        : FontChoice{{{"NotoSans-Regular.ttf", nullptr}, {"DejaVuSans.ttf", nullptr}},
                                     "fonts-noto-core or fonts-dejavu-core"};
        case TextLanguage::ChineseSimplified:
        case TextLanguage::ChineseTraditional:
        case TextLanguage::Japanese:
        case TextLanguage::Korean: {
            // One collection file serves all four CJK languages, so the family name decides which
            // regional glyph shapes are drawn.
            const char* family = lang == TextLanguage::ChineseSimplified    ? "Noto Sans CJK SC"
                                 : lang == TextLanguage::ChineseTraditional ? "Noto Sans CJK TC"
                                 : lang == TextLanguage::Japanese           ? "Noto Sans CJK JP"
                                                                            : "Noto Sans CJK KR";
            return bold
                       ? FontChoice{{{"NotoSansCJK-Bold.ttc", family},
                                     {"NotoSansCJK-Black.ttc", family},
                                     {"NotoSansCJK-Regular.ttc", family}},
                                    "fonts-noto-cjk"}
                       : FontChoice{{{"NotoSansCJK-Regular.ttc", family}, {"NotoSansCJK-Medium.ttc", family}},
                                    "fonts-noto-cjk"};
        }
        case TextLanguage::Thai:
            return bold ? FontChoice{{{"NotoSansThai-Bold.ttf", nullptr},
                                      {"NotoLoopedThai-Bold.ttf", nullptr},
                                      {"NotoSansThai-Regular.ttf", nullptr}},
                                     "fonts-noto-core"}
                        : FontChoice{{{"NotoSansThai-Regular.ttf", nullptr},
                                      {"NotoLoopedThai-Regular.ttf", nullptr}},
                                     "fonts-noto-core"};
        case TextLanguage::Arabic:
            return bold ? FontChoice{{{"NotoSansArabic-Bold.ttf", nullptr},
                                      {"NotoKufiArabic-Bold.ttf", nullptr},
                                      {"NotoNaskhArabic-Bold.ttf", nullptr}},
                                     "fonts-noto-core"}
                        : FontChoice{{{"NotoSansArabic-Regular.ttf", nullptr},
                                      {"NotoNaskhArabic-Regular.ttf", nullptr}},
                                     "fonts-noto-core"};
    }
    return {};
}

// Used for the log message in Resolve, not for any lookup.
const char* LanguageName(TextLanguage l) {
    switch (l) {
        case TextLanguage::Latin:
            return "Latin";
        case TextLanguage::ChineseSimplified:
            return "Simplified Chinese";
        case TextLanguage::ChineseTraditional:
            return "Traditional Chinese";
        case TextLanguage::Japanese:
            return "Japanese";
        case TextLanguage::Korean:
            return "Korean";
        case TextLanguage::Thai:
            return "Thai";
        case TextLanguage::Arabic:
            return "Arabic";
    }
    return "?";
}

// The language whose line-breaking rules (and word dictionary) a label's text follows.
const char* BreakLocale(TextLanguage l) {
    switch (l) {
        case TextLanguage::Latin:
            return "";
        case TextLanguage::ChineseSimplified:
        case TextLanguage::ChineseTraditional:
            // lb=strict is the Unicode locale keyword for strict line breaking.
            return "zh@lb=strict";
        case TextLanguage::Japanese:
            return "ja@lb=strict";
        case TextLanguage::Korean:
            return "ko";
        case TextLanguage::Thai:
            return "th";
        case TextLanguage::Arabic:
            return "ar";
    }
    return "";
}

// Four-letter ISO 15924 codes, the form that TTF_SetFontScriptName takes. Both Chinese variants
// share one code, because the script is the same and the face makes the difference.
const char* ScriptTag(TextLanguage l) {
    switch (l) {
        case TextLanguage::Latin:
            return "Latn";
        case TextLanguage::ChineseSimplified:
        case TextLanguage::ChineseTraditional:
            return "Hani";
        case TextLanguage::Japanese:
            return "Hira";
        case TextLanguage::Korean:
            return "Hang";
        case TextLanguage::Thai:
            return "Thai";
        case TextLanguage::Arabic:
            return "Arab";
    }
    return "Latn";
}

}  // namespace

// One opened font, owned by faces_ and closed in the destructor. Several roles, languages and
// chains can point at the same one.
struct FontLibrary::Face {
    std::string path;
    long index = 0;
    TTF_Font* font = nullptr;
    // The pixel size the font is set to at the moment; Prepare compares against it and must keep
    // it in step with SDL_ttf.
    int size = 0;
};

// One cached label with its key. It owns the text that its KeyView in the index refers to, and
// being a list node it never moves, so that view stays valid until the entry is removed.
struct FontLibrary::Entry {
    const Face* face;
    std::array<int32_t, 12> params;
    std::string text;
    TextLabel label;
};

namespace {
// A borrowed key: a lookup can use the caller's text without copying it. A key stored in the map
// has to view the Entry's own text instead, since the caller's may be gone by the next lookup.
struct KeyView {
    const void* face;
    std::array<int32_t, 12> params;
    std::string_view text;
    bool operator==(const KeyView&) const = default;
};
struct KeyHash {
    size_t operator()(const KeyView& k) const {
        size_t h = std::hash<std::string_view>{}(k.text) ^ (std::hash<const void*>{}(k.face) * 31);
        // Each parameter is mixed in by multiply, then xor, so its position matters. The step
        // through uint32_t stops a value of -1 from filling the upper half of a 64-bit hash with
        // ones.
        for (int32_t p : k.params) h = h * 1000003u ^ static_cast<size_t>(static_cast<uint32_t>(p));
        return h;
    }
};
}  // namespace

// Maps a key to its node in lru_. List iterators survive insertion, splicing and the removal of
// other nodes, so moving an entry to the front needs no change here.
struct FontLibrary::Index {
    std::unordered_map<KeyView, std::list<Entry>::iterator, KeyHash> map;
};

// The order is a priority, because the first root holding a file name keeps it: fonts under the
// environment variable's directory win over the system's, and those over the ones in the home
// directory.
std::vector<std::string> FontLibrary::DefaultSearchRoots() {
    std::vector<std::string> roots;
    if (const char* extra = std::getenv("LARKMOOR_FONTS")) roots.emplace_back(extra);
    roots.emplace_back("/usr/share/fonts");
    roots.emplace_back("/usr/local/share/fonts");
    if (const char* home = std::getenv("HOME")) {
        roots.push_back(std::string(home) + "/.local/share/fonts");
        roots.push_back(std::string(home) + "/.fonts");
    }
    return roots;
}

// Starts SDL_ttf and indexes the font files under the roots by name, without opening any. The
// capacity is at least 1 because Render returns a reference to the entry it has just added, which
// a capacity of 0 would evict at once.
FontLibrary::FontLibrary(std::vector<std::string> searchRoots, size_t cacheCapacity)
    : roots_(std::move(searchRoots)),
      capacity_(std::max<size_t>(cacheCapacity, 1)),
      index_(std::make_unique<Index>()) {
    // On failure the library still exists, but Open returns null, so there are no faces and labels
    // come out empty.
    if (TTF_Init() == 0)
        ttfStarted_ = true;
    else
        Log::Error(std::string("Could not start SDL_ttf: ") + TTF_GetError());
    namespace fs = std::filesystem;
    // Uses error codes in place of exceptions: a root that is not a directory is skipped, and an
    // error while walking ends that root's scan and goes on with the next.
    for (const std::string& root : roots_) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        for (auto it =
                 fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            std::string ext = it->path().extension().string();
            if (ext != ".ttf" && ext != ".ttc" && ext != ".otf") continue;
            files_.emplace(it->path().filename().string(), it->path().string());  // first root wins
        }
    }
}

// The fonts have to be closed before TTF_Quit, and TTF_Quit is called only to match a TTF_Init
// that worked.
FontLibrary::~FontLibrary() {
    ClearCache();
    for (auto& f : faces_)
        if (f->font) TTF_CloseFont(f->font);
    faces_.clear();
    if (ttfStarted_) TTF_Quit();
}

// Matches the bare file name exactly; an empty result means that no root holds it.
std::string FontLibrary::FindFile(std::string_view fileName) const {
    auto it = files_.find(std::string(fileName));
    return it == files_.end() ? std::string() : it->second;
}

// Opens a font file, or returns the face already open for the same path and index. With a family
// hint it fails unless a face in the file has exactly that family name; without one it takes face
// 0.
FontLibrary::Face* FontLibrary::Open(const std::string& path, const std::string& familyHint) {
    if (!ttfStarted_) return nullptr;
    long chosen = 0;
    if (!familyHint.empty()) {
        // A collection: pick the face of the wanted family (the plain, not the mono one).
        TTF_Font* probe = TTF_OpenFontIndex(path.c_str(), 16, 0);
        if (!probe) return nullptr;
        // The number of faces can only be asked of an open font, hence the probe at index 0.
        long faces = TTF_FontFaces(probe);
        TTF_CloseFont(probe);
        // -1 means not found yet; it ends the loop at the first match and tells a miss from index
        // 0.
        chosen = -1;
        for (long i = 0; i < faces && chosen < 0; ++i) {
            TTF_Font* f = TTF_OpenFontIndex(path.c_str(), 16, i);
            if (!f) continue;
            const char* family = TTF_FontFaceFamilyName(f);
            // Compared before the font is closed, because the name string belongs to the font.
            if (family && familyHint == family) chosen = i;
            TTF_CloseFont(f);
        }
        if (chosen < 0) return nullptr;
    }
    for (auto& f : faces_)
        if (f->path == path && f->index == chosen) return f.get();
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), 16, chosen);
    if (!font) {
        Log::Error("Could not open font " + path + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    auto face = std::make_unique<Face>();
    face->path = path;
    face->index = chosen;
    face->font = font;
    // Equals the size passed when opening, so a first Prepare at 16 has nothing to change.
    face->size = 16;
    faces_.push_back(std::move(face));
    return faces_.back().get();
}

// Finds the face for a role and language and remembers the answer, a failure included, so the
// files are tried and the error logged once per pair. When no listed file works it borrows another
// face: display Thai goes to display Latin, then to body Latin, then to null.
FontLibrary::Face* FontLibrary::Resolve(FontRole role, TextLanguage lang) {
    int r = static_cast<int>(role), l = static_cast<int>(lang);
    if (tried_[r][l]) return resolved_[r][l];
    tried_[r][l] = true;
    FontChoice choice = Candidates(role, lang);
    std::string looked;
    for (const FontCandidate& c : choice.files) {
        looked += looked.empty() ? c.file : std::string(", ") + c.file;
        std::string path = FindFile(c.file);
        if (path.empty()) continue;
        if (Face* f = Open(path, c.family ? c.family : "")) {
            resolved_[r][l] = f;
            // Set for a face from the language's own list but not for a borrowed one, which is how
            // HasFont tells them apart.
            proper_[r][l] = true;
            return f;
        }
    }
    std::string roots;
    for (const auto& root : roots_) roots += (roots.empty() ? "" : ", ") + root;
    Log::Error(std::string("No ") + (role == FontRole::Display ? "display" : "body") + " font for " +
               LanguageName(lang) + " text: looked for " + looked + " under " + roots +
               "; install the package " + choice.package);
    // Show something rather than nothing.
    Face* fallback = nullptr;
    // The recursion ends because each step moves to Latin first and then from display to body;
    // body Latin has nothing further to try.
    if (lang != TextLanguage::Latin)
        fallback = Resolve(role, TextLanguage::Latin);
    else if (role == FontRole::Display)
        fallback = Resolve(FontRole::Body, TextLanguage::Latin);
    resolved_[r][l] = fallback;
    return fallback;
}

// Resolve has to run first, since it is what fills proper_.
bool FontLibrary::HasFont(FontRole role, TextLanguage language) {
    Resolve(role, language);
    return proper_[static_cast<int>(role)][static_cast<int>(language)];
}

std::string FontLibrary::FontPath(FontRole role, TextLanguage language) {
    Face* f = Resolve(role, language);
    return f ? f->path : std::string();
}

// Returns the ordered list of languages whose faces a label may draw from, its own first. The list
// is filled in on the first call and no font is opened for it; the reference is to a member and
// stays valid between calls.
FontLibrary::Chain& FontLibrary::ChainFor(FontRole role, TextLanguage language) {
    int r = static_cast<int>(role), l = static_cast<int>(language);
    Chain& chain = chains_[r][l];
    if (chainBuilt_[r][l]) return chain;
    chainBuilt_[r][l] = true;
    chain.role = role;
    chain.rightToLeft = IsRightToLeft(language);
    auto add = [&](TextLanguage x) {
        // A language already listed is not added again, and the list stops at kMaxFaces, which
        // bounds the arrays.
        for (int k = 0; k < chain.count; ++k)
            if (chain.languages[k] == x) return;
        if (chain.count < Chain::kMaxFaces) chain.languages[chain.count++] = x;
    };
    add(language);
    // Thai and Arabic faces carry no Latin letters (Thai not even digits); the Latin face
    // carries no ideographs. Names and numbers borrow from the next face that has them.
    switch (language) {
        case TextLanguage::Latin:
            add(TextLanguage::Japanese);
            break;
        case TextLanguage::ChineseSimplified:
        case TextLanguage::ChineseTraditional:
        case TextLanguage::Japanese:
        case TextLanguage::Korean:
            add(TextLanguage::Latin);
            break;
        case TextLanguage::Thai:
        case TextLanguage::Arabic:
            add(TextLanguage::Latin);
            add(TextLanguage::Japanese);
            break;
    }
    return chain;
}

// Opens face k of the chain on first need. The slot is kept even when the result is null, so
// faces[k] always belongs to languages[k] and callers have to check for null.
FontLibrary::Face* FontLibrary::ChainFace(Chain& chain, int k) {
    if (k < 0 || k >= chain.count) return nullptr;
    if (!chain.opened[k]) {
        // Earlier faces first, so a face that stands in for a missing one is not listed twice.
        for (int j = 0; j < k; ++j) ChainFace(chain, j);
        chain.opened[k] = true;
        Face* f = Resolve(chain.role, chain.languages[k]);
        // If the Thai font is missing, slot 0 already holds the Latin face; the Latin slot is then
        // left null rather than searched a second time.
        for (int j = 0; j < k && f; ++j)
            if (chain.faces[j] == f) f = nullptr;
        chain.faces[k] = f && f->font ? f : nullptr;
    }
    return chain.faces[k];
}

// Opens face k if it is not open yet, so asking about a rare character can load another font.
bool FontLibrary::Provides(Chain& chain, int k, char32_t cp) {
    Face* f = ChainFace(chain, k);
    return f && TTF_GlyphIsProvided32(f->font, cp);
}

// The chain's order is the preference, and the search stops at the first hit, so later fonts are
// loaded only for characters that the earlier ones lack. Returns -1 when no face has it.
int FontLibrary::Covering(Chain& chain, char32_t cp) {
    for (int k = 0; k < chain.count; ++k)
        if (Provides(chain, k, cp)) return k;
    return -1;
}

// Cuts a line into runs that can each be shaped in one go: same face, look and direction. Run
// offsets count from the start of the line, while origin is the line's offset in the whole text,
// where the rich-text spans are recorded. With a Latin face that lacks ideographs, "Level 12 東京"
// becomes "Level 12 " in face 0 and "東京" in face 1.
void FontLibrary::SplitRuns(Chain& chain, std::string_view line, std::vector<Run>& runs, uint32_t origin) {
    runs.clear();
    size_t ltrEnd = 0;  // right-to-left text: end of the left-to-right stretch being walked
    for (size_t i = 0; i < line.size();) {
        size_t k = i;
        char32_t cp = NextCodePoint(line, k);
        bool ltr = true;
        if (chain.rightToLeft) {
            // Looks for a new stretch once the previous one has been passed. Neutrals inside a
            // stretch are below ltrEnd and so count as left to right; those after it do not.
            if (i >= ltrEnd && IsStrongLeftToRight(cp)) ltrEnd = LeftToRightStretchEnd(line, k);
            ltr = i < ltrEnd;
        }
        const RichSpan* span = rich_.Empty() ? nullptr : rich_.At(origin + static_cast<uint32_t>(i));
        Run here{static_cast<uint32_t>(i), static_cast<uint32_t>(k), 0, ltr};
        if (span) {
            here.look = span->look;
            here.icon = cp == kRichIconChar ? span->icon : -1;
            // Bold text in a body label is drawn with the display faces instead of being thickened
            // artificially.
            here.display = rich_.looks[span->look].bold && chain.role == FontRole::Body;
        }
        i = k;
        // An icon is a run of its own, even next to another icon, and needs no face.
        if (here.icon >= 0) {
            runs.push_back(here);
            continue;
        }
        // A face number counts within this chain, so whoever reads run.face later has to go
        // through RunChain as well.
        Chain& c = RunChain(chain, here);
        // The previous face may be reused only if look and display match; with a different display
        // flag its number would refer to another chain.
        const bool continues = !runs.empty() && runs.back().icon < 0 && runs.back().look == here.look &&
                               runs.back().display == here.display;
        int prev = continues ? runs.back().face : -1;
        int face;
        if (IsInvisible(cp)) {
            // At the start of a line there is no run to ride in, so face 0 takes the character.
            face = prev >= 0 ? prev : 0;
        } else if (prev >= 0 && IsWeak(cp) && Provides(c, prev, cp)) {
            face = prev;
        } else {
            face = Covering(c, cp);
            // Nobody has it: the run's own face shows its missing-glyph box.
            if (face < 0) face = prev >= 0 ? prev : 0;
        }
        here.face = static_cast<uint8_t>(face);
        // The direction must match too, because PrepareRun sets one direction for a whole run.
        if (continues && runs.back().face == face && runs.back().leftToRight == ltr)
            runs.back().end = here.end;
        else
            runs.push_back(here);
    }
}

// languages[0] is the label's own language, so a display run keeps the same order of fallback
// languages.
FontLibrary::Chain& FontLibrary::RunChain(Chain& chain, const Run& run) {
    return run.display ? ChainFor(FontRole::Display, chain.languages[0]) : chain;
}

int FontLibrary::IconAdvance(int pixelSize) const {
    // The room an icon takes in its line, 1.15 times the text size: 23 pixels at size 20.
    return std::max(1, static_cast<int>(std::lround(pixelSize * 1.15f)));
}

void FontLibrary::VisualOrder(const Chain& chain, const std::vector<Run>& runs,
                              std::vector<uint32_t>& order) {
    // Fills order with run numbers from left to right on screen. Left-to-right labels keep the
    // logical order.
    order.resize(runs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    if (!chain.rightToLeft) return;
    // Right to left overall; each group of left-to-right runs turned back to reading order.
    std::reverse(order.begin(), order.end());
    // With logical runs A0 L1 L2 A3, L being left to right, the full reversal gives A3 L2 L1 A0,
    // and turning the L group back gives A3 L1 L2 A0.
    for (size_t a = 0; a < order.size();) {
        if (!runs[order[a]].leftToRight) {
            ++a;
            continue;
        }
        size_t b = a;
        while (b < order.size() && runs[order[b]].leftToRight) ++b;
        std::reverse(order.begin() + static_cast<std::ptrdiff_t>(a),
                     order.begin() + static_cast<std::ptrdiff_t>(b));
        a = b;
    }
}

// Sets the size of a shared face, so it has to come before anything is measured or drawn with it:
// the last user may have left another size. Returns false for a missing face or a refused size,
// and raises sizes below 1 to 1.
bool FontLibrary::Prepare(Face* face, int pixelSize) {
    if (!face || !face->font) return false;
    pixelSize = std::max(pixelSize, 1);
    if (face->size != pixelSize) {
        if (TTF_SetFontSize(face->font, pixelSize) != 0) return false;
        face->size = pixelSize;
    }
    return true;
}

// Puts the run's face into the state for measuring and drawing it: size, style, direction and
// script. The chain must be the one RunChain returns for the run, since run.face is looked up in
// it.
bool FontLibrary::PrepareRun(Chain& chain, const Run& run, int pixelSize) {
    Face* face = ChainFace(chain, run.face);
    if (!Prepare(face, pixelSize)) return false;
    // Faces are shared by every label: each run sets the style it needs.
    int ttfStyle = TTF_STYLE_NORMAL;
    if (!rich_.Empty()) {
        // A bold stretch of a body label arrives with display set and the display chain, so
        // neither bold test applies and the face's own weight is used. In a display label there is
        // no heavier face to switch to, and bold is synthesized.
        const RichLook& look = rich_.looks[run.look];
        if (look.bold && !run.display && chain.role == FontRole::Body) ttfStyle |= TTF_STYLE_BOLD;
        if (look.bold && chain.role == FontRole::Display && !run.display) ttfStyle |= TTF_STYLE_BOLD;
        if (look.italic) ttfStyle |= TTF_STYLE_ITALIC;
        if (look.underline) ttfStyle |= TTF_STYLE_UNDERLINE;
    }
    // Set only when it differs, because a style change makes SDL_ttf drop its cached glyphs.
    if (TTF_GetFontStyle(face->font) != ttfStyle) TTF_SetFontStyle(face->font, ttfStyle);
    // Each run is shaped on its own, in its own direction and script.
    bool rtl = chain.rightToLeft && !run.leftToRight;
    TTF_SetFontDirection(face->font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    // A left-to-right run inside right-to-left text is shaped as Latin; other runs use the script
    // of the language their face was listed for.
    TTF_SetFontScriptName(
        face->font, chain.rightToLeft && run.leftToRight ? "Latn" : ScriptTag(chain.languages[run.face]));
    return true;
}

// Measures one run and returns its advance, or 0 if it cannot be prepared or measured. For text
// runs it also leaves the run's text in scratch_ and its face prepared, and Build draws from
// exactly that state.
int FontLibrary::RunWidth(Chain& chain, std::string_view line, const Run& run, int pixelSize) {
    if (run.icon >= 0) return IconAdvance(pixelSize);
    Chain& c = RunChain(chain, run);
    // SDL_ttf wants a null-terminated string, which a view into the line is not.
    scratch_.assign(line.substr(run.begin, run.end - run.begin));
    if (!PrepareRun(c, run, pixelSize)) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(c.faces[run.face]->font, scratch_.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Adds up the widths of the line's runs, so there is no kerning across a run border. Overwrites
// runs_; a caller walking runs_ must not call this on the way.
int FontLibrary::LineWidth(Chain& chain, std::string_view line, int pixelSize, uint32_t origin) {
    if (line.empty()) return 0;
    SplitRuns(chain, line, runs_, origin);
    int w = 0;
    for (const Run& run : runs_) w += RunWidth(chain, line, run, pixelSize);
    return w;
}

// Returns a bit mask of the faces the lines draw from: bits 0 to 7 for the label's own chain, bits
// 8 and up for the display chain. Faces 0 and 1 of the own chain and display face 0 give 1 + 2 +
// 256 = 259. Icons add nothing.
uint32_t FontLibrary::FacesUsed(Chain& chain, const std::vector<std::string>& lines) {
    // The label's own face always counts, so its lines keep their spacing whatever they hold.
    uint32_t faces = 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        SplitRuns(chain, lines[i], runs_, i < lineStarts_.size() ? lineStarts_[i] : 0);
        for (const Run& run : runs_)
            if (run.icon < 0) faces |= 1u << (run.face + (run.display ? 8 : 0));
    }
    return faces;
}

// Takes the largest ascent and the largest descent separately, as they may come from different
// faces. A face with ascent 20 and height 26 and one with ascent 22 and height 27 give 22 + 6 =
// 28, taller than either alone.
FontLibrary::LineMetrics FontLibrary::Metrics(Chain& chain, uint32_t faces, int pixelSize) {
    // Lines are tall enough for the tallest face on them, with one baseline for all.
    LineMetrics m;
    int descent = 0;
    for (int part = 0; part < 2; ++part) {
        const uint32_t mask = (faces >> (8 * part)) & 0xFF;
        if (!mask) continue;
        // Undoes the bit layout of FacesUsed: the second group of eight bits counts in the display
        // chain.
        Chain& c = part == 0 ? chain : ChainFor(FontRole::Display, chain.languages[0]);
        for (int k = 0; k < c.count; ++k) {
            if (!(mask & (1u << k))) continue;
            Face* f = ChainFace(c, k);
            if (!Prepare(f, pixelSize)) continue;
            int ascent = TTF_FontAscent(f->font);
            m.ascent = std::max(m.ascent, ascent);
            descent = std::max(descent, TTF_FontHeight(f->font) - ascent);
            m.skip = std::max(m.skip, TTF_FontLineSkip(f->font));
        }
    }
    m.height = m.ascent + descent;
    return m;
}

// Tells whether some face of the chain has a glyph for each visible character. Missing ones are
// appended to the caller's list, which is not cleared and may receive the same character twice.
// Without a first face the answer is false and the list is left alone.
bool FontLibrary::GlyphsProvided(FontRole role, TextLanguage language, std::string_view utf8,
                                 std::vector<char32_t>* missing) {
    Chain& chain = ChainFor(role, language);
    if (!ChainFace(chain, 0)) return false;
    bool all = true;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, i);
        if (IsInvisible(cp) || IsSpace(cp)) continue;
        if (Covering(chain, cp) < 0) {
            all = false;
            if (missing) missing->push_back(cp);
        }
    }
    return all;
}

// Breaks the text into lines no wider than maxWidth, or only at newlines when maxWidth is 0 or
// less. Besides the lines it sets lineStarts_, the offset of each line in the text, and
// wordsBroken_. The two lists always grow together. An empty paragraph still gives a line, so two
// newlines in a row leave a blank one.
void FontLibrary::Wrap(Chain& chain, int pixelSize, std::string_view text, int maxWidth,
                       std::vector<std::string>& lines) {
    lines.clear();
    lineStarts_.clear();
    // Lines are stretches of the text; their offsets find the rich-text spans.
    auto offsetOf = [&](std::string_view _part) { return static_cast<uint32_t>(_part.data() - text.data()); };
    // Turns true when a piece had to be cut between characters; FitSizeWith reads it to reject a
    // size.
    wordsBroken_ = false;
    std::vector<uint32_t> breaks;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        // Drops the carriage return of a Windows line ending, which would otherwise stay in the
        // line.
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (maxWidth <= 0) {
            lines.emplace_back(para);
            lineStarts_.push_back(offsetOf(para));
        } else {
            std::string line;
            uint32_t lineStart = offsetOf(para);
            // Trailing blanks do not count, so a space at the break cannot push a word to the next
            // line.
            auto fits = [&](std::string_view s, uint32_t origin) {
                return LineWidth(chain, TrimRight(s), pixelSize, origin) <= maxWidth;
            };
            // Clears line but leaves lineStart as it was, so the caller has to set it when it
            // starts the next line.
            auto pushLine = [&]() {
                lines.emplace_back(TrimRight(line));
                lineStarts_.push_back(lineStart);
                line.clear();
            };
            // Walk the paragraph in pieces that end where a line may break.
            FindLineBreaks(para, BreakLocale(chain.languages[0]), breaks);
            size_t i = 0;
            // Each break is the byte offset in the paragraph where a piece ends; blanks after a
            // word are part of its piece.
            for (uint32_t breakAt : breaks) {
                size_t pieceStart = i;
                i = breakAt;
                std::string_view piece = para.substr(pieceStart, i - pieceStart);
                std::string candidate = line + std::string(piece);
                // The whole candidate is measured again, as shaping can make it differ from the
                // sum of its parts. In room for seven characters, "hello " fits, "hello world"
                // does not, so "hello" is pushed and "world" starts a line at offset 6.
                if (fits(candidate, line.empty() ? offsetOf(piece) : lineStart)) {
                    if (line.empty()) lineStart = offsetOf(piece);
                    line = std::move(candidate);
                    continue;
                }
                // A line of blanks alone is not pushed, which would show up as an empty line.
                if (!TrimRight(line).empty()) pushLine();
                piece = line.empty() ? TrimLeft(piece) : piece;
                if (fits(piece, offsetOf(piece))) {
                    line.assign(piece);
                    lineStart = offsetOf(piece);
                    continue;
                }
                // Too long for a line on its own: break between characters, keeping marks on
                // their base.
                for (size_t p = 0; p < piece.size();) {
                    size_t q = p;
                    NextCodePoint(piece, q);
                    // Extends the cluster over the marks that follow, so a cut never separates an
                    // accent or a Thai vowel sign from its letter.
                    while (q < piece.size()) {
                        size_t r = q;
                        if (!IsMark(NextCodePoint(piece, r))) break;
                        q = r;
                    }
                    std::string_view cluster = piece.substr(p, q - p);
                    std::string next = line + std::string(cluster);
                    // The first cluster on a line is taken even if it is too wide. Without that, a
                    // box narrower than one character would never accept it.
                    if (!TrimRight(line).empty() && !fits(next, lineStart)) {
                        pushLine();
                        wordsBroken_ = true;
                        line.assign(TrimLeft(cluster));
                        lineStart = offsetOf(TrimLeft(cluster));
                    } else {
                        if (line.empty()) lineStart = offsetOf(cluster);
                        line = std::move(next);
                    }
                    p = q;
                }
            }
            // Pushed even when empty, so each paragraph ends with a line of its own.
            lines.emplace_back(TrimRight(line));
            lineStarts_.push_back(lineStart);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

// Public entry to Wrap; without a usable font the result is an empty list.
void FontLibrary::WrapLines(std::string_view text, FontRole role, TextLanguage language, int pixelSize,
                            int maxWidth, std::vector<std::string>& lines) {
    Chain& chain = ChainFor(role, language);
    lines.clear();
    if (!Prepare(ChainFace(chain, 0), pixelSize)) return;
    Wrap(chain, pixelSize, text, maxWidth, lines);
}

// Measures the text as one line. rich_ is empty outside Build, so markup is measured as ordinary
// characters.
int FontLibrary::MeasureLine(std::string_view text, FontRole role, TextLanguage language, int pixelSize) {
    Chain& chain = ChainFor(role, language);
    if (!Prepare(ChainFace(chain, 0), pixelSize)) return 0;
    return LineWidth(chain, text, pixelSize);
}

// Binary search for the largest size that fits, which assumes that if one size fits, smaller ones
// do too. Between 10 and 40 it tries 25 first, then 33 or 17. minSize is returned even if it does
// not fit. The face's size and lines_ are left from the last attempt, so the caller has to prepare
// and wrap again at the result.
int FontLibrary::FitSizeWith(Chain& chain, std::string_view text, int minSize, int maxSize, int wrapWidth,
                             int fitWidth, int boxHeight, float lineSpacing, bool keepWords) {
    minSize = std::max(minSize, 1);
    maxSize = std::max(maxSize, minSize);
    auto fits = [&](int size) {
        if (!Prepare(ChainFace(chain, 0), size)) return false;
        Wrap(chain, size, text, wrapWidth, lines_);
        if (keepWords && wordsBroken_) return false;
        // Needed besides wrapping: with wrapWidth 0 the lines are not cut at all, and a single
        // cluster can be wider than the box.
        if (fitWidth > 0)
            for (size_t i = 0; i < lines_.size(); ++i)
                if (LineWidth(chain, lines_[i], size, lineStarts_[i]) > fitWidth) return false;
        if (boxHeight <= 0) return true;
        LineMetrics m = Metrics(chain, FacesUsed(chain, lines_), size);
        // The first line counts with its full height and the others with one line skip each: three
        // lines with skip 24 and height 22 need 2 * 24 + 22 = 70.
        float h = m.skip * lineSpacing * (static_cast<int>(lines_.size()) - 1) + m.height;
        return h <= boxHeight;
    };
    int lo = minSize, hi = maxSize, best = minSize;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

// Unlike automatic sizing in Build, this accepts sizes at which a word is split between lines.
int FontLibrary::FitSize(std::string_view text, FontRole role, TextLanguage language, int minSize,
                         int maxSize, int boxWidth, int boxHeight, float lineSpacing) {
    Chain& chain = ChainFor(role, language);
    if (!ChainFace(chain, 0)) return minSize;
    return FitSizeWith(chain, text, minSize, maxSize, boxWidth, boxWidth, boxHeight, lineSpacing, false);
}

// Makes a label from scratch: parses the markup, chooses the size, wraps, renders each run to a
// surface and composites the surfaces into a texture. If no font can be used, the label comes back
// without a texture.
TextLabel FontLibrary::Build(std::string_view markup, const TextStyle& style, float boxWidth,
                             float boxHeight) {
    TextLabel label;
    Chain& chain = ChainFor(style.role, style.language);
    Face* face = ChainFace(chain, 0);
    if (!face) return label;
    // Rich text lays out its plain text; the spans say how each stretch looks.
    rich_.Clear();
    if (style.richText) ParseRichText(markup, rich_);
    const std::string_view text = style.richText ? std::string_view(rich_.plain) : markup;
    // text may view rich_.plain, so rich_ has to last until the function ends. The guard clears it
    // on whichever return is taken, so that no spans leak into the next measurement.
    struct ClearRich {
        RichText& r;
        ~ClearRich() { r.Clear(); }
    } clearRich{rich_};
    int outline = std::max(0, static_cast<int>(std::lround(style.outlineWidth)));
    // The outline needs room on both sides: a box 200 wide with an outline of 3 leaves 194 for the
    // text. 0 means no wrapping.
    int wrapWidth = style.wrap && boxWidth > 0 ? std::max(1, static_cast<int>(boxWidth) - 2 * outline) : 0;
    // A label that does not wrap still has to fit across its box.
    const int fitWidth = boxWidth > 0 ? std::max(1, static_cast<int>(boxWidth) - 2 * outline) : 0;
    int size = style.autoSize ? FitSizeWith(chain, text, static_cast<int>(std::lround(style.minSize)),
                                            static_cast<int>(std::lround(style.maxSize)), wrapWidth, fitWidth,
                                            boxHeight > 0 ? static_cast<int>(boxHeight) - 2 * outline : 0,
                                            style.lineSpacing, /*keepWords=*/true)
                              : std::max(1, static_cast<int>(std::lround(style.size)));
    // Repeats the size and the wrapping because FitSizeWith may have ended on a size that it
    // rejected.
    if (!Prepare(face, size)) return label;
    Wrap(chain, size, text, wrapWidth, lines_);
    LineMetrics metrics = Metrics(chain, FacesUsed(chain, lines_), size);
    Color32 fill = Color32::From(style.color);
    Color32 edge = Color32::From(style.outlineColor);
    // The alpha of the style's colour does not reach the picture, and accordingly Render leaves it
    // out of the cache key.
    SDL_Color fillColor{fill.r, fill.g, fill.b, 255};
    SDL_Color edgeColor{edge.r, edge.g, edge.b, 255};

    // One piece per run, placed along its line in visual order and on the shared baseline.
    struct Piece {
        // The surfaces belong to the piece list and are freed in the loop at the end, so a return
        // added in between would have to free them too.
        SDL_Surface* fill = nullptr;
        SDL_Surface* edge = nullptr;
        size_t line = 0;
        int x = 0, y = 0;
        int icon = -1;
    };
    std::vector<Piece> pieces;
    std::vector<int> lineWidths(lines_.size(), 0);
    int width = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        if (line.empty()) continue;
        // runs_ and order_ must stay untouched until the loop over them ends; RunWidth keeps to
        // that, LineWidth does not.
        SplitRuns(chain, line, runs_, lineStarts_[i]);
        VisualOrder(chain, runs_, order_);
        // pen is where the next run starts; right is the furthest edge reached, outline included,
        // and becomes the line's width.
        int pen = 0, right = 0;
        for (uint32_t r : order_) {
            const Run& run = runs_[r];
            // Has to come before rendering: it loads scratch_ and sets the face's size, style and
            // direction for this run.
            int advance = RunWidth(chain, line, run, size);
            if (run.icon >= 0) {
                Piece piece;
                piece.line = i;
                piece.x = pen;
                piece.icon = run.icon;
                pieces.push_back(piece);
                pen += advance;
                right = std::max(right, pen + 2 * outline);
                continue;
            }
            Face* f = RunChain(chain, run).faces[run.face];
            if (!f) continue;
            SDL_Color runColor = fillColor;
            if (!rich_.Empty() && rich_.looks[run.look].colored) {
                const Color32 c = rich_.looks[run.look].color;
                runColor = {c.r, c.g, c.b, 255};
            }
            Piece piece;
            piece.line = i;
            piece.x = pen;
            // Moves a face with a smaller ascent down to the common baseline: with a line ascent
            // of 22 and a face ascent of 20 the piece starts 2 pixels lower.
            piece.y = metrics.ascent - TTF_FontAscent(f->font);
            piece.fill = TTF_RenderUTF8_Blended(f->font, scratch_.c_str(), runColor);
            if (outline > 0) {
                // The outline setting stays with the font, so it is put back to 0 at once;
                // otherwise the next run in this face would be measured and filled with it.
                TTF_SetFontOutline(f->font, outline);
                piece.edge = TTF_RenderUTF8_Blended(f->font, scratch_.c_str(), edgeColor);
                TTF_SetFontOutline(f->font, 0);
            }
            if (piece.edge) right = std::max(right, pen + piece.edge->w);
            pen += advance;
            right = std::max(right, pen + 2 * outline);
            if (piece.fill || piece.edge) pieces.push_back(piece);
            // Leaves the shared face plain for whoever uses it next.
            if (!rich_.Empty()) TTF_SetFontStyle(f->font, TTF_STYLE_NORMAL);
        }
        lineWidths[i] = right;
        width = std::max(width, right);
    }
    // Same height rule as in FitSizeWith, plus the outline above and below.
    float skip = metrics.skip * style.lineSpacing;
    int height = static_cast<int>(std::ceil(skip * (static_cast<int>(lines_.size()) - 1))) + metrics.height +
                 2 * outline;
    label.lineCount = static_cast<int>(lines_.size());
    label.pixelSize = size;
    label.rightToLeft = chain.rightToLeft;
    if (width > 0 && height > 0) {
        auto texture = std::make_shared<Texture>(width, height);
        std::vector<Color32>& px = texture->MutableRawTopDown();
        // Top-left corner of a piece in the picture. Each line is aligned by its own width: in a
        // picture 100 wide, a line of 60 starts at 0, 20 or 40 for left, centre and right.
        auto origin = [&](const Piece& p) {
            int w = lineWidths[p.line];
            int x = style.hAlign == HAlign::Left    ? 0
                    : style.hAlign == HAlign::Right ? width - w
                                                    : (width - w) / 2;
            int y = static_cast<int>(std::lround(skip * static_cast<float>(p.line)));
            return std::pair<int, int>{x + p.x, y + p.y};
        };
        // Every outline under every fill, so a run's outline never covers its neighbour.
        for (const Piece& p : pieces)
            if (p.edge) {
                auto [x, y] = origin(p);
                Composite(p.edge, px, width, height, x, y);
            }
        for (const Piece& p : pieces)
            if (p.fill) {
                auto [x, y] = origin(p);
                // The outlined surface is larger by the outline on each side, so the fill is
                // shifted by that much to sit in its middle.
                Composite(p.fill, px, width, height, x + outline, y + outline);
            }
        // Icons sit in the room their runs kept, one line-height square centred on the line.
        const int iconSize =
            std::max(1, std::min(IconAdvance(size), static_cast<int>(std::lround(metrics.height * 0.9f))));
        for (const Piece& p : pieces)
            if (p.icon >= 0) {
                auto [x, y] = origin(p);
                const int advance = IconAdvance(size);
                label.icons.push_back({rich_.icons[static_cast<size_t>(p.icon)],
                                       x + outline + (advance - iconSize) / 2,
                                       y + outline + (metrics.height - iconSize) / 2, iconSize});
            }
        texture->SetName("text");
        label.texture = std::move(texture);
        label.width = width;
        label.height = height;
    }
    // Runs whether or not a picture was made, so surfaces are also freed when the label has no
    // size.
    for (Piece& p : pieces) {
        if (p.fill) SDL_FreeSurface(p.fill);
        if (p.edge) SDL_FreeSurface(p.edge);
    }
    return label;
}

// Returns the cached label for this text, style and box, building it on a miss. The reference
// holds until the entry is evicted or the cache cleared, so it should not be kept across later
// calls. Empty text or a missing font gives the shared empty label, which is not counted as hit or
// miss.
const TextLabel& FontLibrary::Render(std::string_view text, const TextStyle& style, float boxWidth,
                                     float boxHeight) {
    Face* face = ChainFace(ChainFor(style.role, style.language), 0);
    if (!face || text.empty()) return empty_;
    Color32 fill = Color32::From(style.color), edge = Color32::From(style.outlineColor);
    int outline = std::max(0, static_cast<int>(std::lround(style.outlineWidth)));
    // The key holds what changes the picture, rounded the way Build rounds it. Values with no
    // effect are set to a constant so that equal labels share an entry: a fixed size without
    // wrapping ignores the box, and without an outline the edge colour is 0.
    KeyView key{
        face,
        {style.autoSize ? 0 : static_cast<int32_t>(std::lround(style.size)),
         style.autoSize ? static_cast<int32_t>(std::lround(style.minSize)) : 0,
         style.autoSize ? static_cast<int32_t>(std::lround(style.maxSize)) : 0,
         style.wrap || style.autoSize ? static_cast<int32_t>(boxWidth) : -1,
         style.autoSize ? static_cast<int32_t>(boxHeight) : -1,
         static_cast<int32_t>(fill.r << 16 | fill.g << 8 | fill.b),
         outline > 0 ? static_cast<int32_t>(edge.r << 16 | edge.g << 8 | edge.b) : 0, outline,
         static_cast<int32_t>(style.hAlign) | (style.wrap ? 16 : 0) | (style.richText ? 32 : 0),
         static_cast<int32_t>(style.language), static_cast<int32_t>(std::lround(style.lineSpacing * 100)),
         static_cast<int32_t>(style.role)},
        text};
    auto found = index_->map.find(key);
    if (found != index_->map.end()) {
        ++hits_;
        // Marks the entry as most recently used; splicing relinks the node, so the iterator in the
        // index stays good.
        lru_.splice(lru_.begin(), lru_, found->second);
        return found->second->label;
    }
    ++misses_;
    TextLabel label = Build(text, style, boxWidth, boxHeight);
    // The entry goes into the list first, so that the index key can view the text stored in it and
    // not the caller's.
    lru_.push_front(Entry{face, key.params, std::string(text), std::move(label)});
    Entry& e = lru_.front();
    index_->map.emplace(KeyView{e.face, e.params, e.text}, lru_.begin());
    // Evicts from the least recently used end. The new entry is at the front and the capacity is
    // at least 1, so e survives the loop.
    while (lru_.size() > capacity_) {
        Entry& old = lru_.back();
        // Erased from the index before the node goes, because the key views the node's text.
        index_->map.erase(KeyView{old.face, old.params, old.text});
        lru_.pop_back();
    }
    return e.label;
}

// The index goes first, as its keys view the entries' text. References returned by Render are
// invalid afterwards.
void FontLibrary::ClearCache() {
    index_->map.clear();
    lru_.clear();
}

// Writes each left-to-right run backwards, so that laying the whole result out from right to left
// shows it in reading order: "+200" becomes "002+". Other characters are copied as they are. utf8
// must not view out, which is cleared first.
void ReorderLeftToRightRuns(std::string_view utf8, std::string& out) {
    out.clear();
    size_t i = 0;
    while (i < utf8.size()) {
        size_t k = i;
        char32_t cp = NextCodePoint(utf8, k);
        // A sign in front of a number belongs to it: "+200" still reads "+200".
        bool signedNumber = false;
        // A sign counts as part of the run only directly before an ASCII digit; elsewhere it is
        // copied like other characters.
        if ((cp == '+' || cp == '-' || cp == 0x2212) && k < utf8.size()) {
            size_t m = k;
            const char32_t next = NextCodePoint(utf8, m);
            signedNumber = next >= '0' && next <= '9';
        }
        if (!IsLeftToRight(cp) && !signedNumber) {
            out.append(utf8.substr(i, k - i));
            i = k;
            continue;
        }
        // Extend over left-to-right characters and the neutrals between them.
        size_t runEnd = k, j = k;
        // runEnd moves only on left-to-right characters, so neutrals after the last one stay
        // outside the run and keep their place.
        while (j < utf8.size()) {
            size_t n = j;
            char32_t c = NextCodePoint(utf8, n);
            if (IsLeftToRight(c)) {
                runEnd = n;
            } else if (!IsRunNeutral(c)) {
                break;
            }
            j = n;
        }
        // Emit the run's code points back to front.
        std::string_view run = utf8.substr(i, runEnd - i);
        size_t end = run.size();
        while (end > 0) {
            // Steps back over UTF-8 continuation bytes, so a character of several bytes is moved
            // whole and its bytes keep their order.
            size_t startByte = end - 1;
            while (startByte > 0 && (static_cast<unsigned char>(run[startByte]) & 0xC0) == 0x80) --startByte;
            out.append(run.substr(startByte, end - startByte));
            end = startByte;
        }
        i = runEnd;
    }
}

// Positions the label by its alignment. A label larger than the box is not shrunk but sticks out:
// centred, a width of 120 in a box of 100 starts 10 to the left of it. The corner is rounded so
// that the picture's pixels fall on whole units.
Rect PlaceLabel(const TextLabel& label, const TextStyle& style, const Rect& box) {
    const float w = static_cast<float>(label.width), h = static_cast<float>(label.height);
    float x = style.hAlign == HAlign::Left    ? box.x
              : style.hAlign == HAlign::Right ? box.xMax() - w
                                              : box.x + (box.width - w) / 2;
    float y = style.vAlign == VAlign::Top      ? box.y
              : style.vAlign == VAlign::Bottom ? box.yMax() - h
                                               : box.y + (box.height - h) / 2;
    return {std::round(x), std::round(y), w, h};
}

}  // namespace lark
