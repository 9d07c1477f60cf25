#pragma once
// Where a line of text may end, by the Unicode line-breaking rules (ICU): after the spaces
// between words, between ideographs but not before closing punctuation or small kana, and
// between the words of scripts written without spaces (Thai) by ICU's dictionaries.

#include <cstdint>
#include <string_view>
#include <vector>

namespace lark {

// Fills _out with the byte offsets of _utf8 at which a new line may start, in increasing
// order; the end of the text is always the last one. _locale is a language code ("th", "ja")
// or empty for the root rules. Korean words stay whole: Hangul is written with spaces, so a
// line never breaks between two Hangul letters. Hyphenated words stay whole too.
void FindLineBreaks(std::string_view _utf8, std::string_view _locale, std::vector<uint32_t>& _out);

}  // namespace lark
