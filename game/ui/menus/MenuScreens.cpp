/*
 * Runs the title, hub, settings, currency and "coming soon" panels, with the sound, advert and
 * update-badge helpers they share. The title sends a returning player to the hub and a new one
 * straight into the first level. The hub starts levels from a quick-play position held in statics,
 * which outlives the panel: it is recorded from the game, advanced by IncrementQuickPlay, and read
 * by Refresh and BtnOpenCurrentLevel. The game, the panel manager and the functions in
 * MenuServices may each be absent, so code here tests them before use.
 */
#include "game/ui/menus/MenuScreens.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SingleInstance.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "game/core/CoreContext.h"
#include "game/core/Game.h"
#include "game/core/Settings.h"
#include "game/foundation/EdUtils.h"
#include "game/loc/LocManager.h"
#include "game/ui/LocalisedURLOpener.h"
#include "game/ui/menus/LevelInfo.h"
#include "game/ui/menus/MenuCommon.h"
#include "game/ui/menus/MenuKit.h"
#include "game/ui/menus/MenuServices.h"
#include "game/ui/panels/Nav.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/Popups.h"

namespace Larkmoor {

using namespace menus_detail;

// --- shared ----------------------------------------------------------------------------------------

MenuServices& MenuServices::Get() {
    static MenuServices services;
    return services;
}

namespace {
lark::AudioPlayer* Audio() {
    if (auto* a = CoreContext::Current().audio) return a;
    return lark::AudioPlayer::Current();
}
float GameTime() {
    lark::Runtime* rt = lark::Runtime::Current();
    return rt ? rt->time().time() : 0.0f;
}
}  // namespace

void MenuPlay(std::string_view _event) {
    if (auto* a = Audio()) a->Play(_event);
}
void MenuStop(std::string_view _event) {
    if (auto* a = Audio()) a->Stop(_event);
}
// A missing player counts as not playing, so code that waits for an event to end is not held up
// for good.
bool MenuIsPlaying(std::string_view _event) {
    auto* a = Audio();
    return a && a->IsPlaying(_event);
}
void MenuStopCategory(std::string_view _category) {
    if (auto* a = Audio()) a->StopCategory(_category);
}

namespace menus_detail {
// Both functions are taken by value because the coroutine outlives the call; references could
// dangle after the first wait. The condition is tested before any wait, so one that already holds
// costs no frame. It must not be empty, whereas the action may be.
lark::Routine WaitThen(std::function<bool()> _condition, std::function<void()> _then) {
    while (!_condition()) co_await lark::NextFrame();
    if (_then) _then();
}
PanelManager* Panels() {
    return PanelManager::Instance;
}
Game* GameInst() {
    return Game::Inst;
}

// Without an advert service nothing is unlocked and _refresh is not called, so the asking screen
// stays as it was.
void UnlockSketchbookByAdvert(std::function<void()> _refresh) {
    MenuServices& services = MenuServices::Get();
    if (!services.showRewarded) {
        lark::Log::Warning("No rewarded advert service: the sketchbook stays locked");
        return;
    }
    // The callback may run long after this call, so it fetches the game and the services afresh
    // instead of capturing them. The unlock comes before the redraw, which would otherwise still
    // show the sketchbook locked.
    services.showRewarded("SketchbookUnlock", [refresh = std::move(_refresh)] {
        Game* g = GameInst();
        if (!g) return;
        g->ManuallyUnlockCurrentSketchbook();
        if (refresh) refresh();
        if (MenuServices::Get().designEvent) MenuServices::Get().designEvent("SketchbookUnlock");
    });
}
}  // namespace menus_detail

// With nothing stored, the level-select key counts as seen and other keys as unseen, so a fresh
// store hides the level badge but lets the pens badge show. The keys are compared by their text,
// not by pointer.
bool UpdateSeen(const char* _key) {
    const int fallback = std::string_view(_key) == MenuKeys::LevelSelectUpdateSeen ? 1 : 0;
    return CoreContext::Store().GetInt(_key, fallback) == 1;
}

void MarkUpdateSeen(const char* _key) {
    CoreContext::Store().SetInt(_key, 1);
}

// Compares the long side with the short one, so turning the device changes nothing: 1536 by 2048
// is 1.33 and gets the iPad count, 1080 by 1920 is 1.78 and gets the default, as does exactly 1.5.
int LevelButtonsPerPage(lark::Vec2 _screen) {
    const float longSide = std::max(_screen.x, _screen.y);
    const float shortSide = std::min(_screen.x, _screen.y);
    if (shortSide <= 0) return PNL_LevelSelect::NumButtonsDefault;
    return longSide / shortSide < 1.5f ? PNL_LevelSelect::NumButtonsIpad : PNL_LevelSelect::NumButtonsDefault;
}

// --- title -----------------------------------------------------------------------------------------

void PNL_MainMenu::OnEnable() {
    MenuPlay("Anim_Splash");
}

void PNL_MainMenu::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
}

