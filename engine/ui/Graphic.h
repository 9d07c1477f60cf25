#pragma once
// What the UI draws: flat or textured images (nine-slice, rounded corners, outline) and text
// labels. A graphic with raycastTarget is what pointer hits land on.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Text.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace lark {

// Everything a graphic needs to draw itself this frame.
struct UIDrawContext {
    Renderer* renderer = nullptr;
    FontLibrary* fonts = nullptr;
    Rect screenRect;         // pixels
    Vec2 scale{1, 1};        // pixels per canvas unit
    float alpha = 1;         // product of the canvas groups above
    Color tint{1, 1, 1, 1};  // set by a control's look (pressed, disabled)
};

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    // Multiplies `color`; a control's look writes it.
    Color stateTint{1, 1, 1, 1};

    virtual void Draw(const UIDrawContext& context) = 0;
    // The colour actually drawn, before group alpha.
    Color EffectiveColor() const {
        return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a};
    }

    void Fields(FieldVisitor& v) override;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
};

enum class ImageShape { Rect, RoundedRect, Circle };

class UIImage : public Graphic {
    LARK_COMPONENT(UIImage)
public:
    std::shared_ptr<Texture> texture;  // none: a flat colour
    std::string texturePath;           // loaded on first draw when texture is empty
    // Drawn instead of the designed picture while set (a language's own picture).
    std::shared_ptr<Texture> overrideTexture;
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 0;  // canvas units, RoundedRect
    float outlineWidth = 0;  // canvas units; the cards' thick dark outline
    Color outlineColor{0.13f, 0.11f, 0.16f, 1};
    NineSlice nineSlice;  // used when any border is set
    bool preserveAspect = false;
    // 0..1 of the width shown from the left (bars); 1 is the whole image.
    float fillAmount = 1;

    void Draw(const UIDrawContext& context) override;
    void Fields(FieldVisitor& v) override;

private:
    bool triedLoad_ = false;
};

// A texture drawn through a rectangle of texture space (uvRect, in whole-texture units): a
// rectangle wider than 1 repeats the texture, and a moved one scrolls it, wrapping.
class UIRawImage : public Graphic {
    LARK_COMPONENT(UIRawImage)
public:
    UIRawImage() { raycastTarget = false; }
    std::shared_ptr<Texture> texture;
    std::string texturePath;  // loaded on first draw when texture is empty
    Rect uvRect{0, 0, 1, 1};

    void Draw(const UIDrawContext& context) override;
    void Fields(FieldVisitor& v) override;

private:
    bool triedLoad_ = false;
};

// A text label. Sizes are in canvas units.
class UIText : public Graphic {
    LARK_COMPONENT(UIText)
public:
    UIText() {
        color = {0.13f, 0.11f, 0.16f, 1};
        raycastTarget = false;
    }

    std::string text;
    FontRole role = FontRole::Body;
    float fontSize = 40;
    bool autoSize = false;
    float minSize = 16, maxSize = 72;
    // Text that would not fit its box at fontSize is drawn smaller (down to minSize) rather
    // than spilling over its neighbours; text that fits keeps fontSize.
    bool shrinkToFit = true;
    bool wrap = true;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    float lineSpacing = 1;

    void SetText(std::string_view value) {
        if (text != value) text.assign(value);
    }
    // The face every label uses for its script; the localisation switches it.
    static void SetLanguage(TextLanguage language) { language_ = language; }
    static TextLanguage Language() { return language_; }
    // A face of this label's own (a localised label's font override); none: the shared one.
    void SetFace(std::optional<TextLanguage> face) { face_ = face; }
    TextLanguage Face() const { return face_.value_or(language_); }

    // The area the text covered when it was last drawn (pixels).
    const Rect& drawnRect() const { return drawnRect_; }
    // The area it would cover drawn in that box (pixels) at that scale (pixels per canvas
    // unit), found without drawing: what layout checks compare with the box.
    Rect Measure(FontLibrary& fonts, const Rect& box, Vec2 scale) const;

    void Draw(const UIDrawContext& context) override;
    void Fields(FieldVisitor& v) override;

protected:
    // Rich text reads markup in `text` and draws its icons.
    virtual bool RichText() const { return false; }

private:
    TextStyle StyleFor(Vec2 scale, Color color) const;
    static inline TextLanguage language_ = TextLanguage::Latin;
    std::optional<TextLanguage> face_;
    Rect drawnRect_;
};

// A text label whose text carries inline markup: <b>, <i>, <u>, <color=#rrggbb> and icons
// <sprite name="star">. The game supplies the painter that draws icons by name.
class UIRichText : public UIText {
    LARK_COMPONENT(UIRichText)
public:
    using IconPainter = std::function<void(Renderer&, std::string_view name, const Rect& box, Color tint)>;
    static inline IconPainter iconPainter;

protected:
    bool RichText() const override { return true; }
};

// Effects read by the UIText on the same object.
class UIOutline : public Component {
    LARK_COMPONENT(UIOutline)
public:
    Color effectColor{0.13f, 0.11f, 0.16f, 1};
    float width = 3;  // canvas units
    void Fields(FieldVisitor& v) override;
};

// A drop shadow under the text on its object. The menus' captions carry a dark outline
// (UIOutline) instead, as the sketchbook look wants, so no shipped screen places one.
class UIShadow : public Component {
    LARK_COMPONENT(UIShadow)
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 distance{3, 4};  // canvas units, y down
    void Fields(FieldVisitor& v) override;
};

// Anything whose start colour can be set from the UI (particle emitters of the renderer
// implement it; the UI only needs the interface).
class ColorReceiver {
public:
    virtual ~ColorReceiver() = default;
    virtual void SetStartColor(Color color) = 0;
};

}  // namespace lark
