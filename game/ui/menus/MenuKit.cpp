/*
 * Turns one set of colours and sizes into the pieces of the menu screens: it reads the set from
 * JSON, paints icons, fills labels from the text table and assembles cards, buttons, star rows and
 * badges as scene objects. Each piece starts from Node, which adds a stretched rectangle to a
 * parent; Card puts an outlined image on it, and the rectangular buttons add their component to a
 * Card. A kit keeps its own copy of the style, so later changes to the shared one do not reach it.
 */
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
#include "game/ui/UILocLabelText.h"
#include "game/ui/menus/MenuPlacement.h"
#include "game/ui/widgets/IconPainter.h"
#include "game/ui/widgets/Widgets.h"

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

// Starts from the defaults and overwrites only what the file names, so a file with just "paper"
// changes one colour. The result is a separate value; Current() stays as it is until someone
// assigns to it.
MenuStyle MenuStyle::Load(const std::string& _assetRoot) {
    MenuStyle s;
    const std::filesystem::path file = std::filesystem::path(_assetRoot) / MenuStyleFile;
    std::error_code ec;
    // Given an error code, exists does not throw: a path that cannot be examined counts as absent
    // and gives the defaults. Errors from reading the file do reach the caller.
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
    ReadColor(j, "rarityCommon", s.rarity[0]);
    ReadColor(j, "rarityRare", s.rarity[1]);
    ReadColor(j, "rarityEpic", s.rarity[2]);
    ReadColor(j, "rarityInkCommon", s.rarityInk[0]);
    ReadColor(j, "rarityInkRare", s.rarityInk[1]);
    ReadColor(j, "rarityInkEpic", s.rarityInk[2]);
    ReadFloat(j, "outline", s.outline);
    ReadFloat(j, "corner", s.corner);
    ReadFloat(j, "buttonHeight", s.buttonHeight);
    ReadFloat(j, "smallButton", s.smallButton);
    ReadFloat(j, "titleSize", s.titleSize);
    ReadFloat(j, "bodySize", s.bodySize);
    ReadFloat(j, "panelFade", s.panelFade);
    return s;
}

// Made on first use with the built-in defaults and handed out by reference, so an assignment is
// seen by whoever asks next. Pieces already built hold copied colours and do not change.
MenuStyle& MenuStyle::Current() {
    static MenuStyle style;
    return style;
}

// --- icons ---------------------------------------------------------------------------------------

namespace {

// Multiplies channel by channel and fades the opacity once more by _alpha: an opaque colour under
// a tint of alpha 0.5 and an _alpha of 0.5 ends at 0.25.
Color Fade(Color _c, float _alpha, Color _tint) {
    return {_c.r * _tint.r, _c.g * _tint.g, _c.b * _tint.b, _c.a * _tint.a * _alpha};
}

// In the order of MenuIconKind.
constexpr IconShape kMenuShapes[] = {
    IconShape::Star,      IconShape::Coin,       IconShape::Hint, IconShape::Lock,   IconShape::Gear,
    IconShape::ArrowLeft, IconShape::ArrowRight, IconShape::Play, IconShape::Home,   IconShape::Sound,
    IconShape::Music,     IconShape::Globe,      IconShape::Plus, IconShape::Pencil, IconShape::Calendar,
    IconShape::Puzzle,    IconShape::Wheel,      IconShape::Gift, IconShape::Bolt,   IconShape::Book,
    IconShape::Close};
// Close has to stay the last kind, since its value plus one is taken as the table's length. This
// catches a kind added without a shape, but not two shapes swapped, which would draw the wrong
// icon.
static_assert(std::size(kMenuShapes) == static_cast<size_t>(MenuIconKind::Close) + 1);

}  // namespace

