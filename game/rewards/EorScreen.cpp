/*
 * Makes the end-of-round screen available to a scene: registers its component types, its buttons'
 * operations and its timed opening, then copies the screen from its content file. Both Build
 * functions register before they instantiate, so the types and names exist when the content is
 * read. The opening's events drive the screen's logic: SpawnWinAnim at 0.35 s, and StartEor at the
 * end of the clip, which is what sets the counting off.
 */
#include "game/rewards/EorScreen.h"

#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "game/rewards/AdUnavailableOverlay.h"
#include "game/rewards/EorCharacter.h"
#include "game/rewards/PNL_EOR.h"
#include "game/ui/hud/HudScreen.h"
#include "game/ui/hud/ScreenKit.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/PanelBuilder.h"

namespace Larkmoor {

namespace {

// The screen slides in, the title and the character pop; the character cheers a moment
// before the counting starts.
void AddEorStates(lark::Animator& _a) {
    // The loop below only rewrites an On state that exists, so the standard panel states must be
    // there first.
    if (!_a.HasState(Panel::kOn)) AddPanelStates(_a);
    using P = lark::AnimProperty;
    using E = lark::AnimEase;
    constexpr float kLength = 1.3f;
    for (lark::AnimState& s : _a.states) {
        if (s.name != Panel::kOn) continue;
        s.clip.length = kLength;
        s.clip.tracks.clear();
        s.clip.tracks.push_back(ScreenTrack("", P::GroupAlpha, {{0, 0}, {0.25f, 1}}, E::EaseOut));
        s.clip.tracks.push_back(ScreenTrack("", P::PositionY, {{0, 60}, {0.25f, 0}}, E::EaseOut));
        // Input is keyed off until the slide ends at 0.25 s, while raycasts are blocked from the
        // start, so early taps do not reach what lies behind.
        s.clip.tracks.push_back(ScreenTrack("", P::GroupInteractable, {{0, 0}, {0.25f, 1}}, E::Step));
        s.clip.tracks.push_back(ScreenTrack("", P::GroupBlocksRaycasts, {{0, 1}}));
        s.clip.tracks.push_back(ScreenTrack("Card/Title", P::Scale, {{0.1f, 0.4f}, {0.5f, 1}}, E::BackOut));
        s.clip.tracks.push_back(ScreenTrack("Card/Character", P::Scale, {{0.3f, 0}, {0.8f, 1}}, E::BackOut));
        s.clip.events.clear();
        // The jump is called 0.05 s after the character starts to grow; StartEor follows half a
        // second after it reaches full size at 0.8 s.
        s.clip.events.push_back({0.35f, "SpawnWinAnim", ""});
        s.clip.events.push_back({kLength, "StartEor", ""});
    }
}

}  // namespace

void RegisterEorContent() {
    RegisterHudContent();
    auto& r = lark::ComponentRegistry::Global();
    r.Register<PNL_EOR>();
    r.Register<EorCharacter>();
    r.Register<AdUnavailableOverlay>();
    lark::Animator::RegisterPreset("EorPanel", [](lark::Animator& a) {
        // States that already carry a StartEor event keep their own timing; rebuilding On would
        // throw it away.
        bool done = false;
        for (auto& s : a.states)
            for (auto& e : s.clip.events) done = done || e.function == "StartEor";
        if (!done) AddEorStates(a);
    });
    const std::pair<const char*, void (PNL_EOR::*)()> buttons[] = {
        {"BtnNextLevel", &PNL_EOR::BtnNextLevel},
        {"BtnRetry", &PNL_EOR::BtnRetry},
        {"BtnBack", &PNL_EOR::BtnBack},
        {"BtnHome", &PNL_EOR::BtnHome},
        {"BtnPencils", &PNL_EOR::BtnPencils},
        {"BtnJackpot", &PNL_EOR::BtnJackpot},
        {"BtnDoubleCoins", &PNL_EOR::BtnDoubleCoins},
        {"Btn3Stars", &PNL_EOR::Btn3Stars}};
    for (auto [name, op] : buttons)
        r.RegisterOperation<PNL_EOR>(name, [op = op](PNL_EOR& e, const std::string&) { (e.*op)(); });
    r.RegisterOperation<AdUnavailableOverlay>("Hide",
                                              [](AdUnavailableOverlay& o, const std::string&) { o.Hide(); });
}

PNL_EOR* BuildEor(lark::Scene& _scene, lark::GameObject* _canvasParent) {
    RegisterEorContent();
    lark::GameObject* screen = InstantiateScreen(_scene, "ui/eor.json", _canvasParent);
    return screen ? screen->GetComponentInChildren<PNL_EOR>(true) : nullptr;
}

lark::GameObject* BuildAdUnavailableOverlay(lark::Scene& _scene, lark::GameObject* _parent) {
    RegisterEorContent();
    return InstantiateScreen(_scene, "ui/eor_adunavailable.json", _parent);
}

}  // namespace Larkmoor
