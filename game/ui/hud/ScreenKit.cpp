#include "game/ui/hud/ScreenKit.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "game/core/Game.h"
#include "game/drawing/DrawingManager.h"
#include "game/level/Player.h"
#include "game/loc/LocManager.h"
#include "game/ui/UILocLabelText.h"
#include "game/ui/panels/Panel.h"

namespace Larkmoor {

// --- ScreenLabel ---------------------------------------------------------------------------------

int LocRowOfKey(std::string_view _key) {
    return LocManager::instance ? LocManager::instance->RowOfKey(_key) : 0;
}

void ScreenLabel::ResolveKey() {
    if (key.empty()) return;
    const int row = LocRowOfKey(key);
    if (row <= 0) return;
    line = row;
    if (UILocLabelBase* shown = label()) shown->csvLineNo = row;
}

void ScreenLabel::SetKey(std::string_view _key) {
    key.assign(_key);
    ResolveKey();
    Refresh();
}

void ScreenLabel::SetSubstitutes(std::vector<std::string> _values) {
    std::vector<std::optional<std::string>> values;
    values.reserve(_values.size());
    for (auto& v : _values) values.emplace_back(std::move(v));
    SetSubstituteStrings(std::move(values), true);
}

lark::UIText* ScreenLabel::Text() const {
    return GetComponent<lark::UIText>();
}

void ScreenLabel::Awake() {
    ResolveKey();
    UILocLabelText::Awake();
}

void ScreenLabel::OnEnable() {
    ResolveKey();
    if (LocManager::instance) Refresh();
}

void ScreenLabel::Fields(lark::FieldVisitor& _v) {
    _v.Field("key", key);
    _v.Field("row", line);
}

void ApplyLabelLanguage() {
    if (const LocManager* manager = LocManager::instance) ApplyLanguageFace(manager->currentLanguage);
}

// --- ComingSoonNotice ----------------------------------------------------------------------------

void ComingSoonNotice::Show() {
    if (!notice) return;
    if (showIe_) StopRoutine(showIe_);
    if (!isActiveAndEnabled()) {
        lark::Log::Info("Coming soon");
        return;
    }
    showIe_ = StartRoutine(ShowCr());
}

bool ComingSoonNotice::Showing() const {
    return notice && notice->activeSelf();
}

lark::Routine ComingSoonNotice::ShowCr() {
    notice->SetActive(true);
    co_await lark::WaitForSeconds(showTime);
    notice->SetActive(false);
    showIe_ = {};
}

void ComingSoonNotice::OnDisable() {
    if (notice) notice->SetActive(false);
    showIe_ = {};
}

void ComingSoonNotice::Fields(lark::FieldVisitor& _v) {
    _v.Object("notice", notice);
    _v.Field("showTime", showTime);
}

void ScreenLinks::RemoveCurrentLevel() {
    if (removeCurrentLevel) {
        removeCurrentLevel();
        return;
    }
    if (DrawingManager::Inst) DrawingManager::Inst->DestroyLines();
    Player::ClearAllBlood();
    Game* game = Game::Inst;
    if (!game || !game->CurrentLevelSegment) return;
    if (lark::Scene* scene = game->CurrentLevelSegment->scene()) scene->Destroy(game->CurrentLevelSegment);
    game->CurrentLevelSegment = nullptr;
}

bool HasScreen(PanelID _id) {
    return PanelManager::Instance && PanelManager::Instance->GetPanel(_id);
}

bool SwitchOrComingSoon(PanelID _from, PanelID _to, ComingSoonNotice* _notice) {
    if (!HasScreen(_to)) {
        if (_notice) _notice->Show();
        return false;
    }
    PanelManager::Instance->SwitchToScreen(_from, _to);
    return true;
}

// --- animation presets ---------------------------------------------------------------------------

lark::AnimTrack ScreenTrack(const char* _target, lark::AnimProperty _p,
                            std::initializer_list<lark::AnimKey> _keys, lark::AnimEase _ease) {
    lark::AnimTrack t;
    t.target = _target;
    t.property = _p;
    t.ease = _ease;
    t.keys = _keys;
    return t;
}

namespace {

using P = lark::AnimProperty;
using E = lark::AnimEase;

lark::AnimState State(const char* _name, float _length, bool _loop = false) {
    lark::AnimState s;
    s.name = _name;
    s.clip.length = _length;
    s.clip.loop = _loop;
    return s;
}

void AddMarkerStates(lark::Animator& _a) {
    auto on = State("On", 0.15f);
    on.clip.tracks.push_back(ScreenTrack("", P::ColorA, {{0, 0.35f}, {0.15f, 1}}));
    on.clip.tracks.push_back(ScreenTrack("", P::Scale, {{0, 0.8f}, {0.15f, 1}}, E::BackOut));
    _a.AddState(on);
    auto off = State("Off", 0.2f);
    off.clip.tracks.push_back(ScreenTrack("", P::ColorA, {{0, 1}, {0.2f, 0.35f}}));
    off.clip.tracks.push_back(ScreenTrack("", P::Scale, {{0, 1}, {0.2f, 0.8f}}, E::EaseOut));
    _a.AddState(off);
}

// Tool and hint buttons animate their "Icon" child, so the button's own scale stays free for
// the eraser tutorial's pulse.
void AddToolStates(lark::Animator& _a) {
    auto pressed = State("PressedState", 0.12f);
    pressed.clip.tracks.push_back(ScreenTrack("Icon", P::Scale, {{0, 1}, {0.12f, 1.12f}}, E::EaseOut));
    pressed.clip.tracks.push_back(ScreenTrack("Ring", P::Active, {{0, 1}}, E::Step));
    _a.AddState(pressed);
    auto idle = State("OnIdle", 0.12f);
    idle.clip.tracks.push_back(ScreenTrack("Icon", P::Scale, {{0, 1.12f}, {0.12f, 1}}, E::EaseOut));
    idle.clip.tracks.push_back(ScreenTrack("Ring", P::Active, {{0, 0}}, E::Step));
    _a.AddState(idle);
}

void AddHintStates(lark::Animator& _a) {
    auto note = State("Notification", 0.9f, true);
    note.clip.tracks.push_back(
        ScreenTrack("Icon", P::Scale, {{0, 1}, {0.45f, 1.15f}, {0.9f, 1}}, E::EaseInOut));
    note.clip.tracks.push_back(ScreenTrack("Badge", P::Active, {{0, 1}}, E::Step));
    _a.AddState(note);
    auto idle = State("OnIdle", 0);
    idle.clip.tracks.push_back(ScreenTrack("Icon", P::Scale, {{0, 1}}));
    idle.clip.tracks.push_back(ScreenTrack("Badge", P::Active, {{0, 0}}, E::Step));
    _a.AddState(idle);
}

void AddStarStates(lark::Animator& _a) {
    auto hidden = State("Hidden", 0);
    hidden.clip.tracks.push_back(ScreenTrack("Fill", P::Active, {{0, 0}}, E::Step));
    _a.AddState(hidden);
    auto fill = State("Fill", 0.35f);
    fill.clip.tracks.push_back(ScreenTrack("Fill", P::Active, {{0, 1}}, E::Step));
    fill.clip.tracks.push_back(ScreenTrack("Fill", P::Scale, {{0, 0}, {0.35f, 1}}, E::BackOut));
    _a.AddState(fill);
    auto idle = State("Idle", 0);
    idle.clip.tracks.push_back(ScreenTrack("Fill", P::Active, {{0, 1}}, E::Step));
    idle.clip.tracks.push_back(ScreenTrack("Fill", P::Scale, {{0, 1}}));
    _a.AddState(idle);
}

void AddToggleStates(lark::Animator& _a) {
    auto on = State("On", 0.3f);
    on.clip.tracks.push_back(ScreenTrack("", P::GroupAlpha, {{0, 0}, {0.3f, 1}}, E::EaseOut));
    on.clip.tracks.push_back(ScreenTrack("", P::Scale, {{0, 0.6f}, {0.3f, 1}}, E::BackOut));
    _a.AddState(on);
    auto off = State("Off", 0.2f);
    off.clip.tracks.push_back(ScreenTrack("", P::GroupAlpha, {{0, 1}, {0.2f, 0}}, E::EaseIn));
    _a.AddState(off);
    auto idle = State("Idle", 0);
    idle.clip.tracks.push_back(ScreenTrack("", P::GroupAlpha, {{0, 1}}));
    idle.clip.tracks.push_back(ScreenTrack("", P::Scale, {{0, 1}}));
    _a.AddState(idle);
}

template <void (*Build)(lark::Animator&)>
void Guarded(lark::Animator& _a, const char* _probe) {
    if (!_a.HasState(_probe)) Build(_a);
}

}  // namespace

void EnsureScreenStates(lark::Animator* _anim) {
    if (!_anim || _anim->preset.empty()) return;
    const std::string& p = _anim->preset;
    if (p == "ScreenMarker") Guarded<AddMarkerStates>(*_anim, "Off");
    if (p == "ScreenTool") Guarded<AddToolStates>(*_anim, "PressedState");
    if (p == "ScreenHint") Guarded<AddHintStates>(*_anim, "Notification");
    if (p == "ScreenStar") Guarded<AddStarStates>(*_anim, "Fill");
    if (p == "ScreenToggle") Guarded<AddToggleStates>(*_anim, "Idle");
}

void RegisterScreenPresets() {
    lark::Animator::RegisterPreset("ScreenMarker",
                                   [](lark::Animator& a) { Guarded<AddMarkerStates>(a, "Off"); });
    lark::Animator::RegisterPreset("ScreenTool",
                                   [](lark::Animator& a) { Guarded<AddToolStates>(a, "PressedState"); });
    lark::Animator::RegisterPreset("ScreenHint",
                                   [](lark::Animator& a) { Guarded<AddHintStates>(a, "Notification"); });
    lark::Animator::RegisterPreset("ScreenStar",
                                   [](lark::Animator& a) { Guarded<AddStarStates>(a, "Fill"); });
    lark::Animator::RegisterPreset("ScreenToggle",
                                   [](lark::Animator& a) { Guarded<AddToggleStates>(a, "Idle"); });
}

void RegisterScreenKitContent() {
    auto& r = lark::ComponentRegistry::Global();
    r.Register<ScreenLabel>();
    r.Register<ComingSoonNotice>();
    r.Register<ScreenIcon>();
    RegisterScreenPresets();
}

lark::GameObject* InstantiateScreen(lark::Scene& _scene, const std::string& _file,
                                    lark::GameObject* _parent) {
    std::string error;
    const lark::GameObject* screen = lark::ContentLibrary::Global().TryTemplate(_file, &error);
    if (!screen) {
        lark::Log::Error("Screen '" + _file + "' could not be loaded: " + error);
        return nullptr;
    }
    return _scene.Instantiate(*screen, _parent);
}

}  // namespace Larkmoor