void MenuIcon::Draw(const lark::UIDrawContext& _ctx) {
    if (!_ctx.renderer) return;
    const auto k = static_cast<size_t>(kind);
    // The kind can come in through Fields, so it is checked before it indexes the table; a
    // negative number becomes a huge size_t and is turned away too.
    if (k >= std::size(kMenuShapes)) return;
    IconPaint paint;
    paint.fill = Fade(EffectiveColor(), _ctx.alpha, _ctx.tint);
    paint.ink = Fade(outlineColor, _ctx.alpha, _ctx.tint);
    // The outline follows the smaller scale, so stretching an icon one way does not thicken it. A
    // width of 6 at scale 0.5 by 0.4 gives 2.4; at 0.1 the floor gives 1 in place of 0.6.
    paint.outlineWidth = std::max(1.0f, outlineWidth * std::min(_ctx.scale.x, _ctx.scale.y));
    paint.alpha = _ctx.alpha;
    paint.crossed = crossed;
    PaintIcon(*_ctx.renderer, kMenuShapes[k], _ctx.screenRect, paint);
}

void MenuIcon::Fields(lark::FieldVisitor& _v) {
    Graphic::Fields(_v);
    _v.Field("kind", kind);
    _v.Field("outlineColor", outlineColor);
    _v.Field("outlineWidth", outlineWidth);
    _v.Field("crossed", crossed);
}

// The painter is a static of UIRichText, so one call serves all rich labels and a second call
// replaces the first. Colours are copied into the closure: _style may go away afterwards, and a
// changed style needs a new call.
void InstallMenuIconPainter(const MenuStyle& _style) {
    struct Named {
        std::string_view name;
        IconShape shape;
        Color color;
    };
    const std::vector<Named> icons = {
        {"star", IconShape::Star, _style.star},     {"coin", IconShape::Coin, _style.coin},
        {"hint", IconShape::Hint, _style.hint},     {"lock", IconShape::Lock, _style.lock},
        {"pencil", IconShape::Pencil, _style.coin}, {"play", IconShape::Play, _style.primary},
        {"gift", IconShape::Gift, _style.badge},    {"wheel", IconShape::Wheel, _style.coin},
        {"book", IconShape::Book, _style.secondary}};
    const Color ink = _style.ink;
    lark::UIRichText::iconPainter = [icons, ink](lark::Renderer& _g, std::string_view _name, const Rect& _box,
                                                 Color _tint) {
        for (const Named& n : icons)
            if (n.name == _name) {
                IconPaint paint;
                // Only the opacity of the text's tint is used: the icon keeps its own colour but
                // fades together with the words around it.
                paint.fill = {n.color.r, n.color.g, n.color.b, n.color.a * _tint.a};
                paint.ink = {ink.r, ink.g, ink.b, ink.a * _tint.a};
                paint.outlineWidth = std::max(1.0f, _box.height * 0.06f);  // in proportion to the line
                paint.alpha = _tint.a;
                PaintIcon(_g, n.shape, _box, paint);
                return;
            }
    };
}

// --- localised labels ------------------------------------------------------------------------------

int LocRowForKey(std::string_view _key) {
    // The labels take over a result only when it is above 0, so a lookup made without a manager
    // cannot wipe a row number they already hold.
    return LocManager::instance ? LocManager::instance->RowOfKey(_key) : 0;
}

void ApplyTextLanguage() {
    ApplyLanguageFace(LocManager::instance ? LocManager::instance->currentLanguage : DefaultLocLanguage);
}

// Keeps the key even when the table does not know it: the row number stays as it was, and Awake
// looks the key up again. Refresh comes last so that it works with the new number.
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

// The key and row number may have come in through Fields, and the number may no longer match the
// table. The key is therefore looked up before OnCreate; without a match the stored number stays.
void MenuLocText::Awake() {
    if (int row = LocRowForKey(key); row > 0) csvLineNo = row;
    OnCreate();
}

void MenuLocText::SetTextContent(const std::string& _text) {
    if (auto* t = Text()) t->SetText(forceUpperCase ? LocUpperCase(_text) : _text);
}

// Remember comes before Apply so that it reads the text ahead of this override; the other way
// round it would read the overridden look.
void MenuLocText::OverrideFont(const FontOverrideScriptable* _override) {
    lark::UIText* t = Text();
    if (!t) return;
    look_.Remember(*t);
    look_.Apply(*t, _override, false);
}

void MenuLocText::Fields(lark::FieldVisitor& _v) {
    _v.Field("key", key);
    _v.Field("csvLineNo", csvLineNo);
    _v.Field("forceUpperCase", forceUpperCase);
}

