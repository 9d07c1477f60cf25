/*
 * Offers one locked pencil at a time on a wall-clock schedule and lets the player claim it. The
 * offer lives in the settings store as a pencil code, two times and a popup flag; the times are
 * also cached in the instance, and their setters write both copies. Start makes the first offer if
 * none was stored, then loads the caches, which Update compares with the clock to replace an
 * expired offer and feed the countdown. A claim has no record of its own here: it shows through
 * the pencil being unlocked in PencilShop.
 */
#include "game/pencils/FreePens.h"

#include <string>
#include <vector>

#include "engine/core/SingleInstance.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/SettingsStore.h"
#include "game/core/CoreContext.h"
#include "game/core/Game.h"
#include "game/foundation/EdUtils.h"
#include "game/foundation/WallClock.h"
#include "game/pencils/PencilShop.h"
#include "game/ui/binding/DisplayFields.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/Popups.h"

namespace Larkmoor {

namespace {

float GameTime() {
    lark::Runtime* rt = lark::Runtime::Current();
    return rt ? rt->time().time() : 0.0f;
}

lark::SystemTime ReadTime(const char* _key) {
    return WallClock::Read(CoreContext::Store(), _key);
}

}  // namespace

const PencilDefinition* FreePens::CurrentFreePen() {
    const int code = CoreContext::Store().GetInt(CurrentFreePenCodeKey, -1);
    if (code == -1) return nullptr;
    auto it = Game::PencilLookup.find(static_cast<LocIDs>(code));
    return it == Game::PencilLookup.end() ? nullptr : &it->second;
}

bool FreePens::CurrentPenPopupShown() {
    return CoreContext::Store().GetInt(CurrentPenPopupShownKey, 0) == 1;
}

void FreePens::SetCurrentPenPopupShown(bool _shown) {
    CoreContext::Store().SetInt(CurrentPenPopupShownKey, _shown ? 1 : 0);
}

// Having no offer counts as claimed too, so the timer and both popup checks see nothing to claim.
bool FreePens::PenClaimed() const {
    const PencilDefinition* pen = CurrentFreePen();
    return !pen || PencilShop::Unlocked(*pen);
}

bool FreePens::TimerRunning() const {
    if (PenClaimed()) return false;
    // With 24 timer hours and 7 refresh days an offer is claimable for its first day, then waits
    // out the other six.
    return WallClock::Now() - cachedLastPenRefresh_ < WallClock::Hours(timerHours);
}

bool FreePens::ShouldShowPopupOnFocus() const {
    return !CurrentPenPopupShown() && !PenClaimed() && TimerRunning();
}

std::chrono::seconds FreePens::TimeLeft() const {
    if (!TimerRunning()) return std::chrono::seconds(0);
    return WallClock::Until(cachedLastPenRefresh_ + WallClock::Hours(timerHours));
}

void FreePens::SetLastPenRefresh(lark::SystemTime _t) {
    cachedLastPenRefresh_ = _t;
    WallClock::Write(CoreContext::Store(), LastPenRefreshKey, _t);
}

void FreePens::SetNextPenRefresh(lark::SystemTime _t) {
    cachedNextPenRefresh_ = _t;
    WallClock::Write(CoreContext::Store(), NextPenRefreshKey, _t);
}

const PencilDefinition* FreePens::FindNewFreePen() const {
    std::vector<const PencilDefinition*> all;
    for (const auto& [id, pencil] : Game::PencilLookup) all.push_back(&pencil);
    EdUtils::Shuffle(all);
    // This pointer and those in the shuffled list both lead into PencilLookup, so comparing
    // addresses is enough to leave out the pencil on offer.
    const PencilDefinition* current = CurrentFreePen();
    auto candidate = [&](const PencilDefinition* _p, bool _common) {
        return _p != current && !PencilShop::Unlocked(*_p) && (_p->rarity == Rarity::Common) == _common;
    };
    // The first pass looks for a pencil that is not common, the second for a common one; the
    // shuffle makes the pick random within a pass.
    for (bool common : {false, true})
        for (const PencilDefinition* p : all)
            if (candidate(p, common)) return p;
    // The same pencil is offered again only when no other is locked; null means nothing is left to
    // unlock.
    return current && !PencilShop::Unlocked(*current) ? current : nullptr;
}

void FreePens::Refresh(lark::SystemTime _now) {
    SetLastPenRefresh(_now);
    // Counted from now, not from the missed date: an offer due on day 7 but replaced on day 10 is
    // followed by one on day 17.
    SetNextPenRefresh(_now + WallClock::Hours(24 * refreshDays));
    // With every pencil owned the last offer stays stored (it reads as claimed).
    if (const PencilDefinition* pen = FindNewFreePen())
        CoreContext::Store().SetInt(CurrentFreePenCodeKey, static_cast<int>(pen->nameId));
    SetCurrentPenPopupShown(false);
}

void FreePens::LoadCaches() {
    cachedLastPenRefresh_ = ReadTime(LastPenRefreshKey);
    cachedNextPenRefresh_ = ReadTime(NextPenRefreshKey);
}

void FreePens::CheckForNewPen() {
    const lark::SystemTime now = WallClock::Now();
    if (now > cachedNextPenRefresh_) Refresh(now);
}

lark::SystemTime FreePens::GetNextNotificationTime(int _i) const {
    // Index 0 gives 7 days after the stored refresh, index 1 gives 14.
    return ReadTime(LastPenRefreshKey) + WallClock::Hours(24 * refreshDays * (_i + 1));
}

void FreePens::ClaimFreePen() {
    const PencilDefinition* pen = CurrentFreePen();
    if (!pen) return;
    PencilShop::SetUnlocked(*pen, true);
    if (!pen->initiallyUnlocked) PencilShop::SetAtLeastOneBought(true);
    if (Game* game = Game::Inst) {
        game->SetCurrentPencilId(pen->nameId);
        if (Game::spawnEquippedPencil) Game::spawnEquippedPencil(game->CurrentPencilPrefab());
    }
}

void FreePens::Awake() {
    lark::ClaimSingleInstance(Inst, this);
}

void FreePens::Start() {
    if (!CoreContext::Store().HasKey(LastPenRefreshKey)) Refresh(WallClock::Now());
    // Update compares the clock with these caches, so they must hold the stored times before it
    // runs.
    LoadCaches();
    startTime_ = GameTime();
    focusListener_ = lark::PlatformFocus::Instance().AddListener([this](bool _focus) {
        if (!_focus || !CoreContext::Store().HasKey(LastPenRefreshKey)) return;
        LoadCaches();
        PanelManager* panels = PanelManager::Instance;
        if (GameTime() - startTime_ <= 1 || !panels || panels->IsScreenEnabled(PanelID::MainMenu)) return;
        if (!ShouldShowPopupOnFocus() || !panels->popupController) return;
        panels->popupController->PopupOrQueue(PopupIDs::FreePen);
        // Set once the popup is handed over, so regaining focus does not bring it up again;
        // Refresh clears it for the next offer.
        SetCurrentPenPopupShown(true);
    });
}

void FreePens::Update() {
    CheckForNewPen();
    if (TimerRunning())
        TimeField::UpdateUiElement(TimeFieldDataField::FreePenTimer,
                                   std::chrono::duration_cast<TimeSpan>(TimeLeft()));
}

void FreePens::OnDestroy() {
    // The listener captures this, so it must be gone before the instance is.
    if (focusListener_) lark::PlatformFocus::Instance().RemoveListener(focusListener_);
    focusListener_ = 0;
    lark::ReleaseSingleInstance(Inst, this);
}

void FreePens::Fields(lark::FieldVisitor& _v) {
    _v.Field("notificationsToScheduleInAdvance", notificationsToScheduleInAdvance);
    _v.Field("refreshDays", refreshDays);
    _v.Field("timerHours", timerHours);
}

}  // namespace Larkmoor
