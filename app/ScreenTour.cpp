#include "app/ScreenTour.h"

#include "engine/scene/GameObject.h"
#include "game/core/Game.h"
#include "game/level/LevelAreas.h"
#include "game/level/LevelSegment.h"
#include "game/minigames/ColourIt.h"
#include "game/minigames/DrawIn.h"
#include "game/rewards/PNL_EOR.h"
#include "game/round/RoundFlow.h"
#include "game/ui/hud/PNL_HUD.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/Popups.h"

namespace larkmoor_app {

using namespace Larkmoor;

namespace {

// Long enough for a screen's slide and fade to settle.
constexpr int kSettleFrames = 45;

bool InLevel() {
    return Game::Inst && Game::Inst->CurrentLevelSegment != nullptr;
}

void ClosePopups(TourDriver& _d) {
    PanelManager* panels = PanelManager::Instance;
    if (!panels || !panels->popupController) return;
    panels->popupController->PopupQueue.clear();
    if (panels->popupController->IsShowing()) {
        panels->popupController->PopupCancelled();
        _d.frames(kSettleFrames);
    }
}

// Back to the menus the way a player leaves: the HUD's back button or the end-of-round home.
void LeaveLevel(TourDriver& _d) {
    PanelManager* panels = PanelManager::Instance;
    if (!InLevel() || !panels) return;
    if (panels->IsScreenEnabled(PanelID::EOR) && PNL_EOR::Inst)
        PNL_EOR::Inst->BtnHome();
    else if (PNL_HUD::Inst)
        PNL_HUD::Inst->Restart();
    _d.frames(kSettleFrames);
}

// A menu screen alone (with the bars it brings).
std::function<bool(TourDriver&)> Menu(PanelID _id) {
    return [_id](TourDriver& _d) {
        PanelManager* panels = PanelManager::Instance;
        if (!panels || !panels->GetPanel(_id)) return false;
        ClosePopups(_d);
        LeaveLevel(_d);
        panels->EnableOnlyScreen(_id);
        _d.frames(kSettleFrames);
        return panels->IsScreenEnabled(_id);
    };
}

// A screen opened over the hub.
std::function<bool(TourDriver&)> OverHub(PanelID _id) {
    return [_id](TourDriver& _d) {
        if (!Menu(PanelID::GameSelect)(_d)) return false;
        PanelManager::Instance->EnableScreen(_id);
        _d.frames(kSettleFrames);
        return PanelManager::Instance->IsScreenEnabled(_id);
    };
}

// A popup over the hub.
std::function<bool(TourDriver&)> Popup(PopupIDs _id) {
    return [_id](TourDriver& _d) { return Menu(PanelID::GameSelect)(_d) && ShowPopup(_id, _d); };
}

// The level of the tour, entered as quick play does, with its fade done.
bool EnterLevel(TourDriver& _d) {
    PanelManager* panels = PanelManager::Instance;
    if (!panels || !RoundFlow::Inst) return false;
    ClosePopups(_d);
    if (InLevel() && panels->IsScreenEnabled(PanelID::HUD)) return true;
    const LevelAddress at = _d.level.value_or(LevelAddress{});
    if (!CheckLevelAddress(at).empty()) return false;
    // From the level select, as its level buttons do (the bars of the menus must go).
    if (!Menu(PanelID::LevelSelect)(_d)) return false;
    panels->SwitchToScreen(PanelID::LevelSelect, PanelID::HUD);
    RoundFlow::Inst->StartQuickPlay(at.season, at.sketchbook, at.level);
    _d.frames(90);
    return InLevel() && panels->IsScreenEnabled(PanelID::HUD);
}

// The end-of-round screen of the tour's level in that phase: the level is started and won at
// once, at its goal (the character plays its win there) or, on a survival level, as its time
// running out does.
std::function<bool(TourDriver&)> EndOfRound(EorRunPhase _phase) {
    return [_phase](TourDriver& _d) {
        if (!EnterLevel(_d) || !Game::Inst) return false;
        lark::GameObject* level = Game::Inst->CurrentLevelSegment;
        auto* goal = level->GetComponentInChildren<GoalArea>();
        auto* segment = level->GetComponent<LevelSegment>();
        if (!goal && !(segment && segment->IsSurvival())) return false;
        Game::Inst->StartLevel();
        _d.frames(2);
        if (goal)
            goal->LevelComplete();
        else
            segment->Survived();
        // A few frames into the opening, then until the phase comes (the counting is short).
        _d.frames(20);
        for (int i = 0; i < 600 && PNL_EOR::Inst && PNL_EOR::Inst->eorPhase != _phase; ++i) _d.frames(1);
        if (_phase == EorRunPhase::Finished) _d.frames(kSettleFrames);
        return PNL_EOR::Inst && PNL_EOR::Inst->eorPhase == _phase &&
               PanelManager::Instance->IsScreenEnabled(PanelID::EOR);
    };
}

// A mini-game's first picture or level, opened from its list as the list's first button does.
template <class Select>
std::function<bool(TourDriver&)> FirstOf(PanelID _list, PanelID _play) {
    return [_list, _play](TourDriver& _d) {
        if (!Menu(_list)(_d) || !Select::Inst || Select::Inst->LevelButtonInstances.empty()) return false;
        Select::Inst->LevelButtonInstances[0]->BtnPlayLevel();
        _d.frames(kSettleFrames);
        ClosePopups(_d);  // draw-in's tutorial, the first time
        return PanelManager::Instance->IsScreenEnabled(_play);
    };
}

}  // namespace

bool ShowPopup(PopupIDs _id, TourDriver& _d) {
    PopupMessageBase* popups = PanelManager::Instance ? PanelManager::Instance->popupController : nullptr;
    if (!popups) return false;
    popups->PopupOrQueue(_id);
    _d.frames(kSettleFrames);
    return popups->IsShowing();
}

const std::vector<TourScreen>& TourScreens() {
    static const std::vector<TourScreen> screens = {
        {"title", Menu(PanelID::MainMenu), PanelID::MainMenu},
        {"hub", Menu(PanelID::GameSelect), PanelID::GameSelect},
        {"seasons", Menu(PanelID::SeasonSelect), PanelID::SeasonSelect},
        {"sketchbooks", Menu(PanelID::SketchbookSelect), PanelID::SketchbookSelect},
        {"levels", Menu(PanelID::LevelSelect), PanelID::LevelSelect},
        {"settings", OverHub(PanelID::Settings), PanelID::Settings},
        {"minigames", Menu(PanelID::MinigameSelect), PanelID::MinigameSelect},
        {"colourit_select", Menu(PanelID::ColourItSelect), PanelID::ColourItSelect},
        {"colourit", FirstOf<PNL_ColourItSelect>(PanelID::ColourItSelect, PanelID::ColourIt),
         PanelID::ColourIt},
        {"drawin_select", Menu(PanelID::DrawInSelect), PanelID::DrawInSelect},
        {"drawin", FirstOf<PNL_DrawInSelect>(PanelID::DrawInSelect, PanelID::DrawIn), PanelID::DrawIn},
        {"popup_quit", Popup(PopupIDs::Quit)},
        {"popup_hintstore", Popup(PopupIDs::HintStore)},
        {"popup_freehints", Popup(PopupIDs::FreeHints)},
        {"popup_seasonunlock", Popup(PopupIDs::SeasonUnlock)},
        {"popup_whatsnew", Popup(PopupIDs::WhatsNew)},
        {"popup_credits", Popup(PopupIDs::Credits)},
        {"popup_nocoins", Popup(PopupIDs::NoCoins)},
        {"popup_okay", Popup(PopupIDs::Okay)},
        {"popup_yesno", Popup(PopupIDs::YesNo)},
        {"popup_ftuedrawin", Popup(PopupIDs::FTUEDrawIn)},
        {"hud", EnterLevel, PanelID::HUD, true},
        {"eor_animations", EndOfRound(EorRunPhase::Animations), std::nullopt, true},
        {"eor_rating", EndOfRound(EorRunPhase::Rating), std::nullopt, true},
        {"eor_finished", EndOfRound(EorRunPhase::Finished), PanelID::EOR, true},
    };
    return screens;
}

std::optional<TourScreen> FindTourScreen(std::string_view _name) {
    for (const TourScreen& s : TourScreens())
        if (s.name == _name) return s;
    const std::optional<PanelID> panel = ParsePanelID(_name);
    if (!panel) return std::nullopt;
    for (const TourScreen& s : TourScreens())
        if (s.panel == panel) return s;
    // The popup layer goes over whatever shows; any other screen shows alone.
    if (*panel == PanelID::Popups)
        return TourScreen{std::string(PanelIDName(*panel)), [](TourDriver& _d) {
                              if (!PanelManager::Instance) return false;
                              PanelManager::Instance->EnableScreen(PanelID::Popups);
                              _d.frames(kSettleFrames);
                              return PanelManager::Instance->IsScreenEnabled(PanelID::Popups);
                          }};
    return TourScreen{std::string(PanelIDName(*panel)), Menu(*panel), panel};
}

std::string TourScreenNames() {
    std::string out;
    auto add = [&out](std::string_view _name) { out += (out.empty() ? "" : ", ") + std::string(_name); };
    for (int id = 0; id < kPanelSlots; ++id)
        if (std::string_view n = PanelIDName(static_cast<PanelID>(id)); !n.empty()) add(n);
    for (const TourScreen& s : TourScreens()) add(s.name);
    return out;
}

}  // namespace larkmoor_app