// --- rectangles and pieces ------------------------------------------------------------------------

void PlaceRect(lark::RectTransform& _r, Vec2 _anchorMin, Vec2 _anchorMax, Vec2 _position, Vec2 _size,
               Vec2 _pivot) {
    // The size is added to the span between the anchors. With both anchors on one point it is the
    // plain size; with anchors at 0 and 1 in a parent 1080 wide, -48 gives a width of 1032.
    _r.anchorMin = _anchorMin;
    _r.anchorMax = _anchorMax;
    _r.pivot = _pivot;
    _r.anchoredPosition = _position;
    _r.sizeDelta = _size;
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

namespace {
// Text may shrink to 40% of the wanted size, but not below 14: a title of 84 can go down to 33.6,
// while one of 30 stops at 14 because 40% would be 12.
void StyleLabel(lark::UIText* t, const std::string& _text, lark::FontRole _role, float _size, Color _color) {
    t->text = _text;
    t->role = _role;
    t->fontSize = _size;
    t->autoSize = true;
    t->maxSize = _size;
    t->minSize = std::max(14.0f, _size * 0.4f);
    t->wrap = true;
    t->color = _color;
}
}  // namespace

UILocLabelTextMesh* MenuKit::RichLabel(lark::GameObject* _parent, const std::string& _name,
                                       const std::string& _key, lark::FontRole _role, float _size,
                                       Color _color) {
    lark::GameObject* o = Node(_parent, _name);
    StyleLabel(o->AddComponent<lark::UIRichText>(), "", _role, _size, _color);
    auto* l = o->AddComponent<UILocLabelTextMesh>();
    l->row = _key;
    return l;
}

lark::UIText* MenuKit::Label(lark::GameObject* _parent, const std::string& _name, const std::string& _text,
                             lark::FontRole _role, float _size, Color _color) {
    lark::GameObject* o = Node(_parent, _name);
    auto* t = o->AddComponent<lark::UIText>();
    StyleLabel(t, _text, _role, _size, _color);
    return t;
}

// MenuLocText has to sit on the same object as the text, because it finds its target with
// GetComponent. SetKey follows once both exist, so the row is shown straight away.
MenuLocText* MenuKit::LocLabel(lark::GameObject* _parent, const std::string& _name, const std::string& _key,
                               lark::FontRole _role, float _size, Color _color) {
    lark::UIText* t = Label(_parent, _name, "", _role, _size, _color);
    auto* l = t->gameObject()->AddComponent<MenuLocText>();
    l->SetKey(_key);
    return l;
}

namespace {
// The common body of the card buttons. A press darkens the card to 80% and moves it 8 down;
// disabling leaves it at 45% opacity.
template <class B>
B* CardButton(MenuKit& _k, lark::GameObject* _parent, const std::string& _name, Color _fill) {
    auto* b = _k.Card(_parent, _name, _fill)->AddComponent<B>();
    b->pressedTint = {0.8f, 0.8f, 0.8f, 1};
    b->pressedOffset = {0, 8};
    b->disabledTint = {1, 1, 1, 0.45f};
    return b;
}
}  // namespace

// The press animation's end calls Click, so an action belongs on the click and not on
// onAnimFinish. The closure's bare pointer holds because the button itself owns the event that
// stores it.
SuperButton* MenuKit::AnimatedButton(lark::GameObject* _parent, const std::string& _name, Color _fill) {
    auto* b = CardButton<SuperButton>(*this, _parent, _name, _fill);
    b->disableType = SuperButton::DisableTypes::None;  // the card's disabled tint shows it
    // The button's action (its listeners, the tap count) runs when the press animation ends.
    b->onAnimFinish.AddListener([b] { b->Click(); });
    return b;
}

ButtonWithCooldown* MenuKit::AdvertButton(lark::GameObject* _parent, const std::string& _name, Color _fill) {
    return CardButton<ButtonWithCooldown>(*this, _parent, _name, _fill);
}

lark::UIButton* MenuKit::Button(lark::GameObject* _parent, const std::string& _name, Color _fill,
                                const std::string& _captionKey, float _captionSize) {
    auto* b = CardButton<lark::UIButton>(*this, _parent, _name, _fill);
    lark::GameObject* o = b->gameObject();
    if (!_captionKey.empty()) {
        MenuLocText* cap = LocLabel(o, "Caption", _captionKey, lark::FontRole::Display,
                                    _captionSize > 0 ? _captionSize : style_.bodySize, style_.buttonText);
        cap->GetComponent<lark::RectTransform>()->Stretch(24, 12, 24, 12);
        cap->gameObject()->AddComponent<lark::UIOutline>()->width = 4;
    }
    return b;
}

// Builds its own disc, as a Card is a rounded rectangle. MenuIcon does not take taps, so they land
// on the disc. The inset of 28 leaves the icon 94 on a button of 150.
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

// Each fill is a child of its empty star, so it follows that star's place and size, and hiding a
// fill uncovers the empty one. A count of 0 gives an empty list.
std::vector<lark::GameObject*> MenuKit::StarRow(lark::GameObject* _row, int _count, float _margin) {
    using namespace menu_placement;
    std::vector<lark::GameObject*> fills;
    for (int i = 0; i < _count; ++i) {
        MenuIcon* empty = Icon(_row, "Star" + std::to_string(i + 1), MenuIconKind::Star, style_.starEmpty);
        const float n = static_cast<float>(_count);
        // Each star takes an equal share of the width: of three, the second spans 1/3 to 2/3, less
        // the margin on every side.
        Put(empty->gameObject(), Band({i / n, 0}, {(i + 1) / n, 1}, _margin));
        fills.push_back(Icon(empty->gameObject(), "Fill", MenuIconKind::Star, style_.star)->gameObject());
    }
    return fills;
}

lark::GameObject* MenuKit::LockedCover(lark::GameObject* _parent, float _alpha, lark::Vec2 _padlockMin,
                                       lark::Vec2 _padlockMax) {
    using namespace menu_placement;
    lark::GameObject* locked = Card(_parent, "Locked", {0.35f, 0.35f, 0.38f, _alpha});
    // The cover lies over the whole parent; as a tap target it would swallow the taps meant for
    // what is under it.
    locked->GetComponent<lark::UIImage>()->raycastTarget = false;
    Put(Icon(locked, "Padlock", MenuIconKind::Lock, style_.lock)->gameObject(),
        Band(_padlockMin, _padlockMax));
    return locked;
}

// Anchor and pivot are both the top-left corner and y runs down, so the negative offset moves the
// disc up and out: size 96 with offset 20 reaches 20 beyond the corner and 76 inside.
lark::UIText* MenuKit::NumberBadge(lark::GameObject* _parent, float _size, float _offset, float _fontSize) {
    using namespace menu_placement;
    lark::GameObject* number = Node(_parent, "Number");
    Put(number, At({0, 0}, {-_offset, -_offset}, {_size, _size}));
    auto* disc = number->AddComponent<lark::UIImage>();
    disc->shape = lark::ImageShape::Circle;
    disc->color = style_.secondary;
    disc->outlineWidth = style_.outline;
    disc->outlineColor = style_.ink;
    disc->raycastTarget = false;
    lark::UIText* text = Label(number, "Text", "1", lark::FontRole::Display, _fontSize, style_.buttonText);
    const float inset = _size / 12;
    Put(text->gameObject(), Inset(inset, inset, inset, inset));
    text->gameObject()->AddComponent<lark::UIOutline>()->width = _fontSize / 16;
    return text;
}

lark::GameObject* MenuKit::Badge(lark::GameObject* _parent, const std::string& _name) {
    lark::GameObject* o = Node(_parent, _name);
    // Inside its button's corner, so it never covers a neighbour; wide enough for "Nouveau !".
    PlaceRect(*o->GetComponent<lark::RectTransform>(), {1, 0}, {1, 0}, {-12, 12}, {200, 72}, {1, 0});
    auto* img = o->AddComponent<lark::UIImage>();
    img->shape = lark::ImageShape::RoundedRect;
    // Half the height of 72, which makes both ends full half circles.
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