// The first-interaction and banner calls come ahead of the check for game and panels, so they
// happen on a tap even when no screen can be switched.
void PNL_MainMenu::BtnTapToPlay() {
    MenuServices& services = MenuServices::Get();
    if (services.firstInteraction) services.firstInteraction();
    if (services.showBanner) services.showBanner();
    Game* game = GameInst();
    PanelManager* panels = Panels();
    if (!game || !panels) return;
    // A star on the very first level is the sign of a returning player; without one the tap leads
    // into that level again.
    if (game->GetStarRating(0, 0, 0) > 0) {
        lark::SettingsStore& store = CoreContext::Store();
        PopupMessageBase* popups = panels->popupController;
        // Nothing stored counts as version 1, so the popup appears only once whatsNewVersion
        // differs from that, and again whenever the number changes. The free-pen popup is in the
        // else branch so that one tap queues at most one of the two; it gets its turn on a later
        // tap.
        if (store.GetInt(MenuKeys::SeasonPopupShown, 1) != whatsNewVersion) {
            if (popups) popups->PopupOrQueue(PopupIDs::WhatsNew);
            store.SetInt(MenuKeys::SeasonPopupShown, whatsNewVersion);
        } else if (services.freePenWantsPopup && services.freePenWantsPopup()) {
            if (popups) popups->PopupOrQueue(PopupIDs::FreePen);
            if (services.markFreePenPopupShown) services.markFreePenPopupShown();
        }
        panels->SwitchToScreen(PanelID::MainMenu, PanelID::GameSelect);
        return;
    }
    // A new player goes straight into the first level.
    panels->SwitchToScreen(PanelID::MainMenu, PanelID::HUD);
    if (services.startQuickPlay)
        services.startQuickPlay(0, 0, 0);
    else
        game->StartQuickPlay(0, 0, 0);
    MenuPlay("UI_LevelStart");
}

void PNL_MainMenu::Fields(lark::FieldVisitor& _v) {
    _v.Field("whatsNewVersion", whatsNewVersion);
}

// --- game selection hub ----------------------------------------------------------------------------

void PNL_GameSelect::Awake() {
    lark::ClaimSingleInstance(Inst, this);
    ScheduleNextAnim();
    // One frame after waking, the animators other than miniGameAnim are switched off; from then on
    // Update switches them on one at a time.
    StartRoutine(EdUtils::NextFrame([this] {
        for (lark::Animator* a : anims)
            if (a && a != miniGameAnim) a->SetEnabled(false);
    }));
    // The position is static and may already hold a level set by IncrementQuickPlay. Recording it
    // again here would throw that away, so it is done only when nothing was recorded.
    if (GameInst() && !quickPlayRecorded) SetQuickPlay();
}

void PNL_GameSelect::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
}

void PNL_GameSelect::ScheduleNextAnim() {
    nextAnimTime = GameTime() + lark::Random::Global().Range(minAnimInterval, maxAnimInterval);
}

void PNL_GameSelect::SetQuickPlay() {
    Game* g = GameInst();
    if (!g) return;
    quickPlaySeasonIndex = g->CurrentSeasonIndex();
    quickPlaySketchbookIndex = g->CurrentSketchbookIndex();
    quickPlayLevelIndex = g->CurrentLevelIndex;
    quickPlayRecorded = true;
}

void PNL_GameSelect::ResetQuickPlay() {
    quickPlaySeasonIndex = quickPlaySketchbookIndex = quickPlayLevelIndex = 0;
    quickPlayRecorded = false;
}

