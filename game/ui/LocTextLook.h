#pragma once
// What a localised label does to its text element beyond the words: the language's font
// override (its face, and its size as a share of the designed size, 0.9 for CJK and Thai) and
// upper-casing with the language's full case rules.

#include <string>
#include <string_view>

#include "engine/render/Text.h"
#include "game/loc/FontOverride.h"

namespace lark {
class UIText;
}

namespace Larkmoor {

class LocTextLook {
public:
    // Remembers the element's designed sizes, once (the label's originalTextSize).
    void Remember(const lark::UIText& _text);
    // With an override that names a font: its face and trunc(percentage × designed size);
    // without one: the designed face and sizes. Rich-text labels use the override's rich-text
    // font and percentage.
    void Apply(lark::UIText& _text, const FontOverrideScriptable* _override, bool _richText) const;

    bool remembered() const { return remembered_; }
    float originalTextSize() const { return size_; }

private:
    bool remembered_ = false;
    float size_ = 0, minSize_ = 0, maxSize_ = 0;
};

// The face a font family of the overrides draws with; Latin for a name it does not know.
lark::TextLanguage FaceOfFamily(std::string_view _family);

// Upper case in the current language (root rules without a localisation manager).
std::string LocUpperCase(std::string_view _text);

}  // namespace Larkmoor
