#pragma once
// Case mapping of UTF-8 text with the full Unicode rules (ICU): "ß" becomes "SS", "é" "É",
// "ж" "Ж", and scripts without case are left as they are.

#include <string>
#include <string_view>

namespace lark {

// _locale is a language code ("de", "fr", "tr"...) for the few languages with rules of their
// own; empty for the root rules. Bytes that are not UTF-8 become U+FFFD.
std::string ToUpperCase(std::string_view _utf8, std::string_view _locale = {});

}  // namespace lark
