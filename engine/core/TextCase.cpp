/*
 * Converts through ICU's UTF-16 strings, so the result may have a different byte length from the
 * input.
 */
#include "engine/core/TextCase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace lark {

std::string ToUpperCase(std::string_view _utf8, std::string_view _locale) {
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(_utf8.data(), static_cast<int32_t>(_utf8.size())));
    // ICU marks a string it could not build as bogus.
    if (text.isBogus()) return std::string(_utf8);
    icu::UnicodeString upper(text);
    upper.toUpper(_locale.empty() ? icu::Locale::getRoot() : icu::Locale(std::string(_locale).c_str()));
    std::string out;
    upper.toUTF8String(out);
    return out;
}

}  // namespace lark
