/*
 * Runs the end-of-round screen. PrepareEor fills it in and stores the coins and stars at once; the
 * opening clip's events then call SpawnWinAnim and StartEor, and the sequence counts up stars,
 * coins and jackpot meter in that order. What is shown therefore trails what is stored, and each
 * stage ends by catching up with it. Taps shorten the waits, adverts and the jackpot add to the
 * result afterwards, and the leaving buttons clear Active before they switch screens.
 */
#include "game/rewards/PNL_EOR.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SingleInstance.h"
#include "engine/input/Input.h"
#include "engine/platformsvc/PlatformServices.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/CoreContext.h"
#include "game/core/CorePublish.h"
#include "game/core/Game.h"
#include "game/core/RemoteSync.h"
#include "game/foundation/EdUtils.h"
#include "game/foundation/IconFlight.h"
#include "game/foundation/Pooling.h"
#include "game/level/CharacterArt.h"
#include "game/level/LevelHooks.h"
#include "game/level/LevelSegment.h"
#include "game/rewards/AdUnavailableOverlay.h"
#include "game/rewards/EorCharacter.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/binding/DisplayFields.h"
#include "game/ui/hud/ScreenKit.h"
#include "game/ui/panels/Nav.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/Popups.h"

namespace Larkmoor {

PNL_EOR* PNL_EOR::Inst = nullptr;
// True from PrepareEor until a button leaves the screen. Opening the pencils or the jackpot on top
// does not clear it.
bool PNL_EOR::Active = false;
// The round's coins before any doubling or jackpot; AddExtraCoins leaves this value as it was.
int PNL_EOR::CoinsEarned = 0;

namespace {

void PlayAudio(const std::string& _name) {
    if (auto* audio = lark::AudioPlayer::Current()) audio->Play(_name);
}

void StopAudio(const char* _name) {
    if (auto* audio = lark::AudioPlayer::Current()) audio->Stop(_name);
}

PanelManager* Panels() {
    return PanelManager::Instance;
}

// Without an advert service the answer is simply no.
bool RewardedAvailable() {
    lark::AdsService* ads = lark::PlatformServices::Current().ads;
    return ads && ads->IsRewardedVideoAvailable();
}

void SetActive(lark::GameObject* _o, bool _on) {
    if (_o) _o->SetActive(_on);
}

std::string Plus(int _n) {
    std::string text = "+";
    text += std::to_string(_n);
    return text;
}

// The character art the current level names, if it names one that is loaded.
const CharacterArt* CurrentCharacterArt() {
    // Null when there is no level, it names no art, the template is not found or it has no
    // CharacterArt; callers must handle that.
    const LevelSegment* segment = CurrentSegment();
    const lark::GameObject* artTemplate = nullptr;
    if (segment)
        if (std::string path = segment->CharacterArt(); !path.empty()) artTemplate = FindLevelTemplate(path);
    return artTemplate ? artTemplate->GetComponent<CharacterArt>() : nullptr;
}

}  // namespace

PNL_EOR::~PNL_EOR() {
    lark::ReleaseSingleInstance(Inst, this);
}

void PNL_EOR::Fields(lark::FieldVisitor& _v) {
    _v.Ref("levelNumtext", levelNumtext);
    _v.Objects("eorBgImages", eorBgImages);
    _v.Ref("eorTitleImage", eorTitleImage);
    _v.Ref("characterImage", characterImage);
    _v.Ref("winCharacter", winCharacter);
    _v.Ref("characterScratchieImage", characterScratchieImage);
    _v.Object("animHolder", animHolder);
    _v.Object("animPlaceHolder", animPlaceHolder);
    _v.Objects("animatedChars", animatedChars);
    _v.Object("scratchieDisplay", scratchieDisplay);
    _v.Object("scratchieDisplayAllChars", scratchieDisplayAllChars);
    _v.Object("scratchieDisplayBotch", scratchieDisplayBotch);
    _v.Objects("bonusStarButtons", bonusStarButtons);
    _v.Objects("starFills", starFills);
    _v.Field("starShowDelay", starShowDelay);
    _v.Field("starShowInterval", starShowInterval);
    _v.Object("doubleCoinsButton", doubleCoinsButton);
    _v.Ref("coinsEarnedText", coinsEarnedText);
    _v.Object("flyoutPrefab", flyoutPrefab);
    _v.Object("flyoutOrigin", flyoutOrigin);
    _v.Object("flyoutContainer", flyoutContainer);
    _v.Object("coinIcon", coinIcon);
    _v.Field("flyoutPerCoins", flyoutPerCoins);
    _v.Field("maxFlyoutCoins", maxFlyoutCoins);
    _v.Field("flyoutFlyDuration", flyoutFlyDuration);
    _v.Field("flyoutInterval", flyoutInterval);
    _v.Field("flyoutMinStrayX", flyoutMinStrayX);
    _v.Field("flyoutMaxStrayX", flyoutMaxStrayX);
    _v.Ref("jackpotSliderAnim", jackpotSliderAnim);
    _v.Ref("jackpotButtonAnim", jackpotButtonAnim);
    _v.Ref("jackpotSlider", jackpotSlider);
    _v.Object("starDisplay", starDisplay);
    _v.Ref("starDisplayText", starDisplayText);
    _v.Ref("starsCollectedDisplayText", starsCollectedDisplayText);
    _v.Objects("jackpotFx", jackpotFx);
    _v.Ref("jackpotBg", jackpotBg);
    _v.Field("jackpotCharReenableDelay", jackpotCharReenableDelay);
    _v.Ref("comingSoon", comingSoon);
    _v.Ref("coinCountText", coinCountText);
}

// --- stored meter --------------------------------------------------------------------------------

int PNL_EOR::JackpotStars() {
    // A meter that was never stored counts as empty.
    return CoreContext::Store().GetInt(JackpotStarsKey, 0);
}

// Stores the number as given. The full-meter tests compare with ==, so whoever adds stars must cap
// the sum at the required count first.
void PNL_EOR::SetJackpotStars(int _stars) {
    CoreContext::Store().SetInt(JackpotStarsKey, _stars);
}

// --- life cycle ----------------------------------------------------------------------------------

void PNL_EOR::Awake() {
    lark::ClaimSingleInstance(Inst, this);
    panelAnim = GetComponent<lark::Animator>();
    if (panelAnim) {
        // Both handlers capture this, so they are registered under it and OnDestroy removes them
        // by the same key; left behind, they would call into a destroyed screen.
        panelAnim->AddEventHandler(this, "SpawnWinAnim", [this](const std::string&) { SpawnWinAnim(); });
        panelAnim->AddEventHandler(this, "StartEor", [this](const std::string&) { StartEor(); });
    }
    // A display's id is authored under "type", which content files keep for the component type.
    if (coinCountText && !coinCountText->GetComponent<IntField>()) {
        // The type is set before attaching, so it is in place for whatever runs when the field
        // joins the object.
        auto field = std::make_unique<IntField>();
        field->type = IntField::DataField::TotalCoins;
        coinCountText->gameObject()->AttachComponent(std::move(field));
    }
}

void PNL_EOR::OnEnable() {
    // Asked once per opening. Update uses this copy for the double-coins button, so an advert that
    // loads later does not make the button appear.
    adAvailable = RewardedAvailable();
}

void PNL_EOR::OnDisable() {
    // Coins are taken back before the balance is shown, so that none lands afterwards and adds its
    // value on top of the final figure.
    RecycleCoins();
    ShowStoredBalance();  // coins still in flight arrive at once
    if (auto* audio = lark::AudioPlayer::Current()) audio->SetCategoryVolume("SFX_BoulderAudio", 1);
}

void PNL_EOR::OnDestroy() {
    if (panelAnim) panelAnim->RemoveEventHandlers(this);
    lark::ReleaseSingleInstance(Inst, this);
}

// --- preparing -----------------------------------------------------------------------------------

lark::Animator* PNL_EOR::StarFill(int _slot) const {
    // Any slot number may be passed: out of range, an unset entry or an object without an Animator
    // all give null. Btn3Stars relies on this when it asks for the slot after the last star.
    if (_slot < 0 || _slot >= static_cast<int>(starFills.size()) || !starFills[static_cast<size_t>(_slot)])
        return nullptr;
    lark::Animator* anim = starFills[static_cast<size_t>(_slot)]->GetComponent<lark::Animator>();
    EnsureScreenStates(anim);
    return anim;
}

void PNL_EOR::ApplyCharacterArt() {
    const CharacterArt* art = CurrentCharacterArt();
    // Without art the screen keeps the colours and pictures it has; an empty sprite path likewise
    // leaves its picture alone.
    if (!art) return;
    for (lark::GameObject* o : eorBgImages)
        if (auto* img = o ? o->GetComponent<lark::UIImage>() : nullptr) img->color = art->eorBgColor;
    if (eorTitleImage) eorTitleImage->color = art->eorTitleColor;
    if (jackpotBg) jackpotBg->color = art->eorJackpotColor;
    if (characterImage && !art->eorSprite.empty()) characterImage->texturePath = art->eorSprite;
    if (characterScratchieImage && !art->eorScratchieSprite.empty())
        characterScratchieImage->texturePath = art->eorScratchieSprite;
}

void PNL_EOR::SetCollectedText() const {
    if (starsCollectedDisplayText)
        starsCollectedDisplayText->SetText(std::to_string(JackpotStars()) + "/" +
                                           std::to_string(RemoteSync::JackpotStarsRequired()));
}

void PNL_EOR::PrepareEor(int _stars, int _coins, bool _reset) {
    Active = true;
    // The bar was set up as the screen opened, before it counted as active: its home and
    // settings buttons give way to the screen's own.
    if (PNL_Nav::Inst) PNL_Nav::Inst->Refresh();
    // Without a reset, starsShown carries over and only the stars beyond it are counted: with
    // three stars and two already shown, the meter gains one.
    if (_reset) {
        starsShown = 0;
        coinsShown = 0;
    }
    skipStars = false;
    eorPhase = EorPhase::Animations;
    coinsMultiplied = false;
    popupShownThisRound = false;

    ApplyCharacterArt();

    Game* game = Game::Inst;
    if (levelNumtext) {
        if (Game::InDailyChallenge) {
            levelNumtext->SetSubstitutes({});
            levelNumtext->SetRow(LocIDs::ChallengeLevelComplete);
        } else {
            const int number = game ? game->CurrentSketchbookStartLevel() + game->CurrentLevelIndex + 1 : 1;
            levelNumtext->SetSubstitutes({std::to_string(number)});
            levelNumtext->SetRow(LocIDs::LevelComplete);
        }
    }

    SetActive(scratchieDisplay, Game::ScratchieTicketCollected);
    const LevelSegment* segment = CurrentSegment();
    const bool outdoor = segment && segment->environment == Environment::Outdoor;
    // One of the two is on and the other off; having no level counts as not outdoor.
    SetActive(scratchieDisplayAllChars, !outdoor);
    SetActive(scratchieDisplayBotch, outdoor);

    // Button i offers the next star to a round that earned i, so at most one is wanted;
    // ShowStarsCr turns on the right one later.
    for (size_t i = 1; i < bonusStarButtons.size(); ++i) SetActive(bonusStarButtons[i], false);
    // Stars still to count start empty, not as the last round left them.
    for (int i = starsShown; i < static_cast<int>(starFills.size()); ++i)
        if (lark::Animator* fill = StarFill(i)) fill->Play("Hidden");

    currentStars = _stars;
    // The level's own character, its face following the stars.
    if (winCharacter) {
        const CharacterArt* art = CurrentCharacterArt();
        const LevelSegment* level = CurrentSegment();
        // The look named by the art wins over the level's environment; Metro is the last resort.
        winCharacter->Show(art ? art->look : level ? level->environment : Environment::Metro, currentStars);
    }
    if (coinsEarnedText) {
        // The whole coin group goes when nothing was earned, rather than reading "+0".
        if (lark::GameObject* parent = coinsEarnedText->gameObject()->parent()) parent->SetActive(_coins > 0);
        coinsEarnedText->SetText(Plus(_coins));
    }
    CoinsEarned = _coins;

    // Must come before StoreAward, which takes coins still in the air as a sign that the counter
    // is running and would then not start it from the stored balance.
    RecycleCoins();
    StoreAward(CoinsEarned - coinsShown);

    // At least 1, so a required count of zero cannot divide by zero.
    const int required = std::max(1, RemoteSync::JackpotStarsRequired());
    // Shows the meter as it was before this round; ShowJackpotMeterCr later fills it from here.
    // With 10 of 15 stored and three stars, the slider waits at 0.67 while the store goes to 13,
    // then runs to 0.87.
    if (jackpotSlider) jackpotSlider->SetValueWithoutNotify(static_cast<float>(JackpotStars()) / required);
    SetActive(starDisplay, false);
    if (starDisplayText) starDisplayText->SetText(Plus(currentStars - starsShown));
    SetCollectedText();

    // Read before this round's stars go in, so it means the meter was full already. At 14 of 15
    // with three stars it is false, the sum 17 is stored as 15, and jackpotOverrideDoubleCoins
    // below becomes true: the fill still plays, but doubling is not offered.
    jackpotFull = JackpotStars() == RemoteSync::JackpotStarsRequired();
    if (jackpotSliderAnim) {
        jackpotSliderAnim->gameObject()->SetActive(!jackpotFull);
        // A meter that went out when it last filled is back in full view.
        EnsureScreenStates(jackpotSliderAnim);
        if (!jackpotFull) jackpotSliderAnim->Play("Idle");
    }
    if (jackpotButtonAnim) jackpotButtonAnim->gameObject()->SetActive(jackpotFull);
    for (lark::GameObject* fx : jackpotFx) SetActive(fx, jackpotFull);

    // Stored now and not after the animation, so leaving the screen early loses no stars.
    SetJackpotStars(std::min(JackpotStars() + currentStars - starsShown, RemoteSync::JackpotStarsRequired()));
    jackpotOverrideDoubleCoins = JackpotStars() == RemoteSync::JackpotStarsRequired();
}

void PNL_EOR::SpawnWinAnim() {
    const CharacterArt* art = CurrentCharacterArt();
    const lark::GameObject* winAnim =
        art && !art->winAnim.empty() ? FindLevelTemplate(art->winAnim) : nullptr;
    // Three cases: a win animation the art names and that is found, else the drawn character's
    // jump, else the placeholder. Past this block the art cannot be null, since winAnim is only
    // found through it.
    if (!winAnim) {
        // The character drawn on the screen does the jump; the stand-in only without it.
        if (winCharacter) {
            winCharacter->PlayWin();
            if (art && !art->winAudioId.empty()) PlayAudio(art->winAudioId);
        } else {
            SetActive(animPlaceHolder, true);
        }
        return;
    }
    currentWinAnim = Pooling::Spawn(winAnim, animHolder);
    if (!art->winAudioId.empty()) PlayAudio(art->winAudioId);
}

void PNL_EOR::StartEor() {
    // The animation may have gone back to the pool by itself, so InUse is checked first; the
    // pointer is then dropped so a later call cannot recycle an object that has been handed out
    // again.
    if (currentWinAnim && currentWinAnim->InUse) currentWinAnim->Recycle();
    currentWinAnim = nullptr;
    SetActive(animPlaceHolder, false);
    // Two sequences at once would both count the same stars and coins, so a running one is stopped
    // first.
    if (state_.sequenceIe) StopRoutine(state_.sequenceIe);
    if (isActiveAndEnabled()) state_.sequenceIe = StartRoutine(EorSequenceCr());
    StopAudio("UI_EOR_Cheering");
    if (HasScreen(PanelID::Nav)) Panels()->EnableScreen(PanelID::Nav);
}

// --- the sequence --------------------------------------------------------------------------------

lark::Routine PNL_EOR::WaitUnlessSkipped(float _seconds, bool _coinsToo) {
    // A tap cuts a wait short.
    const lark::Time& time = gameObject()->scene()->time();
    const float end = time.time() + _seconds;
    // The small margin absorbs float rounding in the summed frame times; without it a wait that is
    // due could last one frame longer. The skip flag is looked at each frame, so a tap ends the
    // wait on the next check.
    while (time.time() + 1e-4f < end) {
        if (_coinsToo ? CoinWaitsSkipped() : skipStars) co_return;
        co_await lark::NextFrame();
    }
}

// The three stages run strictly one after another, each awaited before the next begins. Finished
// is set only after the last, and AfterFinishedCr holds back advert rewards until then.
lark::Routine PNL_EOR::EorSequenceCr() {
    eorPhase = EorPhase::Rating;
    lark::Routine stars = ShowStarsCr();
    co_await stars;
    lark::Routine coins = ShowCoinsCr(CoinsEarned - coinsShown);
    co_await coins;
    lark::Routine meter = ShowJackpotMeterCr();
    co_await meter;
    // After a skip, a star whose Fill was cut into is put straight into its full state.
    if (skipStars)
        for (int i = 0; i < currentStars; ++i)
            if (lark::Animator* fill = StarFill(i)) fill->Play("Idle");
    eorPhase = EorPhase::Finished;
    // Cleared before the popup check, so StartEor finds no finished routine to stop.
    state_.sequenceIe = {};
    CheckPopups();
}

void PNL_EOR::ShowBonusStarButtonAt(int _slot) const {
    if (_slot >= 0 && _slot < static_cast<int>(bonusStarButtons.size()))
        SetActive(bonusStarButtons[static_cast<size_t>(_slot)], true);
}

// Counts the stars in from starsShown, which is raised per star so that a later run goes on from
// there. With two stars and three slots, slots 0 and 1 fill with sounds 01 and 02, slot 2 stays
// hidden and bonus button 2 appears.
lark::Routine PNL_EOR::ShowStarsCr() {
    const int slots = static_cast<int>(starFills.size());
    for (int i = starsShown; i < slots; ++i)
        if (lark::Animator* fill = StarFill(i)) fill->Play("Hidden");
    if (!skipStars) {
        lark::Routine wait = WaitUnlessSkipped(starShowDelay, false);
        co_await wait;
    }
    for (int i = starsShown; i < slots; ++i) {
        if (i < currentStars) {
            // After a skip, Idle shows the star full at once where Fill would animate it; the
            // sound plays either way.
            if (lark::Animator* fill = StarFill(i)) fill->Play(skipStars ? "Idle" : "Fill");
            ++starsShown;
            PlayAudio("UI_EOR_Stars_Seq_0" + std::to_string(i + 1));
            if (!skipStars) {
                lark::Routine wait = WaitUnlessSkipped(starShowInterval, false);
                co_await wait;
            }
        } else {
            if (lark::Animator* fill = StarFill(i)) fill->Play("Hidden");
            // Only the first empty slot offers its bonus button, so stars are bought in order.
            if (i == currentStars) ShowBonusStarButtonAt(i);
        }
    }
}

lark::Routine PNL_EOR::ShowCoinsCr(int _coins) {
    // One flying coin per flyoutPerCoins, up to the maximum; zero or less there means no flight
    // and avoids the division. For example, 57 coins at 10 each give five flights worth 57 / 5 =
    // 11, together 55, and the closing balance supplies the other 2.
    const int flyouts = flyoutPerCoins > 0 ? std::min(_coins / flyoutPerCoins, maxFlyoutCoins) : 0;
    for (int i = 0; i < flyouts; ++i) {
        LaunchCoin(_coins / flyouts);
        if (!CoinWaitsSkipped()) {
            lark::Routine wait = WaitUnlessSkipped(flyoutInterval, true);
            co_await wait;
        }
    }
    // Gives the last coin launched the time to land before the counter is set to its final figure.
    if (!CoinWaitsSkipped()) {
        lark::Routine wait = WaitUnlessSkipped(flyoutFlyDuration, true);
        co_await wait;
    }
    // Whatever rounding or skipping happened, the counter ends on the stored balance.
    ShowStoredBalance();
}

// Puts the coins in the store straight away and leaves the counter behind on purpose. The old
// balance has to be read before the award, as that is where the counter starts. Without a Game,
// the award alone is the target.
void PNL_EOR::StoreAward(int _coins) {
    const int before = Game::Inst ? Game::Inst->TotalCoins() : 0;
    targetCoins = Game::Inst ? Game::Inst->AwardCoins(_coins) : before + _coins;
    // The counter keeps what it showed and counts up as the coins arrive.
    displayedCoins = coinInstances.empty() ? before : displayedCoins;
    PublishTotalCoins(displayedCoins);
}

void PNL_EOR::ShowStoredBalance() {
    // targetCoins stands in only when there is no Game to ask.
    displayedCoins = Game::Inst ? Game::Inst->TotalCoins() : targetCoins;
    PublishTotalCoins(displayedCoins);
}

lark::GameObject* PNL_EOR::CoinTarget() const {
    // The currency bar's coin is preferred when a bar offers one; a missing hook or a null answer
    // falls back to this screen's own icon. CoinLayer chooses in the same way.
    lark::GameObject* bar = currencyCoinIcon ? currencyCoinIcon() : nullptr;
    return bar ? bar : coinIcon;
}

lark::GameObject* PNL_EOR::CoinLayer() const {
    lark::GameObject* bar = currencyFlyoutContainer ? currencyFlyoutContainer() : nullptr;
    return bar ? bar : flyoutContainer;
}

void PNL_EOR::LaunchCoin(int _value) {
    lark::GameObject* layer = CoinLayer();
    // Start and target are both worked out in the layer's space, as the coin flies as a child of
    // that layer. After a skip the flight takes no time.
    const IconFlight flight{flyoutPrefab,
                            layer,
                            CentreIn(flyoutOrigin, layer),
                            CentreIn(CoinTarget(), layer),
                            flyoutMinStrayX,
                            flyoutMaxStrayX,
                            CoinWaitsSkipped() ? 0 : flyoutFlyDuration};
    // The landing, not the launch, raises the counter. With a flight of no time this runs before
    // FlyIcon returns, so the coin is not in the list yet and the erase finds nothing.
    PooledObject* coin = FlyIcon(flight, [this, _value](PooledObject* _coin) {
        displayedCoins += _value;
        PublishTotalCoins(displayedCoins);
        PlayAudio("UI_Coin_CountUp");
        std::erase(coinInstances, _coin);
    });
    // Still in the air (a flight of no time has landed already).
    if (coin && coin->InUse) coinInstances.push_back(coin);
}

void PNL_EOR::RecycleCoins() {
    // A coin taken back early never arrives and adds nothing.
    std::vector<PooledObject*> coins;
    // The list is emptied before anything is recycled, so the loop walks a private copy that no
    // change to coinInstances can disturb.
    coins.swap(coinInstances);
    for (PooledObject* coin : coins)
        if (coin && coin->InUse) coin->Recycle();
}

lark::Routine PNL_EOR::ShowJackpotMeterCr() {
    const int required = std::max(1, RemoteSync::JackpotStarsRequired());
    // Starts from what the slider shows and ends at what is stored, so the same routine serves the
    // round's stars and the single bonus star.
    const float from = jackpotSlider ? jackpotSlider->value() : 0;
    const float to = static_cast<float>(JackpotStars()) / required;
    SetActive(starDisplay, true);
    PlayAudio("UI_Jackpot_StarMeterAnim");
    SetCollectedText();
    lark::UISlider* slider = jackpotSlider;
    lark::Routine fill = EdUtils::TimerLoop(
        flyoutFlyDuration,
        [slider, from, to](float t) {
            if (slider) slider->SetValueWithoutNotify(lark::Lerp(from, to, t));
        },
        nullptr);
    co_await fill;
    // If the meter was full before the round, PrepareEor has already shown the button and effects,
    // and the fanfare is not repeated.
    if (jackpotFull) co_return;
    // The meter has just become full: the slider bows out and the jackpot button takes its place.
    if (JackpotStars() == RemoteSync::JackpotStarsRequired()) {
        PlayAudio("UI_Jackpot_Available");
        if (jackpotSliderAnim) EnsureScreenStates(jackpotSliderAnim);
        if (jackpotSliderAnim) jackpotSliderAnim->Play("Off");
        if (jackpotButtonAnim) {
            jackpotButtonAnim->gameObject()->SetActive(true);
            EnsureScreenStates(jackpotButtonAnim);
            jackpotButtonAnim->Play("On");
        }
        for (lark::GameObject* fx : jackpotFx) SetActive(fx, true);
    }
}

void PNL_EOR::Update() {
    const lark::Input* input = lark::Input::Current();
    if (input && input->GetPointerDown()) {
        if (eorPhase == EorPhase::Rating) {
            skipStars = true;
            // Coins in the air are dropped, and the sequence sets the counter to the full balance
            // later. Once the coins were multiplied, they are left to land.
            if (!coinsMultiplied) RecycleCoins();
        } else if (eorPhase == EorPhase::Animations && panelAnim) {
            // Jumps ahead within the opening clip but not past its end, so the StartEor event
            // still comes and begins the counting.
            panelAnim->Play(Panel::kOn, 0, 0.787f);
        }
    }
    if (doubleCoinsButton) {
        const bool show = CoinsEarned > 0 && !coinsMultiplied && !jackpotOverrideDoubleCoins && adAvailable;
        // Switched only on a change, as this runs every frame.
        if (doubleCoinsButton->activeSelf() != show) doubleCoinsButton->SetActive(show);
    }
}

// --- popups and level removal --------------------------------------------------------------------

bool PNL_EOR::CheckPopups() {
    // At most one popup per round, and none when a scratch ticket is waiting. Button handlers give
    // up when this returns true, so that press is spent on the popup and the player has to press
    // again.
    if (popupShownThisRound || Game::ScratchieTicketCollected) return false;
    lark::SettingsStore& store = CoreContext::Store();
    const int overall = Game::Inst ? Game::Inst->OverallLevelIndex() : 0;
    if (showRatePrompt && RewardedAvailable() && overall >= RemoteSync::RateMeLevel() &&
        store.GetInt(RateMeShownKey, 0) != 1) {
        showRatePrompt();
        // Kept in the store, so the prompt does not come back in later rounds or sessions.
        store.SetInt(RateMeShownKey, 1);
        popupShownThisRound = true;
        return true;
    }
    return false;
}

void PNL_EOR::RemoveCurrentLevel(bool _showStars) {
    if (CheckPopups()) return;
    ScreenLinks::RemoveCurrentLevel();
    // Level select and game select ask for the stars in the currency bar; the scratch round asks
    // for them to be hidden.
    if (ScreenLinks::setCurrencyStarsShown) ScreenLinks::setCurrencyStarsShown(_showStars);
}

// --- buttons -------------------------------------------------------------------------------------

void PNL_EOR::BtnNextLevel() {
    if (CheckPopups()) return;
    if (Game::ScratchieTicketCollected) {
        // Checked before anything changes, so a ticket that cannot be played leaves the screen as
        // it was, still active.
        if (!startScratchieRound || !HasScreen(PanelID::Scratchie)) {
            if (comingSoon) comingSoon->Show();
            return;
        }
        Active = false;
        skipStars = true;
        Panels()->SwitchToScreen(PanelID::EOR, PanelID::Scratchie);
        if (HasScreen(PanelID::Nav)) Panels()->DisableScreen(PanelID::Nav);
        RemoveCurrentLevel(false);
        if (Game::PlayerInstance) Game::PlayerInstance->SetActive(false);
        startScratchieRound();
        return;
    }
    Active = false;
    // Lets a sequence that is still counting run through without its star waits.
    skipStars = true;
    if (Panels()) Panels()->SwitchToScreen(PanelID::EOR, PanelID::HUD);
    // Differs from BtnRetry only in the first argument: true goes on to the next level, false
    // plays the same one again.
    LevelHooks::Current().SegmentTransition(true, false, true);
}

void PNL_EOR::BtnRetry() {
    if (CheckPopups()) return;
    Active = false;
    if (Panels()) Panels()->SwitchToScreen(PanelID::EOR, PanelID::HUD);
    skipStars = true;
    LevelHooks::Current().SegmentTransition(false, false, true);
}

void PNL_EOR::BtnBack() {
    if (CheckPopups()) return;
    // The target is chosen before the daily-challenge flag is cleared below; read afterwards, it
    // would always be level select.
    const PanelID target = Game::InDailyChallenge ? PanelID::DailyChallenges : PanelID::LevelSelect;
    if (!HasScreen(target)) {
        if (comingSoon) comingSoon->Show();
        return;
    }
    Active = false;
    if (Game::InDailyChallenge) {
        Game::InDailyChallenge = false;
        // The challenge borrowed the level index, so the normal game gets its own place back.
        if (Game::Inst) Game::Inst->CurrentLevelIndex = Game::PrevNormalLevel;
    } else if (ScreenLinks::advanceQuickPlay) {
        ScreenLinks::advanceQuickPlay();
    }
    Panels()->SwitchToScreen(PanelID::EOR, target);
    RemoveCurrentLevel(true);
}

void PNL_EOR::BtnHome() {
    if (CheckPopups()) return;
    if (!HasScreen(PanelID::GameSelect)) {
        if (comingSoon) comingSoon->Show();
        return;
    }
    // Quick play moves on only after a normal level, not after a daily challenge.
    if (!Game::InDailyChallenge && ScreenLinks::advanceQuickPlay) ScreenLinks::advanceQuickPlay();
    Active = false;
    Panels()->SwitchToScreen(PanelID::EOR, PanelID::GameSelect);
    RemoveCurrentLevel(true);
}

void PNL_EOR::BtnPencils() {
    if (CheckPopups()) return;
    if (!HasScreen(PanelID::PencilSelect)) {
        if (comingSoon) comingSoon->Show();
        return;
    }
    Panels()->EnableScreen(PanelID::PencilSelect);
    // This screen stays enabled underneath, so its animated characters are hidden while the other
    // one is on top.
    ToggleAnims(false);
}

void PNL_EOR::BtnJackpot() {
    if (CheckPopups()) return;
    // The button works only with a full meter, and not a second time while the jackpot is open.
    if (JackpotStars() != RemoteSync::JackpotStarsRequired()) return;
    if (Panels() && Panels()->IsScreenEnabled(PanelID::Jackpot)) return;
    // Any factor times zero pays nothing, so the player is told so here and the full meter is kept
    // for a better round.
    if (CoinsEarned == 0) {
        if (Panels() && Panels()->popupController)
            // Nothing to multiply: says so, beside the free coins on offer.
            Panels()->popupController->PopupOrQueue(PopupInfo(
                LocIDs::NoCoinsEarned, nullptr, LocIDs::MustEarnCoins, {LocIDs::None}, PopupIDs::NoCoins));
        else if (comingSoon)
            comingSoon->Show();
        return;
    }
    if (!HasScreen(PanelID::Jackpot)) {
        if (comingSoon) comingSoon->Show();
        return;
    }
    Panels()->EnableScreen(PanelID::Jackpot);
    ToggleAnims(false);
}

// Returns whether an advert was started. Without a gateway, the notice is shown, the answer is
// false and the callback is dropped without being called.
bool PNL_EOR::ShowRewarded(const char* _placement, std::function<void()> _onWatched) {
    if (AdManager::Inst) return AdManager::Inst->ShowRewardedAd(_placement, std::move(_onWatched));
    // No advert gateway in this game: the same answer as no advert available.
    if (PanelManager* panels = Panels();
        panels && panels->GetPanel(PanelID::Popups) && !panels->IsScreenEnabled(PanelID::Popups))
        panels->EnableScreen(PanelID::Popups);
    if (AdManager::showAdUnavailableOverlay) AdManager::showAdUnavailableOverlay();
    return false;
}

// Takes the function by value: the coroutine outlives the call, and a reference to the caller's
// lambda would dangle by the time the sequence ends.
lark::Routine PNL_EOR::AfterFinishedCr(std::function<void()> _then) {
    while (eorPhase != EorPhase::Finished) co_await lark::NextFrame();
    _then();
}

void PNL_EOR::BtnDoubleCoins() {
    if (CheckPopups()) return;
    // The advert may end long after the press, so the callback captures nothing and looks the
    // screen up again; if it is gone or disabled, nothing happens.
    ShowRewarded("DoubleCoins", [] {
        PNL_EOR* self = Inst;
        if (!self || !self->isActiveAndEnabled()) return;
        // Undoes an earlier skip, so the extra coins are seen flying.
        self->skipStars = false;
        self->StartRoutine(self->AfterFinishedCr([self] {
            // Adding the round's coins once more doubles them: 40 earned leads to another 40
            // stored and a label of +80.
            self->AddExtraCoins(CoinsEarned);
            AnalyticsManager::SendGameAnalyticEvent("CoinsDoubled");
        }));
    });
}

void PNL_EOR::Btn3Stars() {
    if (CheckPopups()) return;
    ShowRewarded("BonusStar", [] {
        PNL_EOR* self = Inst;
        if (!self || !self->isActiveAndEnabled()) return;
        self->skipStars = false;
        self->StartRoutine(self->AfterFinishedCr([self] {
            // Star slots count from 0, so the old star count is the index of the new star: with
            // two stars it is slot 2. This must come before the count is raised.
            if (lark::Animator* fill = self->StarFill(self->currentStars)) fill->Play("Fill");
            self->currentStars += 1;
            if (self->winCharacter) self->winCharacter->SetStars(self->currentStars);
            if (Game::Inst) Game::Inst->SetStarRating(self->currentStars);
            const int required = RemoteSync::JackpotStarsRequired();
            // The bonus star counts towards the jackpot too, capped like the round's own stars.
            SetJackpotStars(std::min(JackpotStars() + 1, required));
            self->jackpotOverrideDoubleCoins = JackpotStars() == required;
            if (self->starDisplayText) self->starDisplayText->SetText("+1");
            SetActive(self->starDisplay, false);
            self->StartRoutine(self->ShowJackpotMeterCr());
            // Moves the offer on by one: a round of one star that buys its second gets button 2,
            // for the third star.
            for (size_t i = 1; i < self->bonusStarButtons.size(); ++i)
                SetActive(self->bonusStarButtons[i], static_cast<int>(i) == self->currentStars);
            AnalyticsManager::SendGameAnalyticEvent("BonusStar");
        }));
    });
}

// --- for the jackpot screen ----------------------------------------------------------------------

void PNL_EOR::AddExtraCoins(int _coins) {
    // The label shows the round's total including the extra coins, although only the extra part is
    // stored next.
    if (coinsEarnedText) coinsEarnedText->SetText(Plus(_coins + CoinsEarned));
    StoreAward(_coins);
    // A disabled screen cannot run the coin flight, so the counter goes straight to the stored
    // balance.
    if (isActiveAndEnabled())
        StartRoutine(ShowCoinsCr(_coins));
    else
        ShowStoredBalance();
    coinsMultiplied = true;
}

// Empties the stored meter and puts the display back as for a fresh one: slider visible at zero,
// jackpot button and effects off.
void PNL_EOR::ResetJackpot() {
    SetJackpotStars(0);
    if (jackpotSlider) jackpotSlider->SetValueWithoutNotify(0);
    if (starsCollectedDisplayText)
        starsCollectedDisplayText->SetText("0/" + std::to_string(RemoteSync::JackpotStarsRequired()));
    if (jackpotSliderAnim) {
        jackpotSliderAnim->gameObject()->SetActive(true);
        EnsureScreenStates(jackpotSliderAnim);
        jackpotSliderAnim->Play("Idle");
    }
    if (jackpotButtonAnim) jackpotButtonAnim->gameObject()->SetActive(false);
    for (lark::GameObject* fx : jackpotFx) SetActive(fx, false);
}

void PNL_EOR::ToggleAnims(bool _on) {
    // Called with false before another screen opens on top; whoever closes that screen has to call
    // it with true to bring the characters back.
    for (lark::GameObject* o : animatedChars) SetActive(o, _on);
}

}  // namespace Larkmoor
