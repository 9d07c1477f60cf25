#include "game/ui/menus/MenuKit.h"

#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sketch.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "game/loc/LocManager.h"

namespace Larkmoor {

using lark::Color;
using lark::Rect;
using lark::Vec2;

// --- style ---------------------------------------------------------------------------------------

namespace {

void ReadColor(const lark::JsonValue& _j, const char* _key, Color& _c) {
    if (auto v = _j.Find(_key)) _c = lark::JsonColor(*v);
}

void ReadFloat(const lark::JsonValue& _j, const char* _key, float& _f) {
    _f = _j.Float(_key, _f);
}

}  // namespace

MenuStyle MenuStyle::Load(const std::string& _assetRoot) {
    MenuStyle s;
    const std::filesystem::path file = std::filesystem::path(_assetRoot) / MenuStyleFile;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return s;
    const lark::JsonDocument doc = lark::JsonDocument::Read(file, MenuStyleFile);
    const lark::JsonValue j = doc.Root().ExpectObject();
    ReadColor(j, "paper", s.paper);
    ReadColor(j, "paperDark", s.paperDark);
    ReadColor(j, "ink", s.ink);
    ReadColor(j, "card", s.card);
    ReadColor(j, "primary", s.primary);
    ReadColor(j, "secondary", s.secondary);
    ReadColor(j, "neutral", s.neutral);
    ReadColor(j, "buttonText", s.buttonText);
    ReadColor(j, "star", s.star);
    ReadColor(j, "starEmpty", s.starEmpty);
    ReadColor(j, "coin", s.coin);
    ReadColor(j, "hint", s.hint);
    ReadColor(j, "lock", s.lock);
    ReadColor(j, "badge", s.badge);
    ReadColor(j, "comingSoon", s.comingSoon);
    ReadFloat(j, "outline", s.outline);
    ReadFloat(j, "corner", s.corner);
    ReadFloat(j, "buttonHeight", s.buttonHeight);
    ReadFloat(j, "smallButton", s.smallButton);
    ReadFloat(j, "titleSize", s.titleSize);
    ReadFloat(j, "bodySize", s.bodySize);
    ReadFloat(j, "panelFade", s.panelFade);
    return s;
}

MenuStyle& MenuStyle::Current() {
    static MenuStyle style;
    return style;
}

// --- icons ---------------------------------------------------------------------------------------

namespace {

Color Fade(Color _c, float _alpha, Color _tint) {
    return {_c.r * _tint.r, _c.g * _tint.g, _c.b * _tint.b, _c.a * _tint.a * _alpha};
}

void Poly(lark::Renderer& _g, const std::vector<Vec2>& _pts, Color _fill, Color _line, float _width) {
    _g.FillPolygon(_pts, _fill);
    if (_width > 0) {
        lark::LineStyle ls;
        ls.width = _width;
        ls.colors = lark::Gradient(_line);
        ls.closed = true;
        _g.DrawPolyline(_pts, ls);
    }
}

void Stroke(lark::Renderer& _g, const std::vector<Vec2>& _pts, Color _line, float _width,
            bool _closed = false) {
    lark::LineStyle ls;
    ls.width = _width;
    ls.colors = lark::Gradient(_line);
    ls.closed = _closed;
    _g.DrawPolyline(_pts, ls);
}

std::vector<Vec2> StarPoints(Vec2 _c, float _r) {
    std::vector<Vec2> p;
    for (int i = 0; i < 10; ++i) {
        float a = -lark::kPi / 2 + i * lark::kPi / 5;
        float r = (i % 2 == 0) ? _r : _r * 0.45f;
        p.push_back({_c.x + std::cos(a) * r, _c.y + std::sin(a) * r});
    }
    return p;
}

}  // namespace

void MenuIcon::Draw(const lark::UIDrawContext& _ctx) {
    if (!_ctx.renderer) return;
    lark::Renderer& g = *_ctx.renderer;
    const Rect r = _ctx.screenRect;
    const float s = std::min(r.width, r.height);
    if (s <= 1) return;
    const Vec2 c = r.center();
    const Color fill = Fade(EffectiveColor(), _ctx.alpha, _ctx.tint);
    const Color line = Fade(outlineColor, _ctx.alpha, _ctx.tint);
    const float w = std::max(1.0f, outlineWidth * std::min(_ctx.scale.x, _ctx.scale.y));
    const float h = s * 0.5f;
    auto at = [&](float _x, float _y) { return Vec2{c.x + _x * h, c.y + _y * h}; };
    switch (kind) {
        case MenuIconKind::Star:
            Poly(g, StarPoints(c, h * 0.95f), fill, line, w);
            break;
        case MenuIconKind::Coin:
            g.FillCircle(c, h * 0.92f, fill);
            g.DrawCircle(c, h * 0.92f, w, line);
            g.DrawCircle(c, h * 0.6f, w * 0.7f,
                         Fade(lark::OutlineFor(EffectiveColor(), 0.25f), _ctx.alpha, _ctx.tint));
            break;
        case MenuIconKind::Hint: {  // a light bulb
            g.FillCircle(at(0, -0.2f), h * 0.6f, fill);
            g.DrawCircle(at(0, -0.2f), h * 0.6f, w, line);
            Rect base{c.x - h * 0.3f, c.y + h * 0.38f, h * 0.6f, h * 0.45f};
            g.FillRect(base, line, h * 0.1f);
            break;
        }
        case MenuIconKind::Lock: {
            Rect body{c.x - h * 0.75f, c.y - h * 0.1f, h * 1.5f, h * 1.0f};
            std::vector<Vec2> shackle;
            for (int i = 0; i <= 12; ++i) {
                float a = lark::kPi + i * lark::kPi / 12;
                shackle.push_back(at(std::cos(a) * 0.45f, -0.1f + std::sin(a) * 0.6f));
            }
            Stroke(g, shackle, line, w * 2.2f);
            g.FillRect(body, fill, h * 0.2f);
            g.DrawRect(body, w, line, h * 0.2f);
            g.FillCircle(at(0, 0.35f), h * 0.14f, line);
            break;
        }
        case MenuIconKind::Gear: {
            std::vector<Vec2> p;
            for (int i = 0; i < 32; ++i) {
                float a = i * lark::kPi / 16;
                float rr = (i / 2) % 2 == 0 ? 0.95f : 0.7f;
                p.push_back(at(std::cos(a) * rr, std::sin(a) * rr));
            }
            Poly(g, p, fill, line, w);
            g.FillCircle(c, h * 0.3f, line);
            break;
        }
        case MenuIconKind::ArrowLeft:
        case MenuIconKind::ArrowRight: {
            float d = kind == MenuIconKind::ArrowLeft ? -1.0f : 1.0f;
            std::vector<Vec2> p{at(-0.35f * d, -0.7f), at(0.55f * d, 0), at(-0.35f * d, 0.7f)};
            Stroke(g, p, fill, w * 3.2f);
            break;
        }
        case MenuIconKind::Play: {
            std::vector<Vec2> p{at(-0.45f, -0.75f), at(0.75f, 0), at(-0.45f, 0.75f)};
            Poly(g, p, fill, line, w);
            break;
        }
        case MenuIconKind::Home: {
            std::vector<Vec2> p{at(0, -0.85f),   at(0.85f, -0.05f), at(0.6f, -0.05f),  at(0.6f, 0.8f),
                                at(-0.6f, 0.8f), at(-0.6f, -0.05f), at(-0.85f, -0.05f)};
            Poly(g, p, fill, line, w);
            break;
        }
        case MenuIconKind::Sound: {
            std::vector<Vec2> p{at(-0.8f, -0.3f), at(-0.4f, -0.3f), at(0.15f, -0.8f),
                                at(0.15f, 0.8f),  at(-0.4f, 0.3f),  at(-0.8f, 0.3f)};
            Poly(g, p, fill, line, w);
            std::vector<Vec2> wave;
            for (int i = 0; i <= 8; ++i) {
                float a = -0.9f + i * 0.225f;
                wave.push_back(at(0.2f + std::cos(a) * 0.55f, std::sin(a) * 0.55f));
            }
            Stroke(g, wave, line, w * 1.2f);
            break;
        }
        case MenuIconKind::Music: {
            g.FillCircle(at(-0.4f, 0.55f), h * 0.28f, fill);
            g.DrawCircle(at(-0.4f, 0.55f), h * 0.28f, w, line);
            g.FillCircle(at(0.5f, 0.4f), h * 0.28f, fill);
            g.DrawCircle(at(0.5f, 0.4f), h * 0.28f, w, line);
            Stroke(g, {at(-0.14f, 0.55f), at(-0.14f, -0.7f), at(0.76f, -0.85f), at(0.76f, 0.4f)}, line,
                   w * 1.6f);
            break;
        }
        case MenuIconKind::Globe:
            g.FillCircle(c, h * 0.9f, fill);
            g.DrawCircle(c, h * 0.9f, w, line);
            g.DrawEllipse(c, {h * 0.4f, h * 0.9f}, 0, w * 0.8f, line);
            g.DrawLine(at(-0.9f, 0), at(0.9f, 0), w * 0.8f, line);
            break;
        case MenuIconKind::Close:
            g.DrawLine(at(-0.6f, -0.6f), at(0.6f, 0.6f), w * 3, fill);
            g.DrawLine(at(-0.6f, 0.6f), at(0.6f, -0.6f), w * 3, fill);
            break;
        case MenuIconKind::Plus:
            g.DrawLine(at(-0.7f, 0), at(0.7f, 0), w * 3, fill);
            g.DrawLine(at(0, -0.7f), at(0, 0.7f), w * 3, fill);
            break;
        case MenuIconKind::Pencil: {
            std::vector<Vec2> p{at(-0.85f, 0.85f), at(-0.65f, 0.3f), at(0.45f, -0.8f), at(0.8f, -0.45f),
                                at(-0.3f, 0.65f)};
            Poly(g, p, fill, line, w);
            break;
        }
        case MenuIconKind::Calendar: {
            Rect b{c.x - h * 0.8f, c.y - h * 0.65f, h * 1.6f, h * 1.45f};
            g.FillRect(b, fill, h * 0.15f);
            g.DrawRect(b, w, line, h * 0.15f);
            g.FillRect({b.x, b.y, b.width, h * 0.4f}, line, h * 0.1f);
            g.FillCircle(at(0, 0.35f), h * 0.2f, line);
            break;
        }
        case MenuIconKind::Puzzle: {
            Rect b{c.x - h * 0.65f, c.y - h * 0.5f, h * 1.3f, h * 1.3f};
            g.FillRect(b, fill, h * 0.1f);
            g.DrawRect(b, w, line, h * 0.1f);
            g.FillCircle(at(0, -0.55f), h * 0.25f, fill);
            g.DrawCircle(at(0, -0.55f), h * 0.25f, w, line);
            break;
        }
        case MenuIconKind::Wheel:
            g.FillCircle(c, h * 0.9f, fill);
            g.DrawCircle(c, h * 0.9f, w, line);
            for (int i = 0; i < 4; ++i) {
                float a = i * lark::kPi / 4;
                g.DrawLine(at(std::cos(a) * 0.9f, std::sin(a) * 0.9f),
                           at(-std::cos(a) * 0.9f, -std::sin(a) * 0.9f), w * 0.7f, line);
            }
            break;
        case MenuIconKind::Gift: {
            Rect b{c.x - h * 0.8f, c.y - h * 0.35f, h * 1.6f, h * 1.15f};
            g.FillRect(b, fill, h * 0.1f);
            g.DrawRect(b, w, line, h * 0.1f);
            g.DrawLine(at(0, -0.35f), at(0, 0.8f), w * 1.5f, line);
            g.DrawLine(at(-0.8f, 0.1f), at(0.8f, 0.1f), w * 1.5f, line);
            g.DrawCircle(at(-0.25f, -0.55f), h * 0.2f, w, line);
            g.DrawCircle(at(0.25f, -0.55f), h * 0.2f, w, line);
            break;
        }
        case MenuIconKind::Bolt: {
            std::vector<Vec2> p{at(0.15f, -0.9f), at(-0.55f, 0.1f),  at(-0.05f, 0.1f),
                                at(-0.2f, 0.9f),  at(0.55f, -0.15f), at(0.05f, -0.15f)};
            Poly(g, p, fill, line, w);
            break;
        }
        case MenuIconKind::Book: {
            Rect b{c.x - h * 0.7f, c.y - h * 0.85f, h * 1.4f, h * 1.7f};
            g.FillRect(b, fill, h * 0.12f);
            g.DrawRect(b, w, line, h * 0.12f);
            g.DrawLine(at(-0.45f, -0.85f), at(-0.45f, 0.85f), w, line);
            break;
        }
    }
    if (crossed)
        g.DrawLine(at(-0.85f, 0.85f), at(0.85f, -0.85f), w * 2.2f,
                   Fade(Color{0.85f, 0.2f, 0.2f, 1}, _ctx.alpha, _ctx.tint));
}

void MenuIcon::Fields(lark::FieldVisitor& _v) {
    Graphic::Fields(_v);
    _v.Field("kind", kind);
    _v.Field("outlineColor", outlineColor);
    _v.Field("outlineWidth", outlineWidth);
    _v.Field("crossed", crossed);
}

// --- localised labels ------------------------------------------------------------------------------

int LocRowForKey(std::string_view _key) {
    return LocManager::instance ? LocManager::instance->RowOfKey(_key) : 0;
}

std::string LocText(std::string_view _key) {
    const int row = LocRowForKey(_key);
    std::string text;
    if (row > 0 && LocManager::instance->Get(row, text) && !text.empty()) return text;
    return std::string(_key);
}

void ApplyTextLanguage() {
    const LocManager* m = LocManager::instance;
    lark::TextLanguage t = lark::TextLanguage::Latin;
    if (m) switch (m->currentLanguage) {
            case LocLanguages::Chinese_Simplified:
                t = lark::TextLanguage::ChineseSimplified;
                break;
            case LocLanguages::Chinese_Traditional:
                t = lark::TextLanguage::ChineseTraditional;
                break;
            case LocLanguages::Japanese:
                t = lark::TextLanguage::Japanese;
                break;
            case LocLanguages::Korean:
                t = lark::TextLanguage::Korean;
                break;
            case LocLanguages::Thai:
                t = lark::TextLanguage::Thai;
                break;
            case LocLanguages::Arabic:
                t = lark::TextLanguage::Arabic;
                break;
            default:
                break;
        }
    lark::UIText::SetLanguage(t);
}

void MenuLocText::SetKey(std::string_view _key) {
    key = std::string(_key);
    if (int row = LocRowForKey(key); row > 0) csvLineNo = row;
    Refresh();
}

void MenuLocText::SetSubstitutes(std::vector<std::string> _values) {
    std::vector<std::optional<std::string>> subs(_values.begin(), _values.end());
    SetSubstituteStrings(std::move(subs), true);
}

lark::UIText* MenuLocText::Text() const {
    return GetComponent<lark::UIText>();
}

void MenuLocText::Awake() {
    if (int row = LocRowForKey(key); row > 0) csvLineNo = row;
    OnCreate();
}

void MenuLocText::SetTextContent(const std::string& _text) {
    if (auto* t = Text()) t->SetText(_text);
}

void MenuLocText::Fields(lark::FieldVisitor& _v) {
    _v.Field("key", key);
    _v.Field("csvLineNo", csvLineNo);
}

// --- rectangles and pieces ------------------------------------------------------------------------

void PlaceRect(lark::RectTransform& _r, Vec2 _anchorMin, Vec2 _anchorMax, Vec2 _position, Vec2 _size,
               Vec2 _pivot) {
    _r.anchorMin = _anchorMin;
    _r.anchorMax = _anchorMax;
    _r.pivot = _pivot;
    _r.anchoredPosition = _position;
    _r.sizeDelta = _size;
}

void StretchRect(lark::RectTransform& _r, float _left, float _top, float _right, float _bottom) {
    _r.Stretch(_left, _top, _right, _bottom);
}

lark::GameObject* MenuKit::Node(lark::GameObject* _parent, const std::string& _name) {
    lark::GameObject* o = scene_.CreateObject(_name, _parent);
    o->AddComponent<lark::RectTransform>()->Stretch();
    return o;
}

lark::GameObject* MenuKit::Card(lark::GameObject* _parent, const std::string& _name, Color _fill,
                                float _corner) {
    lark::GameObject* o = Node(_parent, _name);
    auto* img = o->AddComponent<lark::UIImage>();
    img->shape = lark::ImageShape::RoundedRect;
    img->cornerRadius = _corner < 0 ? style_.corner : _corner;
    img->outlineWidth = style_.outline;
    img->outlineColor = style_.ink;
    img->color = _fill;
    return o;
}

lark::UIText* MenuKit::Label(lark::GameObject* _parent, const std::string& _name, const std::string& _text,
                             lark::FontRole _role, float _size, Color _color) {
    lark::GameObject* o = Node(_parent, _name);
    auto* t = o->AddComponent<lark::UIText>();
    t->text = _text;
    t->role = _role;
    t->fontSize = _size;
    t->autoSize = true;
    t->maxSize = _size;
    t->minSize = std::max(14.0f, _size * 0.4f);
    t->wrap = true;
    t->color = _color;
    return t;
}

MenuLocText* MenuKit::LocLabel(lark::GameObject* _parent, const std::string& _name, const std::string& _key,
                               lark::FontRole _role, float _size, Color _color) {
    lark::UIText* t = Label(_parent, _name, "", _role, _size, _color);
    auto* l = t->gameObject()->AddComponent<MenuLocText>();
    l->SetKey(_key);
    return l;
}

lark::UIButton* MenuKit::Button(lark::GameObject* _parent, const std::string& _name, Color _fill,
                                const std::string& _captionKey, float _captionSize) {
    lark::GameObject* o = Card(_parent, _name, _fill);
    auto* b = o->AddComponent<lark::UIButton>();
    b->pressedTint = {0.8f, 0.8f, 0.8f, 1};
    b->pressedOffset = {0, 8};
    b->disabledTint = {1, 1, 1, 0.45f};
    if (!_captionKey.empty()) {
        MenuLocText* cap = LocLabel(o, "Caption", _captionKey, lark::FontRole::Display,
                                    _captionSize > 0 ? _captionSize : style_.bodySize, style_.buttonText);
        cap->GetComponent<lark::RectTransform>()->Stretch(24, 12, 24, 12);
        cap->gameObject()->AddComponent<lark::UIOutline>()->width = 4;
    }
    return b;
}

lark::UIButton* MenuKit::IconButton(lark::GameObject* _parent, const std::string& _name, MenuIconKind _icon,
                                    Color _fill) {
    lark::GameObject* o = Node(_parent, _name);
    auto* img = o->AddComponent<lark::UIImage>();
    img->shape = lark::ImageShape::Circle;
    img->outlineWidth = style_.outline;
    img->outlineColor = style_.ink;
    img->color = _fill;
    auto* b = o->AddComponent<lark::UIButton>();
    b->pressedTint = {0.8f, 0.8f, 0.8f, 1};
    b->pressedOffset = {0, 8};
    MenuIcon* icon = Icon(o, "Icon", _icon, style_.card);
    icon->GetComponent<lark::RectTransform>()->Stretch(28, 28, 28, 28);
    return b;
}

MenuIcon* MenuKit::Icon(lark::GameObject* _parent, const std::string& _name, MenuIconKind _kind,
                        Color _color) {
    lark::GameObject* o = Node(_parent, _name);
    auto* i = o->AddComponent<MenuIcon>();
    i->kind = _kind;
    i->color = _color;
    i->outlineColor = style_.ink;
    return i;
}

lark::GameObject* MenuKit::Badge(lark::GameObject* _parent, const std::string& _name) {
    lark::GameObject* o = Node(_parent, _name);
    PlaceRect(*o->GetComponent<lark::RectTransform>(), {1, 0}, {1, 0}, {-10, 10}, {150, 72}, {0.5f, 0.5f});
    auto* img = o->AddComponent<lark::UIImage>();
    img->shape = lark::ImageShape::RoundedRect;
    img->cornerRadius = 36;
    img->outlineWidth = style_.outline * 0.75f;
    img->outlineColor = style_.ink;
    img->color = style_.badge;
    img->raycastTarget = false;
    MenuLocText* t = LocLabel(o, "Text", "New", lark::FontRole::Display, 40, style_.buttonText);
    t->GetComponent<lark::RectTransform>()->Stretch(12, 6, 12, 6);
    return o;
}

}  // namespace Larkmoor
