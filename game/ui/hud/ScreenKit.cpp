/*
 * Holds the parts that screens share: labels looked up by text key, a timed notice, landscape
 * scaling, vector icons, animation presets and the loading of a screen from its description.
 * RegisterScreenKitContent makes the types and presets known and has to run before
 * InstantiateScreen copies a screen that uses them. Animators then get their states by preset
 * name, either through the registered preset or through EnsureScreenStates when a caller needs
 * them sooner. The label and panel helpers accept a missing manager and fall back.
 */
#include "game/ui/hud/ScreenKit.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "game/core/Game.h"
#include "game/drawing/DrawingManager.h"
#include "game/level/Player.h"
#include "game/loc/LocManager.h"
#include "game/ui/UILocLabelText.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/widgets/IconPainter.h"

namespace Larkmoor {

// --- ScreenLabel ---------------------------------------------------------------------------------

int LocRowOfKey(std::string_view _key) {
    // 0 stands for "no row" when there is no manager; ResolveKey treats 0 and below as not found.
    return LocManager::instance ? LocManager::instance->RowOfKey(_key) : 0;
}

// Turns the key into a row number. An empty or unknown key leaves the authored row in place, so
// the label still has something to show.
void ScreenLabel::ResolveKey() {
    if (key.empty()) return;
    const int row = LocRowOfKey(key);
    if (row <= 0) return;
    line = row;
    // The inner label keeps its own row number and would go on showing the old text if only line
    // changed.
    if (UILocLabelBase* shown = label()) shown->csvLineNo = row;
}

// With an unknown key the label keeps its previous row, and Refresh draws that one again.
void ScreenLabel::SetKey(std::string_view _key) {
    key.assign(_key);
    ResolveKey();
    Refresh();
}

void ScreenLabel::SetSubstitutes(std::vector<std::string> _values) {
    std::vector<std::optional<std::string>> values;
    values.reserve(_values.size());
    // Each value is moved into an optional, the form the base label takes; here every entry is
    // filled.
    for (auto& v : _values) values.emplace_back(std::move(v));
    SetSubstituteStrings(std::move(values), true);
}

lark::UIText* ScreenLabel::Text() const {
    return GetComponent<lark::UIText>();
}

void ScreenLabel::Awake() {
    // Before the base class wakes, so that it starts from the resolved row.
    ResolveKey();
    UILocLabelText::Awake();
}

void ScreenLabel::OnEnable() {
    // Tried again because the localisation manager may have appeared after Awake, or the label may
    // have been given a key since.
    ResolveKey();
    if (LocManager::instance) Refresh();
}

void ScreenLabel::Fields(lark::FieldVisitor& _v) {
    // Content may give a key, a row or both; a key that resolves overrides the row.
    _v.Field("key", key);
    _v.Field("row", line);
}

void ApplyLabelLanguage() {
    if (const LocManager* manager = LocManager::instance) ApplyLanguageFace(manager->currentLanguage);
}

// --- ComingSoonNotice ----------------------------------------------------------------------------

void ComingSoonNotice::Show() {
    if (!notice) return;
    // Restarting gives the latest call the full time: with showTime at 3, a second call after 2
    // seconds keeps the notice up until second 5.
    if (showIe_) StopRoutine(showIe_);
    // A routine needs an active host, so a hidden notice only leaves a line in the log.
    if (!isActiveAndEnabled()) {
        lark::Log::Info("Coming soon");
        return;
    }
    showIe_ = StartRoutine(ShowCr());
}

bool ComingSoonNotice::AnyShowing(lark::Scene& _scene) {
    std::vector<ComingSoonNotice*> notices;
    _scene.FindComponents(notices);
    for (const ComingSoonNotice* n : notices)
        if (n->Showing()) return true;
    return false;
}

bool ComingSoonNotice::Showing() const {
    // Reads the object's own active flag, which ShowCr and OnDisable switch.
    return notice && notice->activeSelf();
}

lark::Routine ComingSoonNotice::ShowCr() {
    notice->SetActive(true);
    co_await lark::WaitForSeconds(showTime);
    notice->SetActive(false);
    // Cleared at the end, so the next Show does not try to stop a finished routine.
    showIe_ = {};
}

void ComingSoonNotice::OnDisable() {
    // The routine may be cut off before its own hiding step; without this the notice would still
    // be up when the object is enabled again.
    if (notice) notice->SetActive(false);
    showIe_ = {};
}

void ComingSoonNotice::Fields(lark::FieldVisitor& _v) {
    _v.Object("notice", notice);
    _v.Field("showTime", showTime);
}

void LandscapeScale::Fields(lark::FieldVisitor& _v) {
    _v.Field("scale", scale);
}

void LandscapeScale::Update() {
    const lark::UISystem* ui = lark::UISystem::Current();
    // With no UI system a portrait size is assumed, which leads to scale 1.
    const lark::Vec2 screen = ui ? ui->ScreenSize() : lark::Vec2{1080, 1920};
    // Landscape means strictly wider than high: 1920 by 1080 takes the authored scale, while a
    // square screen keeps 1.
    const float want = screen.x > screen.y ? scale : 1.0f;
    lark::Transform& t = gameObject()->transform();
    // Written only on a change, so the transform is not touched every frame.
    if (t.localScale().x != want) t.SetLocalScale({want, want, 1});
}

void ScreenLinks::RemoveCurrentLevel() {
    // A hook that is set replaces all of the default clean-up below, lines and blood included.
    if (removeCurrentLevel) {
        removeCurrentLevel();
        return;
    }
    if (DrawingManager::Inst) DrawingManager::Inst->DestroyLines();
    Player::ClearAllBlood();
    Game* game = Game::Inst;
    if (!game || !game->CurrentLevelSegment) return;
    if (lark::Scene* scene = game->CurrentLevelSegment->scene()) scene->Destroy(game->CurrentLevelSegment);
    // Cleared together with the destruction, so that nobody finds the old segment through the game
    // manager.
    game->CurrentLevelSegment = nullptr;
}

bool HasScreen(PanelID _id) {
    return PanelManager::Instance && PanelManager::Instance->GetPanel(_id);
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

// "Off" dims and shrinks the mark to 0.35 alpha and 0.8 scale without hiding it. "On" starts from
// exactly those values, so the two states join without a jump.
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
    // Ends with the icon at 1.12, the size from which "OnIdle" starts; change both numbers
    // together. The ring is switched by a stepped key, with no fade.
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
    // Loops, so the first and last keys are both 1 and the pulse repeats without a jerk; the icon
    // peaks at 1.15 halfway through.
    auto note = State("Notification", 0.9f, true);
    note.clip.tracks.push_back(
        ScreenTrack("Icon", P::Scale, {{0, 1}, {0.45f, 1.15f}, {0.9f, 1}}, E::EaseInOut));
    note.clip.tracks.push_back(ScreenTrack("Badge", P::Active, {{0, 1}}, E::Step));
    _a.AddState(note);
    // Zero length: the icon returns to full size and the badge goes at once.
    auto idle = State("OnIdle", 0);
    idle.clip.tracks.push_back(ScreenTrack("Icon", P::Scale, {{0, 1}}));
    idle.clip.tracks.push_back(ScreenTrack("Badge", P::Active, {{0, 0}}, E::Step));
    _a.AddState(idle);
}

// "Hidden" and "Idle" are the still poses before and after "Fill", which grows the star from
// nothing. "Idle" sets the scale too, so an award can be shown without its animation.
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
    // Fades only the alpha; the scale needs no track here because "On" begins with its own value
    // of 0.6.
    auto off = State("Off", 0.2f);
    off.clip.tracks.push_back(ScreenTrack("", P::GroupAlpha, {{0, 1}, {0.2f, 0}}, E::EaseIn));
    _a.AddState(off);
    auto idle = State("Idle", 0);
    idle.clip.tracks.push_back(ScreenTrack("", P::GroupAlpha, {{0, 1}}));
    idle.clip.tracks.push_back(ScreenTrack("", P::Scale, {{0, 1}}));
    _a.AddState(idle);
}