// Steps to the next level, then the next sketchbook, then the next season. With 10 levels and 3
// books, (season 0, book 0, level 9) becomes (0, 1, 0) and (0, 2, 9) becomes (1, 0, 0); the very
// last level stays put. The counts are those of the game's current sketchbook and season, so the
// game must still stand where quick play points.
void PNL_GameSelect::IncrementQuickPlay() {
    Game* g = GameInst();
    if (!g) return;
    const int levels = static_cast<int>(g->CurrentSketchbook().levelSegments.size());
    const int books = static_cast<int>(g->CurrentSketchbookDefinitions().size());
    const int seasons = static_cast<int>(g->seasonDefinitions.size());
    quickPlayRecorded = true;
    if (quickPlayLevelIndex < levels - 1) {
        ++quickPlayLevelIndex;
    } else if (quickPlaySketchbookIndex < books - 1) {
        quickPlayLevelIndex = 0;
        ++quickPlaySketchbookIndex;
    } else if (quickPlaySeasonIndex < seasons - 1) {
        quickPlayLevelIndex = 0;
        quickPlaySketchbookIndex = 0;
        ++quickPlaySeasonIndex;
    }
}

// The number shown to players counts from 1 across sketchbooks: a book starting at index 20 with
// level index 4 gives 25. Without a game it is the number within the book.
int PNL_GameSelect::QuickPlayLevel() {
    Game* g = GameInst();
    if (!g) return quickPlayLevelIndex + 1;
    return g->GetSketchbookStartIndex(quickPlaySeasonIndex, quickPlaySketchbookIndex) + quickPlayLevelIndex +
           1;
}

void PNL_GameSelect::OnEnable() {
    StartRoutine(WaitThen([] { return GameInst() != nullptr; }, [this] { Refresh(); }));
}

namespace {
// Borrowed pointers into the game's definitions, to be used at once and not kept. The book can be
// set while the level is null, when only the level index is out of range.
struct QuickPlayTarget {
    const SketchbookDefinition* book = nullptr;
    const LevelTemplate* level = nullptr;
};

QuickPlayTarget FindQuickPlayTarget(const Game& _g) {
    QuickPlayTarget t;
    const int season = PNL_GameSelect::quickPlaySeasonIndex;
    if (season < 0 || season >= static_cast<int>(_g.seasonDefinitions.size())) return t;
    const auto& books = _g.seasonDefinitions[static_cast<size_t>(season)].sketchbookDefinitions;
    const int book = PNL_GameSelect::quickPlaySketchbookIndex;
    if (book < 0 || book >= static_cast<int>(books.size())) return t;
    t.book = &books[static_cast<size_t>(book)];
    const int level = PNL_GameSelect::quickPlayLevelIndex;
    if (level >= 0 && level < static_cast<int>(t.book->levelSegments.size()))
        t.level = &t.book->levelSegments[static_cast<size_t>(level)];
    return t;
}
}  // namespace

// Needs a live game, which is why OnEnable calls it through WaitThen.
void PNL_GameSelect::Refresh() {
    Game* g = GameInst();
    if (levelNumberText) levelNumberText->SetText(std::to_string(QuickPlayLevel()));
    const LevelTemplate* level = FindQuickPlayTarget(*g).level;
    if (playButtonImage) {
        // A level that cannot be found counts as Metro. The environment's number picks a sprite;
        // if the list is too short or the entry is empty, the colour with the same number is used
        // instead, and failing that the image stays unchanged.
        const int env = static_cast<int>(level ? ReadLevelInfo(level->path).environment : Environment::Metro);
        const std::string sprite = env < static_cast<int>(playButtonEnvironmentSprites.size())
                                       ? playButtonEnvironmentSprites[static_cast<size_t>(env)]
                                       : "";
        if (!sprite.empty()) {
            playButtonImage->texturePath = sprite;
            playButtonImage->texture = nullptr;
        } else if (env < static_cast<int>(playButtonEnvironmentColors.size())) {
            playButtonImage->color = playButtonEnvironmentColors[static_cast<size_t>(env)];
        }
    }
    if (playButtonAnim && Game::TotalStars == 0) playButtonAnim->Play("FTUEIdle");
    // "New!" only on an entry that leads somewhere: not on a "Coming soon!" one.
    auto badge = [](lark::GameObject* _badge, PanelID _screen, const char* _seenKey) {
        const PanelManager* p = Panels();
        SetActive(_badge, p && p->GetPanel(_screen) && !UpdateSeen(_seenKey));
    };
    badge(levelSelectNotificaion, PanelID::SeasonSelect, MenuKeys::LevelSelectUpdateSeen);
    badge(pensNotificaion, PanelID::PencilSelect, MenuKeys::PensUpdateSeen);
    badge(dailyChallengesNotificaion, PanelID::DailyChallenges, MenuKeys::DailyChallengesUpdateSeen);
    badge(minigamesNotificaion, PanelID::MinigameSelect, MenuKeys::MinigamesUpdateSeen);
}

