/*
 * Collects the byte offsets where ICU allows a line break, then drops those that would split
 * Korean words or hyphenated words. Each locale's iterator is built once and shared by later
 * calls, so a call points it at the text, walks it and detaches it again before returning. The
 * function-local cache has no lock.
 */
#include "engine/core/LineBreaks.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>
#include <string>
#include <utility>

namespace lark {

namespace {

// Building an iterator loads its rules and dictionaries: keep one per locale for the run.
icu::BreakIterator* IteratorFor(std::string_view _locale) {
    static std::vector<std::pair<std::string, std::unique_ptr<icu::BreakIterator>>> iterators;
    for (auto& [locale, it] : iterators)
        if (locale == _locale) return it.get();
    UErrorCode status = U_ZERO_ERROR;
    const std::string name(_locale);
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createLineInstance(
        name.empty() ? icu::Locale::getRoot() : icu::Locale(name.c_str()), status));
    // A failed iterator is cached as null too, so a locale that fails is not tried again and its
    // callers take the fallback.
    if (U_FAILURE(status)) it.reset();
    iterators.emplace_back(name, std::move(it));
    // The pointer stays valid when the vector grows, because only the owning unique_ptr moves.
    return iterators.back().second.get();
}

bool IsHangul(UChar32 c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF);
}

// A break after the hyphen of a hyphenated word ("Gratis-Stift"): labels shrink rather than
// split one.
bool InHyphenatedWord(std::string_view s, int32_t at) {
    int32_t i = at;
    UChar32 hyphen = 0, before = 0;
    U8_PREV(s.data(), 0, i, hyphen);
    if (hyphen != '-' && hyphen != 0x2010) return false;
    if (i == 0) return false;
    U8_PREV(s.data(), 0, i, before);
    UChar32 after = 0;
    int32_t j = at;
    U8_NEXT(s.data(), j, static_cast<int32_t>(s.size()), after);
    // In "Gratis-Stift" the break is at 7, between "s" and "S" around the hyphen, so it counts.
    // With a digit on either side the break is kept.
    return u_isalpha(before) && u_isalpha(after);
}

UChar32 CodePointAt(std::string_view s, int32_t i) {
    UChar32 c = 0;
    U8_NEXT(s.data(), i, static_cast<int32_t>(s.size()), c);
    return c;
}

UChar32 CodePointBefore(std::string_view s, int32_t i) {
    UChar32 c = 0;
    U8_PREV(s.data(), 0, i, c);
    return c;
}

}  // namespace

void FindLineBreaks(std::string_view _utf8, std::string_view _locale, std::vector<uint32_t>& _out) {
    _out.clear();
    const auto size = static_cast<uint32_t>(_utf8.size());
    if (size == 0) return;
    icu::BreakIterator* it = IteratorFor(_locale);
    UErrorCode status = U_ZERO_ERROR;
    // UTF-8 text is read in place, so the iterator's positions are byte offsets.
    UText* text = it ? utext_openUTF8(nullptr, _utf8.data(), static_cast<int64_t>(size), &status) : nullptr;
    if (text && U_SUCCESS(status)) it->setText(text, status);
    // Without an iterator or readable text, the end of the text is the only break reported.
    if (!text || U_FAILURE(status)) {
        if (text) utext_close(text);
        _out.push_back(size);
        return;
    }
    // Starting after 0 leaves out the boundary at the start: "ab cd" yields 3, and the final push
    // adds 5.
    for (int32_t p = it->following(0); p != icu::BreakIterator::DONE; p = it->next()) {
        const auto at = static_cast<uint32_t>(p);
        if (at >= size) break;
        if (IsHangul(CodePointBefore(_utf8, p)) && IsHangul(CodePointAt(_utf8, p))) continue;
        if (InHyphenatedWord(_utf8, p)) continue;
        _out.push_back(at);
    }
    _out.push_back(size);
    // Static because the cached iterator goes on referring to this string after the call returns.
    static const icu::UnicodeString nothing;
    it->setText(nothing);  // lets go of the caller's text
    utext_close(text);
}

}  // namespace lark
