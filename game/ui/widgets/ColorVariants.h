#pragma once
// Palette-driven recolouring: a variant component picks its graphic's colour from its own
// list by the current index of its palette category, and follows when that index changes.
//
// In the game: the pencil screen sets the rarity category's index to the selected pencil's
// rarity, and the pencil's name follows it (a text variant); the title's doodles and card
// carry variants of their designed colour at index 0. No sprite needs one yet.

#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"

namespace lark {
class SpriteRenderer;
class UIImage;
class UIRawImage;
class UIText;
}  // namespace lark

namespace Larkmoor {

enum class ColorVariantCategories { GemColorTypes = 0, RarityColorTypes = 1 };
inline constexpr int ColorVariantCategoryCount = 2;

class ColorVariant : public lark::Component {
public:
    struct Variant {
        int colorIndex = 0;
        lark::Color myColor{1, 1, 1, 1};
        void Fields(lark::FieldVisitor& v);
    };

    ColorVariantCategories enumType = ColorVariantCategories::GemColorTypes;
    std::vector<Variant> variants;

    int categoryIndex() const { return static_cast<int>(enumType); }
    // Gives the graphic variants[_variant]'s colour (nothing for an index outside the list).
    void RefreshColor(int _variant);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Fields(lark::FieldVisitor& v) override;

protected:
    ColorVariant() = default;
    ColorVariant(const ColorVariant&) = default;
    // Finds the graphic on the same object; false when there is none.
    virtual bool FindGraphic() = 0;
    virtual void SetColor(lark::Color _color) = 0;

private:
    struct State {
        bool initialized = false;
        bool registered = false;
    };
    lark::RunState<State> state_;
};

// The current index of each category and every variant registered under it.
class ColorVariantManager {
public:
    static void SetColorIndex(ColorVariantCategories _category, int _index);
    static int GetColorIndex(ColorVariantCategories _category);
    static void RefreshAll(ColorVariantCategories _category);
    static void RegisterColorVariant(ColorVariant* _variant);
    static void UnregisterColorVariant(ColorVariant* _variant);
    static const std::vector<ColorVariant*>& Registered(ColorVariantCategories _category);
    // Back to index 0 everywhere (tests).
    static void ResetIndices();

private:
    static inline std::array<std::vector<ColorVariant*>, ColorVariantCategoryCount> allColorVariants;
    static inline std::array<int, ColorVariantCategoryCount> variantTypeIndices{};
};

template <class G>
class GraphicColorVariant : public ColorVariant {
protected:
    bool FindGraphic() override;
    G* graphic_ = nullptr;  // found when created; a copy finds its own
};

class ImageColorVariant : public GraphicColorVariant<lark::UIImage> {
    LARK_COMPONENT(ImageColorVariant)
protected:
    void SetColor(lark::Color _color) override;
};

class RawImageColorVariant : public GraphicColorVariant<lark::UIRawImage> {
    LARK_COMPONENT(RawImageColorVariant)
protected:
    void SetColor(lark::Color _color) override;
};

class TextColorVariant : public GraphicColorVariant<lark::UIText> {
    LARK_COMPONENT(TextColorVariant)
protected:
    void SetColor(lark::Color _color) override;
};

class SpriteRendererColorVariant : public GraphicColorVariant<lark::SpriteRenderer> {
    LARK_COMPONENT(SpriteRendererColorVariant)
protected:
    void SetColor(lark::Color _color) override;
};

}  // namespace Larkmoor
