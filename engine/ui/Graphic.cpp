/*
 * Draws images, tiled textures and text labels into the pixel rectangle that a UIDrawContext hands
 * over, and names their settings for a FieldVisitor. Each Draw multiplies the graphic's own colour
 * by the context's tint and alpha, returns early when nothing would show, and then passes quads,
 * shapes or text to the renderer. Canvas-unit sizes become pixels here, through ctx.scale. The two
 * picture classes load their texture during the first draw that needs it. Text builds its style in
 * one place for both drawing and measuring, so the two agree on size and placement.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"

namespace lark {

namespace {
Color WithAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}
Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

// stateTint is left out because a control's look writes it while running.
void Graphic::Fields(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

void UIImage::Draw(const UIDrawContext& ctx) {
    if (!ctx.renderer) return;
    Color c = WithAlpha(Mul(EffectiveColor(), ctx.tint), ctx.alpha);
    // The stroke has its own colour, so a fully transparent fill with an outline must still go on.
    if (c.a <= 0.001f && outlineWidth <= 0) return;
    // The flag is set before loading, so a path that fails is tried once and not on every frame. A
    // path changed after that attempt is not loaded by this block.
    if (!texture && !texturePath.empty() && !triedLoad_) {
        triedLoad_ = true;
        texture = Texture::Load(texturePath);
    }
    Rect r = ctx.screenRect;
    // The left edge stays put and the right edge moves in: 0.25 of a 200 pixel box leaves 50. Zero
    // or less ends at the next check, which also protects the division by height further down.
    if (fillAmount < 1) r.width *= Clamp01(fillAmount);
    if (r.width <= 0 || r.height <= 0) return;
    // One factor for both axes keeps corners round and borders even when the canvas is scaled
    // unevenly.
    const float scale = std::min(ctx.scale.x, ctx.scale.y);
    Renderer& g = *ctx.renderer;
    // The override wins over the designed texture. With neither present, control falls through to
    // the flat shape below.
    if (const Texture* shown = overrideTexture ? overrideTexture.get() : texture.get()) {
        if (nineSlice.left > 0 || nineSlice.right > 0 || nineSlice.top > 0 || nineSlice.bottom > 0) {
            // Scaling a copy matters: scaling the member would compound on every frame.
            NineSlice s = nineSlice;
            s.scale *= scale;
            g.DrawNineSlice(*shown, r, s, c);
        } else {
            Vec2 size{r.width, r.height};
            if (preserveAspect && shown->Width() > 0 && shown->Height() > 0) {
                // The picture is shrunk along one axis to fit. A square texture in a 200 x 100 box
                // has aspect 1 against the box's 2, so it is drawn 100 x 100, centred because the
                // position is the box's centre.
                float aspect = static_cast<float>(shown->Width()) / static_cast<float>(shown->Height());
                if (size.x / size.y > aspect)
                    size.x = size.y * aspect;
                else
                    size.y = size.x / aspect;
            }
            SpriteDraw sd;
            sd.position = r.center();
            sd.size = size;
            sd.tint = c;
            // The renderer keeps a picture upright in screen space by itself.
            g.DrawSprite(*shown, sd);
        }
        return;
    }
    float radius = 0;
    if (shape == ImageShape::RoundedRect) radius = cornerRadius * scale;
    // A circle in a box that is not square becomes a capsule: 100 x 40 gives a radius of 20. The
    // cap on the next line also holds a large cornerRadius to half the shorter side.
    if (shape == ImageShape::Circle) radius = std::min(r.width, r.height) * 0.5f;
    radius = std::min(radius, std::min(r.width, r.height) * 0.5f);
    // The stroke follows the alpha of stateTint but not that of color, so an image can have a
    // clear fill and a solid outline.
    const float ow = outlineWidth * scale;
    g.FillRect(r, c, radius);
    // A stroke rather than a card behind, so a faded (disabled) fill does not show it through.
    if (ow > 0) g.DrawRect(r, ow, WithAlpha(Mul(outlineColor, ctx.tint), ctx.alpha * stateTint.a), radius);
}

// The path is listed under the name "texture"; the loaded object and overrideTexture are not
// listed.
void UIImage::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v.Field("texture", texturePath);
    v.Field("shape", shape);
    v.Field("cornerRadius", cornerRadius);
    v.Field("outlineWidth", outlineWidth);
    v.Field("outlineColor", outlineColor);
    v.Field("sliceLeft", nineSlice.left);
    v.Field("sliceRight", nineSlice.right);
    v.Field("sliceTop", nineSlice.top);
    v.Field("sliceBottom", nineSlice.bottom);
    v.Field("preserveAspect", preserveAspect);
    v.Field("fillAmount", fillAmount);
}

void UIRawImage::Draw(const UIDrawContext& ctx) {
    if (!ctx.renderer) return;
    if (!texture && !texturePath.empty() && !triedLoad_) {
        triedLoad_ = true;
        texture = Texture::Load(texturePath);
    }
    const Color c = WithAlpha(Mul(EffectiveColor(), ctx.tint), ctx.alpha);
    const Rect r = ctx.screenRect;
    // Unlike UIImage there is no flat-colour fallback without a texture. The uvRect sizes are
    // divisors below, so they must be positive.
    if (!texture || c.a <= 0.001f || r.width <= 0 || r.height <= 0 || uvRect.width <= 0 || uvRect.height <= 0)
        return;
    // One quad per texture tile the rectangle crosses, each with texture coordinates in 0..1.
    auto cuts = [](float _from, float _length, std::vector<std::pair<float, float>>& _out) {
        _out.clear();
        // Cuts the range at whole numbers: from 0.75 with length 1.5 gives 0.75 to 1, 1 to 2 and 2
        // to 2.25. Because floor rounds down, negative starts work too. The small tolerance stops
        // rounding from adding a sliver at the end.
        for (float a = _from, end = _from + _length; a < end - 1e-6f;) {
            const float b = std::min(end, std::floor(a) + 1);
            _out.push_back({a, b});
            a = b;
        }
    };
    std::vector<std::pair<float, float>> us, vs;
    cuts(uvRect.x, uvRect.width, us);
    cuts(uvRect.y, uvRect.height, vs);
    for (auto [v0, v1] : vs)
        for (auto [u0, u1] : us) {
            // With uvRect.x 0.75, width 1.5 and a 300 pixel rectangle, the piece 0.75 to 1 covers
            // the first 50 pixels. Neighbouring pieces compute their shared edge from the same
            // number, so they meet without a gap.
            const float x0 = r.x + (u0 - uvRect.x) / uvRect.width * r.width;
            const float x1 = r.x + (u1 - uvRect.x) / uvRect.width * r.width;
            // Texture v grows upwards; screen y grows downwards.
            const float y1 = r.yMax() - (v0 - uvRect.y) / uvRect.height * r.height;
            const float y0 = r.yMax() - (v1 - uvRect.y) / uvRect.height * r.height;
            SpriteDraw sd;
            sd.position = {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
            sd.size = {x1 - x0, y1 - y0};
            // Taking off the whole part brings a piece back into one tile: 2 to 2.25 becomes a
            // start of 0 and a width of 0.25.
            const float fu = std::floor(u0), fv = std::floor(v0);
            sd.uv = {u0 - fu, v0 - fv, u1 - u0, v1 - v0};
            sd.tint = c;
            ctx.renderer->DrawSprite(*texture, sd);
        }
}

void UIRawImage::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v.Field("texture", texturePath);
    v.Field("uvX", uvRect.x);
    v.Field("uvY", uvRect.y);
    v.Field("uvWidth", uvRect.width);
    v.Field("uvHeight", uvRect.height);
}

// Lengths are scaled by scale.y alone, so uneven scaling does not distort the letters.
TextStyle UIText::StyleFor(Vec2 scale, Color color) const {
    TextStyle style;
    style.role = role;
    style.language = Face();
    style.richText = RichText();
    style.size = fontSize * scale.y;
    // Shrinking is automatic sizing with fontSize as the ceiling. At scale 2, fontSize 40 and
    // minSize 16 give a range of 32 to 80 pixels. When fontSize is below minSize it becomes the
    // floor as well, so the range never inverts. autoSize takes precedence and uses minSize and
    // maxSize as given.
    style.autoSize = autoSize || shrinkToFit;
    style.minSize = (autoSize ? minSize : std::min(minSize, fontSize)) * scale.y;
    style.maxSize = (autoSize ? maxSize : fontSize) * scale.y;
    style.wrap = wrap;
    style.hAlign = hAlign;
    style.vAlign = vAlign;
    style.color = color;
    style.lineSpacing = lineSpacing;
    if (auto* outline = GetComponent<UIOutline>()) {
        style.outlineWidth = outline->width * scale.y;
        style.outlineColor = outline->effectColor;
    }
    return style;
}

// No context is available here, so the label's own colour goes into the style. Empty text, or a
// label that renders to nothing, gives an empty rectangle.
Rect UIText::Measure(FontLibrary& fonts, const Rect& box, Vec2 scale) const {
    if (text.empty()) return {};
    const TextStyle style = StyleFor(scale, EffectiveColor());
    const TextLabel& label = fonts.Render(text, style, box.width, box.height);
    if (label.Empty()) return {};
    return PlaceLabel(label, style, box);
}

void UIText::Draw(const UIDrawContext& ctx) {
    // An early return leaves drawnRect_ at the area of the last real draw.
    if (!ctx.renderer || !ctx.fonts || text.empty()) return;
    Color c = WithAlpha(Mul(EffectiveColor(), ctx.tint), ctx.alpha);
    if (c.a <= 0.001f) return;
    TextStyle style = StyleFor(ctx.scale, c);
    style.outlineColor = WithAlpha(style.outlineColor, ctx.alpha);
    // The shadow goes first so that the text covers it. Its returned area is dropped, which keeps
    // drawnRect_ to the text alone.
    if (auto* shadow = GetComponent<UIShadow>()) {
        TextStyle s = style;
        // The outline stays (in the shadow's colour) so both settle on the same size.
        s.color = s.outlineColor = WithAlpha(shadow->effectColor, ctx.alpha);
        Rect box = ctx.screenRect;
        box.x += shadow->distance.x * ctx.scale.x;
        box.y += shadow->distance.y * ctx.scale.y;
        ctx.renderer->DrawText(*ctx.fonts, text, s, box);
    }
    const TextLabel* drawn = nullptr;
    drawnRect_ = ctx.renderer->DrawText(*ctx.fonts, text, style, ctx.screenRect, &drawn);
    if (!drawn || drawn->icons.empty() || !UIRichText::iconPainter || drawn->width <= 0) return;
    // Icon positions are in the label's own pixels, and k converts them to the drawn size. A label
    // 200 wide drawn at 100 gives 0.5, so an icon at x 40 with size 20 lands 20 pixels in and 10
    // wide. The tint is white with the text's alpha: icons keep their colours but fade along.
    const float k = drawnRect_.width / static_cast<float>(drawn->width);
    for (const TextLabel::Icon& icon : drawn->icons)
        UIRichText::iconPainter(
            *ctx.renderer, icon.name,
            {drawnRect_.x + icon.x * k, drawnRect_.y + icon.y * k, icon.size * k, icon.size * k},
            {1, 1, 1, c.a});
}

// The face from SetFace and the shared language are not listed; code sets them.
void UIText::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v.Field("text", text);
    v.Field("role", role);
    v.Field("fontSize", fontSize);
    v.Field("autoSize", autoSize);
    v.Field("minSize", minSize);
    v.Field("maxSize", maxSize);
    v.Field("shrinkToFit", shrinkToFit);
    v.Field("wrap", wrap);
    v.Field("hAlign", hAlign);
    v.Field("vAlign", vAlign);
    v.Field("lineSpacing", lineSpacing);
}

// StyleFor reads both values on each call, so a change shows at the next draw.
void UIOutline::Fields(FieldVisitor& v) {
    v.Field("effectColor", effectColor);
    v.Field("width", width);
}

void UIShadow::Fields(FieldVisitor& v) {
    v.Field("effectColor", effectColor);
    v.Field("distance", distance);
}

}  // namespace lark
