/*
 * Assembles, in code, the animation states of panels and the objects for a panel and the
 * full-screen cover. Panels share one set of five states, which reaches an animator either through
 * CreatePanel or through the "Panel" preset. Three of those states raise events spelled like
 * Panel's own methods, which ties the end of a clip to the panel's logic. The cover has its own
 * three clips and also publishes its current state to the report.
 */
#include "game/ui/panels/PanelBuilder.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/Report.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/panels/Notifiers.h"
#include "game/ui/panels/Panel.h"

namespace Larkmoor {

namespace {
lark::AnimTrack Track(lark::AnimProperty _p, std::initializer_list<lark::AnimKey> _keys,
                      lark::AnimEase _ease = lark::AnimEase::Linear) {
    lark::AnimTrack t;
    t.property = _p;
    t.ease = _ease;
    t.keys = _keys;
    return t;
}
lark::AnimState State(const char* _name, float _length) {
    lark::AnimState s;
    s.name = _name;
    s.clip.length = _length;
    return s;
}
}  // namespace

// The event strings match the names of Panel::OnStartupComplete and Panel::DisablePanel, so a
// rename there has to be repeated here.
void AddPanelStates(lark::Animator& _anim, float _d, float _slide) {
    using P = lark::AnimProperty;
    using E = lark::AnimEase;

    lark::AnimState startup = State("Startup", 0);
    startup.clip.events.push_back({0, "OnStartupComplete", ""});
    _anim.AddState(startup);

    // Raycasts are blocked from time 0 but input comes on only at `_d`, because the Step track
    // holds 0 until its last key. With the default 0.25 s, a tap at 0.1 s is caught by the panel,
    // yet its controls don't react.
    lark::AnimState on = State(Panel::kOn, _d);
    on.clip.tracks.push_back(Track(P::GroupAlpha, {{0, 0}, {_d, 1}}, E::EaseOut));
    on.clip.tracks.push_back(Track(P::PositionY, {{0, _slide}, {_d, 0}}, E::EaseOut));
    on.clip.tracks.push_back(Track(P::GroupInteractable, {{0, 0}, {_d, 1}}, E::Step));
    on.clip.tracks.push_back(Track(P::GroupBlocksRaycasts, {{0, 1}}));
    _anim.AddState(on);

    // Holds the same values that "On" ends with, so both ways of showing a panel leave it in the
    // same pose; keep the two in step.
    lark::AnimState idle = State(Panel::kOnIdle, 0);
    idle.clip.tracks.push_back(Track(P::GroupAlpha, {{0, 1}}));
    idle.clip.tracks.push_back(Track(P::PositionY, {{0, 0}}));
    idle.clip.tracks.push_back(Track(P::GroupInteractable, {{0, 1}}));
    idle.clip.tracks.push_back(Track(P::GroupBlocksRaycasts, {{0, 1}}));
    _anim.AddState(idle);

    // Input and raycasts drop at time 0, so a closing panel can't be pressed again while it fades.
    // DisablePanel waits for `_d`, since hiding the object earlier would cut the fade short.
    lark::AnimState off = State(Panel::kOff, _d);
    off.clip.tracks.push_back(Track(P::GroupAlpha, {{0, 1}, {_d, 0}}, E::EaseIn));
    off.clip.tracks.push_back(Track(P::GroupInteractable, {{0, 0}}));
    off.clip.tracks.push_back(Track(P::GroupBlocksRaycasts, {{0, 0}}));
    off.clip.events.push_back({_d, "DisablePanel", ""});
    _anim.AddState(off);

    lark::AnimState offIdle = State(Panel::kOffIdle, 0);
    offIdle.clip.tracks.push_back(Track(P::GroupAlpha, {{0, 0}}));
    offIdle.clip.events.push_back({0, "DisablePanel", ""});
    _anim.AddState(offIdle);

    _anim.defaultState = "Startup";
}

void RegisterPanelPreset() {
    lark::Animator::RegisterPreset("Panel", [](lark::Animator& a) {
        // An animator that already has an "On" state is left alone entirely: none of the other
        // four states is added either.
        if (!a.HasState(Panel::kOn)) AddPanelStates(a);
    });
}

Panel* CreatePanel(lark::Scene& _scene, lark::GameObject* _parent, PanelID _id, const std::string& _name,
                   float _duration) {
    lark::GameObject* o = _scene.CreateObject(_name, _parent);
    // Made inactive before it gets its components, so the id is already set when something first
    // activates the panel.
    o->SetActive(false);
    o->AddComponent<lark::RectTransform>()->Stretch();
    o->AddComponent<lark::CanvasGroup>();
    AddPanelStates(*o->AddComponent<lark::Animator>(), _duration);
    auto* p = o->AddComponent<Panel>();
    p->id = _id;
    return p;
}

lark::GameObject* BuildScreenCover(lark::Scene& _scene, lark::GameObject* _canvas) {
    using P = lark::AnimProperty;
    using E = lark::AnimEase;
    lark::GameObject* o = _scene.CreateObject("ScreenCover", _canvas);
    o->AddComponent<lark::RectTransform>()->Stretch();
    auto* image = o->AddComponent<lark::UIImage>();
    image->color = {0, 0, 0, 0};
    image->raycastTarget = false;  // a flash never swallows a tap
    auto* anim = o->AddComponent<lark::Animator>();
    // Has no end event, unlike the two clips below: the cover stays opaque at alpha 1 until
    // another clip plays.
    lark::AnimState on = State("FadeOn", 1);
    on.clip.tracks.push_back(Track(P::ColorA, {{0, 0}, {1, 1}}, E::EaseOut));
    anim->AddState(on);
    lark::AnimState off = State("FadeOff", 1);
    off.clip.tracks.push_back(Track(P::ColorA, {{0, 1}, {1, 0}}, E::EaseIn));
    off.clip.events.push_back({1, "FadeOffComplete", ""});
    anim->AddState(off);
    // Rises to 0.85 in the first 0.12 of the clip and falls over the remaining 0.88. It ends
    // clear, so it raises the same event as "FadeOff".
    lark::AnimState flash = State("Flash", 1);
    flash.clip.tracks.push_back(Track(P::ColorA, {{0, 0}, {0.12f, 0.85f}, {1, 0}}, E::EaseOut));
    flash.clip.events.push_back({1, "FadeOffComplete", ""});
    anim->AddState(flash);
    auto* cover = o->AddComponent<ScreenCover>();
    cover->fadeAnim = anim;
    cover->colorImage = image;
    lark::Report::SetSection("screenCover", [] {
        // Looked up on each call rather than captured, so the section keeps no pointer to this
        // particular cover; it yields null JSON while no complete Main cover is registered.
        const ScreenCover* c = ScreenCover::Instances[static_cast<int>(ScreenCoverIDs::Main)];
        if (!c || !c->colorImage || !c->fadeAnim) return nlohmann::json();
        const lark::UIImage& image = *c->colorImage;
        return nlohmann::json{{"showing", image.enabled() && image.color.a > 0.01f},
                              {"state", std::string(c->fadeAnim->GetCurrentAnimatorStateInfo(0).name)},
                              {"alpha", image.color.a}};
    });
    return o;
}

}  // namespace Larkmoor