// Builds a set of states once per animator. _probe must name a state that Build itself adds, or
// the set would be added again on each call. It should also be particular to the set: "OnIdle"
// would be a poor probe, as both the tool and the hint states contain it.
template <void (*Build)(lark::Animator&)>
void Guarded(lark::Animator& _a, const char* _probe) {
    if (!_a.HasState(_probe)) Build(_a);
}

}  // namespace

// Gives an animator the states of its preset straight away, for callers that play one before the
// preset has been applied. An unknown preset name adds nothing.
void EnsureScreenStates(lark::Animator* _anim) {
    if (!_anim || _anim->preset.empty()) return;
    const std::string& p = _anim->preset;
    if (p == "ScreenMarker") Guarded<AddMarkerStates>(*_anim, "Off");
    if (p == "ScreenTool") Guarded<AddToolStates>(*_anim, "PressedState");
    if (p == "ScreenHint") Guarded<AddHintStates>(*_anim, "Notification");
    if (p == "ScreenStar") Guarded<AddStarStates>(*_anim, "Fill");
    if (p == "ScreenToggle") Guarded<AddToggleStates>(*_anim, "Idle");
}

// Names, builders and probes here must match those in EnsureScreenStates. The shared probe is what
// keeps the two paths from adding the same states twice, whichever runs first.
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

