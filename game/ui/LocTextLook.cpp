/*
 * Fits a label's text element to the current language. Remember has to run first, since Apply does
 * nothing until the designed sizes are stored. Apply then computes from those stored sizes, not
 * from the element's present ones, so repeated language changes do not shrink the text step by
 * step.
 */
#include "game/ui/LocTextLook.h"

#include <cmath>

#include "engine/core/TextCase.h"
#include "engine/ui/Graphic.h"
#include "game/loc/LocManager.h"

namespace Larkmoor {

void LocTextLook::Remember(const lark::UIText& _text) {
    // A later call may meet sizes that Apply has already scaled, so only the first is kept.
    if (remembered_) return;
    remembered_ = true;
    size_ = _text.fontSize;
    minSize_ = _text.minSize;
    maxSize_ = _text.maxSize;
}

void LocTextLook::Apply(lark::UIText& _text, const FontOverrideScriptable* _override, bool _richText) const {
    if (!remembered_) return;
    const std::string* font = _override ? (_richText ? &_override->tmpFont : &_override->font) : nullptr;
    // An override whose font name is empty counts as no override, and its percentage is ignored
    // too.
    if (!font || font->empty()) {
        _text.SetFace(std::nullopt);
        _text.fontSize = size_;
        _text.minSize = minSize_;
        _text.maxSize = maxSize_;
        return;
    }
    const float share = _richText ? _override->tmpFontSizePercentage : _override->fontSizePercentage;
    _text.SetFace(FaceOfFamily(*font));
    // An auto-sized label's designed size is its largest; every size scales alike.
    _text.fontSize = std::trunc(share * size_);
    // Fractions are dropped, not rounded: a share of 0.9 turns 42 into 37.
    _text.minSize = std::trunc(share * minSize_);
    _text.maxSize = std::trunc(share * maxSize_);
}

lark::TextLanguage FaceOfFamily(std::string_view _family) {
    using lark::TextLanguage;
    if (_family == FontFamilies::ChineseSimplified) return TextLanguage::ChineseSimplified;
    if (_family == FontFamilies::ChineseTraditional) return TextLanguage::ChineseTraditional;
    if (_family == FontFamilies::Japanese) return TextLanguage::Japanese;
    if (_family == FontFamilies::Korean) return TextLanguage::Korean;
    if (_family == FontFamilies::Thai) return TextLanguage::Thai;
    if (_family == FontFamilies::Arabic) return TextLanguage::Arabic;
    return TextLanguage::Latin;
}

std::string LocUpperCase(std::string_view _text) {
    const LocManager* m = LocManager::instance;
    return lark::ToUpperCase(_text, m ? LocLanguageCode(m->currentLanguage) : std::string_view{});
}

}  // namespace Larkmoor
