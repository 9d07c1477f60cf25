#pragma once
// Inline markup of rich-text labels: <b>bold</b>, <i>italic</i>, <u>underlined</u>,
// <color=#rrggbb>coloured</color> (or #rrggbbaa) and icons <sprite name="star"> (also
// <sprite=star>). Tags nest; a tag the parser does not know stays in the text as written.
// The parsed form is the plain text (each icon one U+FFFC character) and spans giving every
// byte of it a look, or an icon.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace lark {

struct RichLook {
    bool bold = false, italic = false, underline = false;
    bool colored = false;
    Color32 color{0, 0, 0, 255};
    bool operator==(const RichLook&) const = default;
};

struct RichSpan {
    uint32_t begin = 0, end = 0;  // bytes of the plain text
    uint16_t look = 0;            // index into looks; 0 is the label's own look
    int16_t icon = -1;            // index into icons, or -1 for text
};

struct RichText {
    std::string plain;
    std::vector<RichLook> looks;
    std::vector<RichSpan> spans;  // in order, covering the plain text
    std::vector<std::string> icons;

    void Clear();
    bool Empty() const { return spans.empty(); }
    // The span holding a byte of the plain text; null when there is none (no markup).
    const RichSpan* At(uint32_t _offset) const;
};

// The character that stands for an icon in the plain text.
inline constexpr char32_t kRichIconChar = 0xFFFC;

void ParseRichText(std::string_view _markup, RichText& _out);

}  // namespace lark
