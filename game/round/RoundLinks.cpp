/*
 * Passes the round flow's requests on to the rest of the game through whichever link object is
 * current. Screens and adverts are reached through their Inst pointers, tested at each call, so a
 * panel may appear or go between calls. Menus and the coin boost go through a table of functions,
 * where an unset entry means no action or a neutral answer. Analytics calls are static and go
 * straight through.
 */
#include "game/round/RoundLinks.h"

#include "engine/scene/GameObject.h"
#include "game/rewards/PNL_EOR.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/hud/PNL_HUD.h"
#include "game/ui/hud/ScreenKit.h"

namespace Larkmoor {

namespace {
RoundLinks defaultLinks;
RoundLinks* currentLinks = &defaultLinks;
}  // namespace

void RoundLinks::InitForLevel() {
    if (PNL_HUD::Inst) PNL_HUD::Inst->InitForLevel();
}

void RoundLinks::SetScratchieTicketShown(bool _shown) {
    // The panel can exist without its ticket display, so both pointers are tested.
    if (PNL_HUD::Inst && PNL_HUD::Inst->scratchieDisplay) PNL_HUD::Inst->scratchieDisplay->SetActive(_shown);
}

void RoundLinks::SetHudLocked(bool _locked) {
    if (PNL_HUD::Inst) PNL_HUD::Inst->BtnSetLocked(_locked);
}

void RoundLinks::ShowHintPrompt() {
    if (PNL_HUD::Inst) PNL_HUD::Inst->HintPrompt();
}

void RoundLinks::PrepareEor(int _stars, int _coins, bool _reset) {
    if (PNL_EOR::Inst) PNL_EOR::Inst->PrepareEor(_stars, _coins, _reset);
}

std::string RoundLinks::EorPhase() const {
    if (!PNL_EOR::Inst) return {};
    switch (PNL_EOR::Inst->eorPhase) {
        case PNL_EOR::EorPhase::Animations:
            return "Animations";
        case PNL_EOR::EorPhase::Rating:
            return "Rating";
        case PNL_EOR::EorPhase::Finished:
            return "Finished";
    }
    // Reached only for a phase outside the three named, which then reads the same as having no
    // screen.
    return {};
}

void RoundLinks::RecordQuickPlay() {
    if (hooks().recordQuickPlay) hooks().recordQuickPlay();
}

void RoundLinks::SetCurrencyStarsShown(bool _shown) {
    if (ScreenLinks::setCurrencyStarsShown) ScreenLinks::setCurrencyStarsShown(_shown);
}

void RoundLinks::SeasonSelectNextSeason() {
    if (hooks().seasonSelectNextSeason) hooks().seasonSelectNextSeason();
}

int RoundLinks::NextDailyChallenge(int _listIndex) const {
    // Without a hook the answer is -1, the same as for the last challenge, so the caller finds no
    // next one.
    return hooks().nextDailyChallenge ? hooks().nextDailyChallenge(_listIndex) : -1;
}

bool RoundLinks::CoinBoostActive() const {
    return hooks().coinBoostActive && hooks().coinBoostActive();
}

RoundLinks::Hooks& RoundLinks::hooks() {
    // Built on first use, so a hook can be set during static initialisation in any order. Every
    // RoundLinks object, derived ones included, shares this one table.
    static Hooks h;
    return h;
}

void RoundLinks::CheckForInterstitial() {
    if (AdManager::Inst) AdManager::Inst->CheckForInterstitial();
}

void RoundLinks::DesignEvent(std::string_view _event) {
    AnalyticsManager::SendGameAnalyticEvent(_event);
}

void RoundLinks::ProgressionEvent(lark::ProgressionStatus _status, std::string_view _p1, std::string_view _p2,
                                  std::string_view _p3, int _score) {
    AnalyticsManager::SendProgressionEvent(_status, _p1, _p2, _p3, _score);
}

void RoundLinks::RecordDeath() {
    AnalyticsManager::LogDeath();
}

RoundLinks& RoundLinks::Current() {
    return *currentLinks;
}

void RoundLinks::Set(RoundLinks* _links) {
    // Current() dereferences this pointer untested, so null becomes the defaults here. An
    // installed object must stay alive until another Set replaces it.
    currentLinks = _links ? _links : &defaultLinks;
}

}  // namespace Larkmoor