// Goes through a shuffled copy of the animators, so each gets its turn once before the order is
// drawn again. A null entry uses up its turn without playing, and the next start is scheduled all
// the same.
void PNL_GameSelect::Update() {
    if (anims.empty() || GameTime() < nextAnimTime) return;
    if (animIndex < 0 || animIndex >= static_cast<int>(shuffledAnims.size())) {
        shuffledAnims = EdUtils::Shuffled(anims);
        animIndex = 0;
    }
    if (lark::Animator* a = shuffledAnims[static_cast<size_t>(animIndex)]) {
        a->SetEnabled(true);
        if (a->HasState("Idle")) a->Play("Idle", 0, 0);
    }
    ++animIndex;
    ScheduleNextAnim();
}

void PNL_GameSelect::BtnOpenCurrentLevel() {
    // The level after a finished one may still be locked (its sketchbook wants more stars):
    // the hub leads where finishing that level led, never into a locked level.
    if (Game* g = GameInst()) {
        const QuickPlayTarget target = FindQuickPlayTarget(*g);
        const bool bookLocked = target.book && !target.book->Unlocked;
        if (bookLocked || (target.level && !target.level->Unlocked)) {
            // The game is moved to the quick-play position first, so that the screen opened below
            // and GoToCurrent find the locked place as the current one.
            g->SetCurrentSeasonIndex(quickPlaySeasonIndex);
            g->SetCurrentSketchbookIndex(quickPlaySketchbookIndex);
            g->CurrentLevelIndex = quickPlayLevelIndex;
            // A locked book leads to the list of sketchbooks; if only the level is locked, its
            // book is open and the level list can be shown.
            const PanelID to = bookLocked ? PanelID::SketchbookSelect : PanelID::LevelSelect;
            if (PanelManager* p = Panels()) p->SwitchToScreen(PanelID::GameSelect, to);
            if (!bookLocked && PNL_LevelSelect::Inst) PNL_LevelSelect::Inst->GoToCurrent();
            return;
        }
    }
    if (PanelManager* p = Panels()) p->SwitchToScreen(PanelID::GameSelect, PanelID::HUD);
    MenuServices& services = MenuServices::Get();
    if (services.startQuickPlay)
        services.startQuickPlay(quickPlaySeasonIndex, quickPlaySketchbookIndex, quickPlayLevelIndex);
    else if (Game* g = GameInst())
        g->StartQuickPlay(quickPlaySeasonIndex, quickPlaySketchbookIndex, quickPlayLevelIndex);
    MenuPlay("UI_LevelStart");
}

// Works on whole objects, not on the animators' enabled flags, so the turn-taking of Awake and
// Update keeps its own state while the objects are hidden.
void PNL_GameSelect::ToggleAnims(bool _on) {
    for (lark::Animator* a : anims)
        if (a) SetActive(a->gameObject(), _on);
    SetActive(mainAnim, _on);
}

void PNL_GameSelect::SetCovered(bool _covered) {
    if (entriesGroup) entriesGroup->interactable = !_covered;
}

void PNL_GameSelect::Fields(lark::FieldVisitor& _v) {
    _v.Ref("levelNumberText", levelNumberText);
    _v.Ref("entriesGroup", entriesGroup);
    _v.Field("playButtonEnvironmentSprites", playButtonEnvironmentSprites);
    _v.Ref("playButtonImage", playButtonImage);
    _v.Ref("playButtonAnim", playButtonAnim);
    RefList(_v, "anims", anims);
    _v.Ref("miniGameAnim", miniGameAnim);
    _v.Object("mainAnim", mainAnim);
    _v.Field("minAnimInterval", minAnimInterval);
    _v.Field("maxAnimInterval", maxAnimInterval);
    _v.Object("levelSelectNotificaion", levelSelectNotificaion);
    _v.Object("pensNotificaion", pensNotificaion);
    _v.Object("dailyChallengesNotificaion", dailyChallengesNotificaion);
    _v.Object("minigamesNotificaion", minigamesNotificaion);
}