// Runs again for each screen that is built, as both the HUD and the save notice call it.
void RegisterScreenKitContent() {
    auto& r = lark::ComponentRegistry::Global();
    r.Register<ScreenLabel>();
    r.Register<ComingSoonNotice>();
    r.Register<ScreenIcon>();
    r.Register<LandscapeScale>();
    RegisterScreenPresets();
}

lark::GameObject* InstantiateScreen(lark::Scene& _scene, const std::string& _file,
                                    lark::GameObject* _parent) {
    std::string error;
    // The library's template is const and stays untouched; the scene receives its own copy below.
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
    // Only alpha is scaled, so the colour keeps its hue as it fades.
    return {_c.r, _c.g, _c.b, _c.a * _alpha};
}

lark::Color Tinted(lark::Color _c, lark::Color _tint) {
    // Multiplies channel by channel: 0.5 tinted by 0.5 gives 0.25, and a white, opaque tint
    // changes nothing.
    return {_c.r * _tint.r, _c.g * _tint.g, _c.b * _tint.b, _c.a * _tint.a};
}

// In the order of ScreenIcon::Kind.
constexpr IconShape kScreenShapes[] = {
    IconShape::Star,    IconShape::Coin,  IconShape::Hint,   IconShape::Pencil, IconShape::Eraser,
    IconShape::Restart, IconShape::Reset, IconShape::Ticket, IconShape::Home,   IconShape::Play,
    IconShape::Back,    IconShape::Lock,  IconShape::Wheel,  IconShape::Video,  IconShape::PencilTip};
// Catches a kind added without a shape, provided PencilTip stays last. It checks the length only,
// so the order must still be kept by hand.
static_assert(std::size(kScreenShapes) == static_cast<size_t>(ScreenIcon::Kind::PencilTip) + 1);

}  // namespace

void ScreenIcon::Draw(const lark::UIDrawContext& _ctx) {
    if (!_ctx.renderer) return;
    const auto k = static_cast<size_t>(kind);
    // An out-of-range kind, for instance from content, draws nothing and never reads past the
    // table.
    if (k >= std::size(kScreenShapes)) return;
    IconPaint paint;
    paint.fill = Faded(Tinted(EffectiveColor(), _ctx.tint), _ctx.alpha);
    // The outline colour does not go through EffectiveColor, so the alpha of the button state is
    // applied by hand.
    paint.ink = Faded(Tinted(outlineColor, _ctx.tint), _ctx.alpha * stateTint.a);
    // An all but invisible fill drops the whole icon, outline included.
    if (paint.fill.a <= 0.001f) return;
    // Follows the smaller of the two scales but never falls below 1: a width of 3 at scale 0.2
    // would be 0.6 and is drawn as 1.
    paint.outlineWidth = std::max(1.0f, outlineWidth * std::min(_ctx.scale.x, _ctx.scale.y));
    paint.alpha = _ctx.alpha;
    PaintIcon(*_ctx.renderer, kScreenShapes[k], _ctx.screenRect, paint);
}

void ScreenIcon::Fields(lark::FieldVisitor& _v) {
    // Keeps the base graphic's own fields readable next to the icon's.
    Graphic::Fields(_v);
    _v.Field("kind", kind);
    _v.Field("outlineColor", outlineColor);
    _v.Field("outlineWidth", outlineWidth);
}

}  // namespace Larkmoor
