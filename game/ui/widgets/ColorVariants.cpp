/*
 * Keeps graphics coloured according to a current index held for each category. A component finds
 * its graphic in Awake, then in OnEnable registers itself and pulls the current index; later
 * SetColorIndex calls push a new index to the registered components through RefreshAll and
 * RefreshColor. The lists and indices are static, so they are shared by every scene and hold plain
 * pointers that OnDestroy has to take out again.
 */
#include "game/ui/widgets/ColorVariants.h"

#include <algorithm>

#include "engine/render/SceneRenderers.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace Larkmoor {

void ColorVariant::Variant::Fields(lark::FieldVisitor& v) {
    v.Field("colorIndex", colorIndex);
    v.Field("myColor", myColor);
}

void ColorVariant::Awake() {
    state_.initialized = FindGraphic();
}

// Registration happens once and lasts until OnDestroy, so a disabled variant still follows index
// changes. The refresh runs on every enable, which gives a variant created after SetColorIndex the
// right colour.
void ColorVariant::OnEnable() {
    if (!state_.registered) {
        state_.registered = true;
        ColorVariantManager::RegisterColorVariant(this);
    }
    RefreshColor(ColorVariantManager::GetColorIndex(enumType));
}

void ColorVariant::OnDestroy() {
    if (state_.registered) ColorVariantManager::UnregisterColorVariant(this);
    state_.registered = false;
}

// The `initialized` test also protects SetColor, which uses `graphic_` without a null check. With
// three variants, index 2 paints the last one, while 3 or -1 leaves the present colour alone.
void ColorVariant::RefreshColor(int _variant) {
    if (!state_.initialized || _variant < 0 || static_cast<size_t>(_variant) >= variants.size()) return;
    SetColor(variants[static_cast<size_t>(_variant)].myColor);
}

void ColorVariant::Fields(lark::FieldVisitor& v) {
    v.Field("enumType", enumType);
    v.Records("variants", variants);
}

namespace {
// Keeps array access in range for a category number read from content: 5 becomes 1 and -1 becomes
// 0.
int Slot(ColorVariantCategories _category) {
    return std::clamp(static_cast<int>(_category), 0, ColorVariantCategoryCount - 1);
}
}  // namespace

// The index is stored unchecked, because lists may differ in length; each variant decides in
// RefreshColor whether it has such an entry.
void ColorVariantManager::SetColorIndex(ColorVariantCategories _category, int _index) {
    variantTypeIndices[static_cast<size_t>(Slot(_category))] = _index;
    RefreshAll(_category);
}

int ColorVariantManager::GetColorIndex(ColorVariantCategories _category) {
    return variantTypeIndices[static_cast<size_t>(Slot(_category))];
}

void ColorVariantManager::RefreshAll(ColorVariantCategories _category) {
    const int index = GetColorIndex(_category);
    for (ColorVariant* v : allColorVariants[static_cast<size_t>(Slot(_category))]) v->RefreshColor(index);
}

// Files the variant under its `enumType` at this moment. A second registration in the same list is
// ignored.
void ColorVariantManager::RegisterColorVariant(ColorVariant* _variant) {
    auto& list = allColorVariants[static_cast<size_t>(Slot(_variant->enumType))];
    if (std::find(list.begin(), list.end(), _variant) == list.end()) list.push_back(_variant);
}

// Searches every list rather than the one for `enumType`, so no pointer stays behind if that field
// changed after registration.
void ColorVariantManager::UnregisterColorVariant(ColorVariant* _variant) {
    for (auto& list : allColorVariants) std::erase(list, _variant);
}

const std::vector<ColorVariant*>& ColorVariantManager::Registered(ColorVariantCategories _category) {
    return allColorVariants[static_cast<size_t>(Slot(_category))];
}

// Changes the numbers only: registered graphics keep their colour until the next refresh.
void ColorVariantManager::ResetIndices() {
    variantTypeIndices.fill(0);
}

template <class G>
bool GraphicColorVariant<G>::FindGraphic() {
    graphic_ = GetComponent<G>();
    return graphic_ != nullptr;
}
// FindGraphic is defined in this source file, so each graphic type needs its instantiation here; a
// new variant class over another type would otherwise fail to link.
template class GraphicColorVariant<lark::UIImage>;
template class GraphicColorVariant<lark::UIRawImage>;
template class GraphicColorVariant<lark::UIText>;
template class GraphicColorVariant<lark::SpriteRenderer>;

void ImageColorVariant::SetColor(lark::Color _color) {
    graphic_->color = _color;
}
void RawImageColorVariant::SetColor(lark::Color _color) {
    graphic_->color = _color;
}
void TextColorVariant::SetColor(lark::Color _color) {
    graphic_->color = _color;
}
void SpriteRendererColorVariant::SetColor(lark::Color _color) {
    graphic_->color = _color;
}

}  // namespace Larkmoor