// --- settings --------------------------------------------------------------------------------------

void PNL_Settings::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
}

void PNL_Settings::BtnToggleSoundMute() {
    if (Settings::Inst) Settings::Inst->ToggleSoundMute();
}

void PNL_Settings::BtnToggleMusicMute() {
    if (Settings::Inst) Settings::Inst->ToggleMusicMute();
}

void PNL_Settings::SliderSoundVolume(float _volume) {
    if (Settings::Inst) Settings::Inst->SetSoundVolume(_volume);
}

void PNL_Settings::SliderMusicVolume(float _volume) {
    if (Settings::Inst) Settings::Inst->SetMusicVolume(_volume);
}

// The sliders are set without notifying, since a notification would come back through
// SliderSoundVolume or SliderMusicVolume as if the player had moved them.
void PNL_Settings::OnEnable() {
    if (!Settings::Inst) return;
    if (soundSlider) soundSlider->SetValueWithoutNotify(Settings::Inst->SoundVolume());
    if (musicSlider) musicSlider->SetValueWithoutNotify(Settings::Inst->MusicVolume());
}

namespace {
// The faces are chosen from the manager's current language, so the change has to come first; the
// other way round they would be those of the language just left.
void StepLanguage(bool _forward) {
    if (!LocManager::instance) return;
    LocNotifier().ChangeLanguage(_forward);
    ApplyTextLanguage();
}
}  // namespace

void PNL_Settings::BtnNextLanguage() {
    StepLanguage(true);
}

void PNL_Settings::BtnPrevLanguage() {
    StepLanguage(false);
}

void PNL_Settings::BtnPrivacyPolicy() {
    if (privacyPolicyLink) privacyPolicyLink->OpenURL();
}

void PNL_Settings::BtnTermsOfService() {
    if (termsOfServiceLink) termsOfServiceLink->OpenURL();
}

void PNL_Settings::BtnClose() {
    if (PanelManager* p = Panels()) p->DisableScreen(PanelID::Settings);
    CheckSeasonSelect();
}

// Turns animations back on only for the screens showing behind the settings, the hub, the season
// list or both. BtnClose calls it after the settings panel is disabled.
void PNL_Settings::CheckSeasonSelect() {
    PanelManager* p = Panels();
    if (!p) return;
    if (PNL_GameSelect::Inst && p->IsScreenEnabled(PanelID::GameSelect))
        PNL_GameSelect::Inst->ToggleAnims(true);
    if (PNL_SeasonSelect::Inst && p->IsScreenEnabled(PanelID::SeasonSelect))
        PNL_SeasonSelect::Inst->ToggleAnims(true);
}

void PNL_Settings::Fields(lark::FieldVisitor& _v) {
    _v.Ref("languageName", languageName);
    _v.Ref("privacyPolicyLink", privacyPolicyLink);
    _v.Ref("termsOfServiceLink", termsOfServiceLink);
    _v.Ref("soundSlider", soundSlider);
    _v.Ref("musicSlider", musicSlider);
}

// --- currency bar ----------------------------------------------------------------------------------

void PNL_Currency::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
}

// The stars are hidden while one of the listed screens is enabled, and shown when there is no
// manager. This is decided only when the bar is enabled, so a screen change under a bar that stays
// on does not alter it.
void PNL_Currency::OnEnable() {
    PanelManager* p = Panels();
    bool hide = false;
    if (p)
        for (PanelID id : {PanelID::SeasonSelect, PanelID::EOR, PanelID::Scratchie, PanelID::DrawIn,
                           PanelID::DrawInSelect})
            hide = hide || p->IsScreenEnabled(id);
    SetActive(starDisplay, !hide);
}

void PNL_Currency::BtnAddCurrency() {
    if (Game* g = GameInst()) g->AwardCoins(1000);
}

void PNL_Currency::Fields(lark::FieldVisitor& _v) {
    _v.Object("coinIcon", coinIcon);
    _v.Object("hintIcon", hintIcon);
    _v.Object("starDisplay", starDisplay);
    _v.Object("hintDisplay", hintDisplay);
    _v.Object("flyoutContainer", flyoutContainer);
}

// Goes back through the manager's navigation and names no screen, so the panel can be opened from
// different places.
void PNL_ComingSoon::BtnClose() {
    if (PanelManager* p = Panels()) p->NavigateBack();
}

}  // namespace Larkmoor