// --- ScreenIcon ----------------------------------------------------------------------------------

namespace Larkmoor {

namespace {

lark::Color Faded(lark::Color _c, float _alpha) {
    return {_c.r, _c.g, _c.b, _c.a * _alpha};
}

lark::Color Tinted(lark::Color _c, lark::Color _tint) {
    return {_c.r * _tint.r, _c.g * _tint.g, _c.b * _tint.b, _c.a * _tint.a};
}

void Outline(lark::Renderer& _g, std::span<const lark::Vec2> _points, float _width, lark::Color _c) {
    lark::LineStyle style;
    style.width = _width;
    style.colors = lark::Gradient(_c);
    style.closed = true;
    _g.DrawPolyline(_points, style);
}

void Stroke(lark::Renderer& _g, std::span<const lark::Vec2> _points, float _width, lark::Color _c) {
    lark::LineStyle style;
    style.width = _width;
    style.colors = lark::Gradient(_c);
    _g.DrawPolyline(_points, style);
}

}  // namespace

void ScreenIcon::Draw(const lark::UIDrawContext& _ctx) {
    if (!_ctx.renderer) return;
    lark::Renderer& g = *_ctx.renderer;
    const lark::Color fill = Faded(Tinted(EffectiveColor(), _ctx.tint), _ctx.alpha);
    const lark::Color ink = Faded(Tinted(outlineColor, _ctx.tint), _ctx.alpha * stateTint.a);
    if (fill.a <= 0.001f) return;
    const lark::Rect& r = _ctx.screenRect;
    const float s = std::min(r.width, r.height);
    const lark::Vec2 c = r.center();
    const float ow = std::max(1.0f, outlineWidth * std::min(_ctx.scale.x, _ctx.scale.y));
    const lark::Color light{1, 1, 1, 0.85f * _ctx.alpha};
    auto P = [&](float _x, float _y) { return lark::Vec2{c.x + _x * s, c.y + _y * s}; };

    switch (kind) {
        case Kind::Star: {
            lark::Vec2 pts[10];
            for (int i = 0; i < 10; ++i) {
                const float a = -1.5707963f + static_cast<float>(i) * 0.6283185f;
                const float rad = (i % 2 == 0 ? 0.48f : 0.2f) * s;
                pts[i] = {c.x + std::cos(a) * rad, c.y + std::sin(a) * rad + 0.03f * s};
            }
            g.FillPolygon(pts, fill);
            Outline(g, pts, ow, ink);
            break;
        }
        case Kind::Coin:
            g.FillCircle(c, 0.46f * s, fill);
            g.DrawCircle(c, 0.46f * s, ow, ink);
            g.DrawCircle(c, 0.3f * s, ow * 0.6f, Faded(ink, 0.5f));
            break;
        case Kind::Hint: {
            g.FillCircle(P(0, -0.1f), 0.3f * s, fill);
            g.DrawCircle(P(0, -0.1f), 0.3f * s, ow, ink);
            g.FillRect({c.x - 0.13f * s, c.y + 0.18f * s, 0.26f * s, 0.2f * s}, Faded(ink, 0.85f), 0.05f * s);
            const lark::Vec2 shine[] = {P(-0.15f, -0.12f), P(-0.08f, -0.25f)};
            Stroke(g, shine, ow * 0.8f, light);
            break;
        }
        case Kind::Pencil: {
            // A pencil lying from bottom-left to top-right, tip up.
            const lark::Vec2 body[] = {P(-0.38f, 0.24f), P(0.16f, -0.3f), P(0.3f, -0.16f), P(-0.24f, 0.38f)};
            g.FillConvexPolygon(body, fill);
            Outline(g, body, ow, ink);
            const lark::Vec2 tip[] = {P(0.16f, -0.3f), P(0.44f, -0.44f), P(0.3f, -0.16f)};
            g.FillConvexPolygon(tip, lark::Color{0.93f, 0.8f, 0.6f, fill.a});
            Outline(g, tip, ow, ink);
            break;
        }
        case Kind::Eraser: {
            const lark::Vec2 block[] = {P(-0.42f, 0.08f), P(0.02f, -0.36f), P(0.42f, 0.04f),
                                        P(-0.02f, 0.48f)};
            g.FillConvexPolygon(block, fill);
            const lark::Vec2 band[] = {P(-0.2f, -0.14f), P(0.02f, -0.36f), P(0.42f, 0.04f), P(0.2f, 0.26f)};
            g.FillConvexPolygon(band, lark::Color{0.45f, 0.62f, 0.88f, fill.a});
            Outline(g, block, ow, ink);
            break;
        }
        case Kind::Restart:
        case Kind::Reset: {
            // An arc with an arrow head: restart turns clockwise, reset back.
            const bool back = kind == Kind::Reset;
            lark::Vec2 arc[14];
            for (int i = 0; i < 14; ++i) {
                const float a = (back ? 3.6f : -0.45f) + (back ? -1 : 1) * static_cast<float>(i) * 0.38f;
                arc[i] = {c.x + std::cos(a) * 0.3f * s, c.y + std::sin(a) * 0.3f * s};
            }
            Stroke(g, arc, ow * 2.2f, fill);
            const lark::Vec2 end = arc[13];
            const lark::Vec2 head[] = {{end.x - 0.16f * s, end.y - (back ? -0.02f : 0.12f) * s},
                                       {end.x + 0.16f * s, end.y - (back ? -0.02f : 0.12f) * s},
                                       {end.x, end.y + (back ? -0.2f : 0.1f) * s}};
            g.FillConvexPolygon(head, fill);
            break;
        }
        case Kind::Ticket: {
            const lark::Rect t{c.x - 0.45f * s, c.y - 0.28f * s, 0.9f * s, 0.56f * s};
            g.FillRect(t, fill, 0.08f * s);
            g.DrawRect(t, ow, ink, 0.08f * s);
            g.FillCircle({t.x, c.y}, 0.1f * s, ink);
            g.FillCircle({t.xMax(), c.y}, 0.1f * s, ink);
            const lark::Vec2 dash[] = {P(-0.12f, -0.2f), P(-0.12f, 0.2f)};
            Stroke(g, dash, ow * 0.6f, Faded(ink, 0.5f));
            break;
        }
        case Kind::Home: {
            const lark::Vec2 house[] = {P(-0.4f, -0.02f), P(0, -0.42f),    P(0.4f, -0.02f),  P(0.28f, -0.02f),
                                        P(0.28f, 0.4f),   P(-0.28f, 0.4f), P(-0.28f, -0.02f)};
            g.FillPolygon(house, fill);
            Outline(g, house, ow, ink);
            g.FillRect({c.x - 0.08f * s, c.y + 0.14f * s, 0.16f * s, 0.26f * s}, ink);
            break;
        }
        case Kind::Play:
        case Kind::Back: {
            const float d = kind == Kind::Play ? 1 : -1;
            const lark::Vec2 tri[] = {P(-0.26f * d, -0.36f), P(0.38f * d, 0), P(-0.26f * d, 0.36f)};
            g.FillConvexPolygon(tri, fill);
            Outline(g, tri, ow, ink);
            break;
        }
        case Kind::Lock: {
            const lark::Rect body{c.x - 0.32f * s, c.y - 0.04f * s, 0.64f * s, 0.46f * s};
            lark::Vec2 shackle[9];
            for (int i = 0; i < 9; ++i) {
                const float a = 3.1415926f + static_cast<float>(i) * 0.3926991f;
                shackle[i] = {c.x + std::cos(a) * 0.2f * s, c.y - 0.06f * s + std::sin(a) * 0.24f * s};
            }
            Stroke(g, shackle, ow * 1.6f, ink);
            g.FillRect(body, fill, 0.08f * s);
            g.DrawRect(body, ow, ink, 0.08f * s);
            break;
        }
        case Kind::Wheel: {
            g.FillCircle(c, 0.44f * s, fill);
            for (int i = 0; i < 4; ++i) {
                const float a = static_cast<float>(i) * 0.7853982f;
                const lark::Vec2 spoke[] = {{c.x - std::cos(a) * 0.44f * s, c.y - std::sin(a) * 0.44f * s},
                                            {c.x + std::cos(a) * 0.44f * s, c.y + std::sin(a) * 0.44f * s}};
                Stroke(g, spoke, ow * 0.6f, Faded(ink, 0.6f));
            }
            g.DrawCircle(c, 0.44f * s, ow, ink);
            g.FillCircle(c, 0.08f * s, ink);
            break;
        }
        case Kind::PencilTip: {
            // The sharpened end of the lead bar's pencil, pointing right, filling its rectangle.
            const lark::Vec2 wood[] = {{r.x, r.y}, {r.xMax(), c.y}, {r.x, r.yMax()}};
            g.FillConvexPolygon(wood, fill);
            const lark::Vec2 lead[] = {{r.x + r.width * 0.62f, r.y + r.height * 0.31f},
                                       {r.xMax(), c.y},
                                       {r.x + r.width * 0.62f, r.y + r.height * 0.69f}};
            g.FillConvexPolygon(lead, ink);
            Outline(g, wood, ow, ink);
            break;
        }
        case Kind::Video: {
            const lark::Rect screen{c.x - 0.42f * s, c.y - 0.3f * s, 0.84f * s, 0.6f * s};
            g.FillRect(screen, fill, 0.1f * s);
            g.DrawRect(screen, ow, ink, 0.1f * s);
            const lark::Vec2 tri[] = {P(-0.1f, -0.15f), P(0.16f, 0), P(-0.1f, 0.15f)};
            g.FillConvexPolygon(tri, ink);
            break;
        }
    }
}

void ScreenIcon::Fields(lark::FieldVisitor& _v) {
    Graphic::Fields(_v);
    _v.Field("kind", kind);
    _v.Field("outlineColor", outlineColor);
    _v.Field("outlineWidth", outlineWidth);
}

}  // namespace Larkmoor
