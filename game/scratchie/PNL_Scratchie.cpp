/*
 * Deals a scratch card, runs its clock, pays out what was found and goes back to the HUD. Init
 * spawns a pooled card, which places prizes in a random layout; Update counts the time down and
 * moves the phase on once the mask is completed. StartComplete then runs CompleteCr, which books
 * the found prizes, flies icons to the currency bar and, if an advert is available, offers one;
 * AdPayoutCr pays for a watched advert. A round ends in BtnNextLevel, which writes the final
 * totals, recycles the pooled objects and clears CurrentScratchie. While that shared pointer is
 * null, Update and the buttons do nothing.
 */
#include "game/scratchie/PNL_Scratchie.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SingleInstance.h"
#include "engine/platformsvc/PlatformServices.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Game.h"
#include "game/foundation/EdUtils.h"
#include "game/foundation/IconFlight.h"
#include "game/foundation/Pooling.h"
#include "game/level/LevelHooks.h"
#include "game/scratchie/ScratchieMask.h"
#include "game/scratchie/ScratchieSound.h"
#include "game/scratchie/UI_ScratchieObject.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/hud/PNL_HUD.h"
#include "game/ui/menus/MenuScreens.h"
#include "game/ui/widgets/Widgets.h"

namespace Larkmoor {

namespace {

using scratchie_sound::Play;
using scratchie_sound::Stop;

PanelManager* Panels() {
    return PanelManager::Instance;
}

bool RewardedAvailable() {
    lark::AdsService* ads = lark::PlatformServices::Current().ads;
    return ads && ads->IsRewardedVideoAvailable();
}

// Accepts a null object, so optional parts of the panel need no check at the call, and skips the
// call when the state already matches.
void SetActive(lark::GameObject* _o, bool _on) {
    if (_o && _o->activeSelf() != _on) _o->SetActive(_on);
}

// Zero for a component outside a scene, which makes the clock and the dial stand still.
float DeltaTime(const lark::Component& _c) {
    const lark::GameObject* o = _c.gameObject();
    return o && o->scene() ? o->scene()->time().deltaTime() : 0.0f;
}

// The UI images of a list as the field visitor sees components.
void ImageRefs(lark::FieldVisitor& _v, const char* _name, std::vector<lark::UIImage*>& _images) {
    // The visitor works on a list of base pointers, so the images are copied out and, after it may
    // have changed them, cast back. The filter lets only UIImage components through.
    std::vector<lark::Component*> refs(_images.begin(), _images.end());
    _v.ComponentRefs(_name, refs,
                     [](lark::Component* _c) { return dynamic_cast<lark::UIImage*>(_c) != nullptr; });
    _images.clear();
    for (lark::Component* c : refs) _images.push_back(dynamic_cast<lark::UIImage*>(c));
}

}  // namespace

// The live panel's settings, or the defaults when there is no panel. The reference can point into
// the panel, so it must not be kept longer than the panel lives.
const ScratchieTunables& ScratchieTunables::Current() {
    static const ScratchieTunables defaults;
    return PNL_Scratchie::Inst ? PNL_Scratchie::Inst->tunables : defaults;
}

const char* ScratchiePhaseName(PNL_Scratchie::Phase _phase) {
    switch (_phase) {
        case PNL_Scratchie::Phase::Idle:
            return "Idle";
        case PNL_Scratchie::Phase::Waiting:
            return "Waiting";
        case PNL_Scratchie::Phase::Scratching:
            return "Scratching";
        case PNL_Scratchie::Phase::Revealing:
            return "Revealing";
        case PNL_Scratchie::Phase::Payout:
            return "Payout";
        case PNL_Scratchie::Phase::Offer:
            return "Offer";
        case PNL_Scratchie::Phase::AdPayout:
            return "AdPayout";
    }
    // Reached only by a value outside the enum; a new phase needs its own case above.
    return "Idle";
}

// --- spawn areas -------------------------------------------------------------------------------

void ScratchieObjectSpawner::Awake() {
    rt = GetComponent<lark::RectTransform>();
}

std::shared_ptr<lark::Texture> ScratchieObjectSpawner::CanSpawn(
    const std::vector<const lark::Texture*>& _used) const {
    // Only the template is looked at here; nothing is spawned until SpawnObject. No usable first
    // template means no picture, and Init then skips this area.
    const auto* prize = possibleSpawns.empty() || !possibleSpawns[0]
                            ? nullptr
                            : possibleSpawns[0]->GetComponent<UI_ScratchieObject>();
    if (!prize) return nullptr;
    // A copy, so that shuffling leaves the template's own list in its order. The first shuffled
    // picture not in _used wins, which makes the choice random among the free ones.
    std::vector<std::shared_ptr<lark::Texture>> sprites = prize->characterSprites;
    EdUtils::Shuffle(sprites);
    for (const auto& s : sprites)
        if (s && std::find(_used.begin(), _used.end(), s.get()) == _used.end()) return s;
    return nullptr;
}

void ScratchieObjectSpawner::SpawnObject(ScratchieDefinition* _card, RewardDefinition _reward,
                                         std::shared_ptr<lark::Texture> _sprite) {
    if (possibleSpawns.empty() || !possibleSpawns[0]) return;
    // Fetched again in case the card is filled before Awake has run on this area.
    if (!rt) rt = GetComponent<lark::RectTransform>();
    auto* prize = Pooling::SpawnAs<UI_ScratchieObject>(possibleSpawns[0], gameObject());
    if (!prize) return;
    SpawnInstance = prize;
    prize->gameObject()->SetActive(true);
    // Anywhere the whole prize stays inside the area.
    const lark::Vec2 area = rt ? rt->sizeDelta : lark::Vec2{0, 0};
    // The prize's size is taken off the range: an area 300 wide and a prize 100 wide give an x
    // from 0 to 200. A prize larger than its area gets the range 0 to 0 instead of a negative one.
    const lark::Vec2 size = prize->Size();
    auto& random = lark::Random::Global();
    if (auto* prt = prize->GetComponent<lark::RectTransform>())
        prt->anchoredPosition = {random.Range(0.0f, std::max(0.0f, area.x - size.x)),
                                 random.Range(0.0f, std::max(0.0f, area.y - size.y))};
    prize->Init(_card, possibleObstructions, _reward, std::move(_sprite));
}

void ScratchieObjectSpawner::RecycleObject() {
    // The prize may already be back in the pool, so InUse is checked before recycling; the pointer
    // is dropped either way.
    if (SpawnInstance && SpawnInstance->InUse) SpawnInstance->Recycle();
    SpawnInstance = nullptr;
}

void ScratchieObjectSpawner::Fields(lark::FieldVisitor& _v) {
    _v.Objects("possibleSpawns", possibleSpawns);
    ImageRefs(_v, "possibleObstructions", possibleObstructions);
}

// --- cards -------------------------------------------------------------------------------------

int ScratchieDefinition::Init(int _numElements, const std::vector<RewardDefinition>& _rewards) {
    // The index stays 0 when there are no layouts; the card then gets no areas and no prizes.
    CurrentLayoutIndex = layouts.empty() ? 0 : EdUtils::GetRandomIndex(layouts);
    for (size_t i = 0; i < layouts.size(); ++i)
        SetActive(layouts[i], static_cast<int>(i) == CurrentLayoutIndex);
    std::vector<ScratchieObjectSpawner*> spawners;
    if (!layouts.empty()) layouts[static_cast<size_t>(CurrentLayoutIndex)]->GetComponentsInChildren(spawners);
    // With more areas than prizes, the shuffle decides which areas stay empty.
    EdUtils::Shuffle(spawners);
    std::vector<const lark::Texture*> used;
    CurrentSpawners.clear();
    // Places up to _numElements prizes. An area without an unused picture is skipped and uses up
    // neither an element nor a reward: with 4 wanted and 6 areas, one such area still leaves 5 to
    // place the 4 in.
    for (ScratchieObjectSpawner* s : spawners) {
        if (_numElements <= 0) break;
        if (CurrentSpawners.size() >= _rewards.size()) break;  // the table is too short
        std::shared_ptr<lark::Texture> sprite = s->CanSpawn(used);
        if (!sprite) continue;
        used.push_back(sprite.get());
        // Added before the spawn, because the list's new size gives the reward's index: the first
        // area placed takes _rewards[0], the second _rewards[1].
        CurrentSpawners.push_back(s);
        s->SpawnObject(this, _rewards[CurrentSpawners.size() - 1], sprite);
        --_numElements;
    }
    return CurrentLayoutIndex;
}

// Each revealed prize adds 1; an area without a prize counts as not revealed. AllRevealed compares
// this with the number of areas, so it is true for a card with none.
int ScratchieDefinition::NumRevealed() const {
    int n = 0;
    for (const ScratchieObjectSpawner* s : CurrentSpawners)
        n += s->SpawnInstance && s->SpawnInstance->IsRevealed;
    return n;
}

lark::Vec2 ScratchieDefinition::Size() const {
    const auto* rt = GetComponent<lark::RectTransform>();
    return rt ? rt->sizeDelta : lark::Vec2{0, 0};
}

void ScratchieDefinition::OnRecycle() {
    // The prizes go back to the pool while the list still names their areas; after the clear they
    // could not be reached from here.
    for (ScratchieObjectSpawner* s : CurrentSpawners) s->RecycleObject();
    CurrentSpawners.clear();
    PooledObject::OnRecycle();
}

void ScratchieDefinition::Fields(lark::FieldVisitor& _v) {
    _v.Ref("scratchImage", scratchImage);
    _v.Objects("layouts", layouts);
    _v.Field("cardName", cardName);
    _v.Field("look", look);
}

// --- result markers ----------------------------------------------------------------------------

void UI_ScratchieReward::Init(ScratchieObjectSpawner* _spawner, bool _collected) {
    Spawner = _spawner;
    collected = _collected;
    SetActive(collectedObject, _collected);
    SetActive(missedObject, !_collected);
    const UI_ScratchieObject* prize = _spawner ? _spawner->SpawnInstance : nullptr;
    // The reward type doubles as the index into typeObjects, so that list must keep the enum's
    // order. Without a prize the marker shows type 0 and the quantity 0.
    const int type = prize ? static_cast<int>(prize->Reward.type) : 0;
    for (size_t i = 0; i < typeObjects.size(); ++i) SetActive(typeObjects[i], static_cast<int>(i) == type);
    if (quantityText) quantityText->SetText(std::to_string(prize ? prize->Reward.quantity : 0));
}

// Turns a missed marker into a collected one in place; its type and quantity stay as Init set
// them.
void UI_ScratchieReward::Reveal() {
    collected = true;
    SetActive(collectedObject, true);
    SetActive(missedObject, false);
}

// The type object that Init left on is where the icons take off. The marker's own object stands in
// when none is on, so the caller gets an origin in either case.
lark::GameObject* UI_ScratchieReward::FirstTypeObject() const {
    for (lark::GameObject* o : typeObjects)
        if (o && o->activeSelf()) return o;
    return gameObject();
}

void UI_ScratchieReward::Fields(lark::FieldVisitor& _v) {
    _v.Object("collectedObject", collectedObject);
    _v.Object("missedObject", missedObject);
    _v.Objects("typeObjects", typeObjects);
    _v.Ref("quantityText", quantityText);
}

// --- the round ---------------------------------------------------------------------------------

void PNL_Scratchie::SetUpEarly() {
    lark::ClaimSingleInstance(Inst, this);
}

void PNL_Scratchie::Awake() {
    lark::ClaimSingleInstance(Inst, this);
}

void PNL_Scratchie::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
    // CurrentScratchie is shared by all instances, so it is cleared only when no panel holds Inst
    // any more. Destroying a spare panel leaves the live one's card alone.
    if (!Inst) CurrentScratchie = nullptr;
}

void PNL_Scratchie::OnEnable() {
    if (PNL_Currency::Inst) SetActive(PNL_Currency::Inst->hintDisplay, true);
    // Opened without a round (straight from the command line): deal a card.
    StartRoutine(EdUtils::NextFrame([this] {
        // The frame's delay gives whoever opened the panel time to call Init; a card dealt by then
        // is kept and no second one is dealt.
        if (!CurrentScratchie) Init();
    }));
}

void PNL_Scratchie::OnDisable() {
    if (PNL_Currency::Inst) SetActive(PNL_Currency::Inst->hintDisplay, false);
}

void PNL_Scratchie::Init() {
    Game* game = Game::Inst;
    // The targets start at what the player owns and grow with each booked prize; BtnNextLevel
    // writes them back. The won counters start at 0 and serve the analytics event.
    targetCoins = game ? game->TotalCoins() : 0;
    targetHints = game ? game->HintsAvailable() : 0;
    totalCoinsWon = totalHintsWon = 0;
    Game::ScratchieTicketCollected = false;
    if (PNL_HUD::Inst) SetActive(PNL_HUD::Inst->scratchieDisplay, false);
    SetActive(watchAdsButton, false);
    SetActive(nextButton, false);
    // The card is no level: no level colours at the screen's edges (the next level puts its own back).
    if (ViewportBars::Inst) ViewportBars::Inst->UpdateBarColors(lark::Color{0, 0, 0, 0});
    // An unfinished card goes back to the pool first. The pointer is then cleared so that the
    // early returns below leave no stale card for Update or the buttons.
    if (CurrentScratchie && CurrentScratchie->InUse) CurrentScratchie->Recycle();
    CurrentScratchie = nullptr;
    if (scratchieDefinitions.empty()) {
        lark::Log::Error("PNL_Scratchie: no cards to play");
        return;
    }
    scratchieIndex = EdUtils::GetRandomIndex(scratchieDefinitions);
    CurrentScratchie = Pooling::SpawnAs<ScratchieDefinition>(
        scratchieDefinitions[static_cast<size_t>(scratchieIndex)], scratchieHolder);
    if (!CurrentScratchie) return;
    CurrentScratchie->gameObject()->SetActive(true);
    if (auto* rt = CurrentScratchie->GetComponent<lark::RectTransform>()) rt->anchoredPosition = {0, 0};
    // Painting must come before the mask's Init, since it is what fills in the picture and the
    // foil read there. The mask gets a plain pointer to the foil; the card keeps the ownership.
    if (paintCard) paintCard(*CurrentScratchie);
    if (mask) mask->Init(CurrentScratchie->scratchImage, CurrentScratchie->foil.get());
    // The card takes rewards from the front of this list, so the weighted order decides which
    // prizes appear when the table is longer than the number placed.
    const std::vector<RewardDefinition> rewards = EdUtils::WeightedShuffled(rewardDefinitions);
    layoutIndex = CurrentScratchie->Init(numObjectsToSpawn, rewards);
    AnalyticsManager::SendGameAnalyticEvent("ScratchieStart:" + std::to_string(scratchieIndex) + ":" +
                                            std::to_string(layoutIndex));
    timeLeft = static_cast<float>(timeLimit);
    if (timerText) timerText->SetText(std::to_string(timeLimit));
    // The clock stands still in the Waiting phase: Update counts only once timerRunning has been
    // set from outside this class's methods.
    timerRunning = false;
    Play("Music_Splash_Lp");
    SetActive(timerObject, false);
    phase = Phase::Waiting;
    ++roundsPlayed;
}

void PNL_Scratchie::Timer(int _shown) {
    if (timerText) timerText->SetText(std::to_string(_shown));
    // The dial turns by speed times frame time, so its pace does not depend on the frame rate.
    if (timerDial)
        timerDial->transform().SetLocalRotation(timerDial->transform().localRotation() -
                                                timerDialSpeed * DeltaTime(*this));
}

void PNL_Scratchie::Update() {
    if (!CurrentScratchie) return;
    const int count = static_cast<int>(CurrentScratchie->CurrentSpawners.size());
    if (rewardsFoundText)
        rewardsFoundText->SetText(std::to_string(CurrentScratchie->NumRevealed()) + "/" +
                                  std::to_string(count));
    if (!mask) return;
    // Once the mask is completed the clock stops here, although timerRunning stays set until the
    // round ends or a new one is dealt.
    if (timerRunning && !mask->Completed) {
        phase = Phase::Scratching;
        SetActive(timerObject, true);
        timeLeft -= DeltaTime(*this);
        // Shows the seconds rounded up: 9.98 left reads 10 and 0.4 reads 1. Just below zero the
        // formula still gives 1, which is why the text is set to 0 by hand when the time runs out.
        Timer(static_cast<int>(std::trunc(timeLeft)) + 1);
        if (timeLeft <= 0) {
            if (timerText) timerText->SetText("0");
            mask->Complete();
        }
    }
    // Only the two scratching phases may move to Revealing. Without that check a mask still marked
    // completed would pull Payout or Offer back each frame.
    if (mask->Completed && (phase == Phase::Waiting || phase == Phase::Scratching)) phase = Phase::Revealing;
}

// Raises the target total and the round's winnings together, without touching the player's
// balance. Any type other than Coins counts as hints.
void PNL_Scratchie::AddRewardToTotal(const RewardDefinition& _reward) {
    if (_reward.type == RewardType::Coins) {
        targetCoins += _reward.quantity;
        totalCoinsWon += _reward.quantity;
    } else {
        targetHints += _reward.quantity;
        totalHintsWon += _reward.quantity;
    }
}

UI_ScratchieReward* PNL_Scratchie::SpawnMarker(ScratchieObjectSpawner* _spawner) {
    if (!rewardMarker || !_spawner || !_spawner->SpawnInstance) return nullptr;
    auto* marker = Pooling::SpawnAs<UI_ScratchieReward>(rewardMarker, rewardDisplayParent);
    if (!marker) return nullptr;
    // Listed at once, because BtnNextLevel recycles the markers through this list and AdPayoutCr
    // walks it to find what to pay.
    rewardInstances.push_back(marker);
    marker->gameObject()->SetActive(true);
    // Over the prize: its centre in the display's frame, lifted above it.
    UI_ScratchieObject* prize = _spawner->SpawnInstance;
    const lark::Vec2 at = CentreIn(prize->gameObject(), rewardDisplayParent);
    if (auto* rt = marker->GetComponent<lark::RectTransform>()) rt->anchoredPosition = at;
    marker->Init(_spawner, prize->IsRevealed);
    return marker;
}

// Sends the icons for one prize off one after another. The reward is taken by value, so the
// routine keeps its own copy across its waits even if the prize is recycled.
lark::Routine PNL_Scratchie::DoFlyouts(RewardDefinition _reward, lark::GameObject* _origin) {
    // Hints fly one icon each, coins one per flyoutPerCoins: 25 coins at 10 per icon make 2 icons.
    // The remaining 5 are not lost, since BtnNextLevel sets the exact total. A flyoutPerCoins of 0
    // or less means no coin icons.
    const int count = _reward.type == RewardType::Hints ? _reward.quantity
                      : flyoutPerCoins > 0              ? _reward.quantity / flyoutPerCoins
                                                        : 0;
    const size_t type = static_cast<size_t>(_reward.type);
    // A type without an entry in the list gets 0.1 seconds between icons.
    const float interval = type < flyoutIntervals.size() ? flyoutIntervals[type] : 0.1f;
    for (int i = 0; i < count; ++i) {
        CoinFlyout(_reward, _origin);
        co_await lark::WaitForSeconds(interval);
    }
}

void PNL_Scratchie::CoinFlyout(RewardDefinition _reward, lark::GameObject* _origin) {
    PNL_Currency* bar = PNL_Currency::Inst;
    // Without a visible bar no icon flies and nothing is added here; the prize is already in the
    // targets, so it is still paid when the round ends.
    if (!bar || !bar->isActiveAndEnabled() || !bar->flyoutContainer) return;
    const size_t type = static_cast<size_t>(_reward.type);
    lark::GameObject* prefab = type < flyoutPrefabs.size() ? flyoutPrefabs[type] : nullptr;
    if (!prefab) return;
    lark::GameObject* layer = bar->flyoutContainer;
    const auto* layerRt = layer->GetComponent<lark::RectTransform>();
    const lark::Vec2 origin = ScreenCentreIn(_origin, layer);
    const float middle = layerRt ? layerRt->rect().height * 0.5f : 0;
    // The values are given by position, so their order must match the fields of IconFlight.
    IconFlight flight{
        prefab,
        layer,
        origin,
        ScreenCentreIn(_reward.type == RewardType::Hints ? bar->hintIcon : bar->coinIcon, layer),
        flyoutMinStrayY,
        flyoutMaxStrayY,
        flyoutFlyDuration};
    // Away from the bar first: down from the upper half, up from the lower. The prize's marker
    // is followed while the icon leaves it.
    flight.strayAxis = {0, origin.y < middle ? 1.0f : -1.0f};
    flight.movingOrigin = [_origin, layer] { return ScreenCentreIn(_origin, layer); };
    // Copied to locals so that the landing callback does not need the panel. It may run after the
    // panel is gone, so it reaches the game and the panel through their Inst pointers.
    const int perCoins = flyoutPerCoins;
    const RewardType kind = _reward.type;
    PooledObject* icon = FlyIcon(flight, [kind, perCoins](PooledObject* _icon) {
        // The visible balance rises by one icon's worth on landing, which makes the bar count up
        // while the icons arrive.
        if (Game* game = Game::Inst) {
            if (kind == RewardType::Hints)
                game->SetHintsAvailable(game->HintsAvailable() + 1);
            else
                game->SetTotalCoins(game->TotalCoins() + perCoins);
        }
        Play("UI_Coin_CountUp");
        if (PNL_Scratchie* self = Inst) std::erase(self->flyoutInstances, _icon);
    });
    // An icon that has already finished is not listed: its callback has had its turn at erasing
    // it, and a leftover entry would keep AdPayoutCr waiting for the list to empty.
    if (icon && icon->InUse) flyoutInstances.push_back(icon);
}

void PNL_Scratchie::StartComplete() {
    StartRoutine(CompleteCr());
}

lark::Routine PNL_Scratchie::CompleteCr() {
    phase = Phase::Payout;
    SetActive(timerObject, false);
    Stop("UI_EOR_Cheering");
    if (!CurrentScratchie) co_return;
    // A copy, because the routine waits between steps and recycling the card clears the original
    // list.
    const std::vector<ScratchieObjectSpawner*> spawners = CurrentScratchie->CurrentSpawners;
    // All found prizes are booked before the first wait. Leaving in the middle of the flights,
    // with the back key for example, therefore still pays them in full.
    for (ScratchieObjectSpawner* s : spawners)
        if (s->SpawnInstance && s->SpawnInstance->IsRevealed) AddRewardToTotal(s->SpawnInstance->Reward);
    for (ScratchieObjectSpawner* s : spawners) {
        if (!s->SpawnInstance || !s->SpawnInstance->IsRevealed) continue;
        UI_ScratchieReward* marker = SpawnMarker(s);
        if (!marker) continue;
        lark::Routine flights = DoFlyouts(s->SpawnInstance->Reward, marker->FirstTypeObject());
        co_await flights;
        // Lets the last icon land before its marker is hidden, as the flight follows the marker as
        // its moving origin.
        co_await lark::WaitForSeconds(flyoutFlyDuration);
        // Hidden but still in rewardInstances. AdPayoutCr relies on this: a hidden marker is a
        // prize already paid, a shown one was missed.
        SetActive(marker->gameObject(), false);
    }
    for (ScratchieObjectSpawner* s : spawners)
        if (s->SpawnInstance && !s->SpawnInstance->IsRevealed) SpawnMarker(s);
    // With no advert to offer, the round ends here and the Offer phase is never entered.
    if (!RewardedAvailable()) {
        if (isActiveAndEnabled()) BtnNextLevel();
        co_return;
    }
    co_await lark::WaitForSeconds(watchAdsDelay);
    phase = Phase::Offer;
    // Decides which offer is shown: doubling when everything was found, collecting the missed
    // prizes otherwise.
    const bool allFound = CurrentScratchie && CurrentScratchie->AllRevealed();
    SetActive(watchAdsButton, true);
    SetActive(watchAdsUnlockAll, !allFound);
    SetActive(watchAdsDouble, allFound);
    SetActive(nextButton, true);
    SetActive(timerObject, true);
    const float total = watchAdsCountdownTime;
    // Counts down on the same text as the scratching clock: with a total of 5, a _t of 0.5 leaves
    // 2.5 seconds and shows 3.
    lark::Routine countdown = EdUtils::TimerLoop(
        total, [this, total](float _t) { Timer(static_cast<int>(std::trunc((1 - _t) * total)) + 1); },
        nullptr);
    co_await countdown;
    // Letting the countdown run out does the same as pressing the next button.
    if (isActiveAndEnabled()) BtnNextLevel();
}

void PNL_Scratchie::BtnWatchAd() {
    if (!CurrentScratchie || phase != Phase::Offer) return;
    // Stops the countdown, which would otherwise end the round while the advert is playing.
    StopAllRoutines();
    const bool allFound = CurrentScratchie->AllRevealed();
    // The advert may finish after the panel has closed or the card has gone, so the callback
    // captures no panel pointer and checks Inst, the panel's state and the card again. The kind of
    // offer is fixed before the advert starts.
    auto onWatched = [allFound] {
        if (PNL_Scratchie* self = Inst; self && self->isActiveAndEnabled() && CurrentScratchie)
            self->StartRoutine(self->AdPayoutCr(allFound));
    };
    if (AdManager::Inst)
        AdManager::Inst->ShowRewardedAd(allFound ? "ScratchieDouble" : "ScratchieRewardAll", onWatched);
}

lark::Routine PNL_Scratchie::AdPayoutCr(bool _allFound) {
    phase = Phase::AdPayout;
    SetActive(watchAdsButton, false);
    SetActive(nextButton, false);
    SetActive(timerObject, false);
    const std::vector<UI_ScratchieReward*> markers = rewardInstances;
    for (UI_ScratchieReward* m : markers) {
        if (!m->Spawner || !m->Spawner->SpawnInstance) continue;
        // Read before the marker is switched on below, since its state tells a missed prize from a
        // paid one.
        const bool shown = m->gameObject()->activeSelf();
        if (!_allFound && !shown) continue;  // only the missed ones stay shown
        SetActive(m->gameObject(), true);
        if (!_allFound) m->Reveal();
        // When doubling, this books each prize a second time: 30 coins found become 60. Otherwise
        // only the missed prizes are booked, each for the first time.
        AddRewardToTotal(m->Spawner->SpawnInstance->Reward);
        // Each prize gets its own routine, so the icons of all markers fly at the same time,
        // unlike in CompleteCr, where one prize follows another.
        StartRoutine(DoFlyouts(m->Spawner->SpawnInstance->Reward, m->FirstTypeObject()));
    }
    AnalyticsManager::SendGameAnalyticEvent(_allFound ? "ScratchieDouble" : "ScratchieRewardAll");
    // The list empties as landing icons erase themselves in CoinFlyout. A missing panel counts as
    // empty, so the wait does not hang on it.
    lark::Routine settle =
        EdUtils::WaitForConditionForDuration([] { return !Inst || Inst->flyoutInstances.empty(); }, 1.0f);
    co_await settle;
    BtnNextLevel();
}

void PNL_Scratchie::BtnBack() {
    if (!CurrentScratchie) return;
    switch (phase) {
        case Phase::Idle:
        case Phase::Revealing:
            return;
        case Phase::Waiting:
        case Phase::Scratching:
            // The phase changes only in Update, so the mask can already be completed while the
            // phase still says Scratching; the check avoids completing it twice.
            if (mask && !mask->Completed) mask->Complete();
            return;
        case Phase::Payout:
        case Phase::Offer:
        case Phase::AdPayout:
            // The rewards were booked at the start of the payout, so leaving now cuts short only
            // the show.
            BtnNextLevel();
            return;
    }
}

void PNL_Scratchie::BtnNextLevel() {
    if (!CurrentScratchie) return;
    // Stopped before the clean-up, so that no payout routine sends off another icon or marker
    // while the lists are being emptied.
    StopAllRoutines();
    for (UI_ScratchieReward* m : rewardInstances)
        if (m->InUse) m->Recycle();
    rewardInstances.clear();
    for (PooledObject* icon : flyoutInstances)
        if (icon->InUse) icon->Recycle();
    flyoutInstances.clear();
    if (Panels()) Panels()->SwitchToScreen(PanelID::Scratchie, PanelID::HUD);
    // Read while the card still has its areas; recycling it further down clears CurrentSpawners.
    // The analytics event needs NumRevealed before that point for the same reason.
    const int count = static_cast<int>(CurrentScratchie->CurrentSpawners.size());
    if (rewardsFoundText) rewardsFoundText->SetText("0/" + std::to_string(count));
    LevelHooks::Current().SegmentTransition(true, false, true);
    SetActive(timerObject, false);
    SetActive(watchAdsButton, false);
    SetActive(nextButton, false);
    AnalyticsManager::SendGameAnalyticEvent(
        "ScratchieFinish:" + std::to_string(scratchieIndex) + ":" + std::to_string(layoutIndex) + ":" +
        std::to_string(CurrentScratchie->NumRevealed()) + ":" + std::to_string(totalCoinsWon) + ":" +
        std::to_string(totalHintsWon));
    if (Game* game = Game::Inst) {
        // Sets the final amounts instead of adding to them, so it does not matter how many icons
        // landed. Starting at 200 with 25 coins won, two landed icons show 220 and this makes it
        // 225.
        game->SetTotalCoins(targetCoins);
        game->SetHintsAvailable(targetHints);
    }
    Stop("Music_Splash_Lp");
    if (CurrentScratchie->InUse) CurrentScratchie->Recycle();
    // With the pointer cleared, a second press returns at the top, and the next OnEnable knows
    // that it has to deal a card.
    CurrentScratchie = nullptr;
    timerRunning = false;
    phase = Phase::Idle;
}

// Covers the authored fields except rewardDefinitions and paintCard, which have to be set in code.
// The run-time state is left out.
void PNL_Scratchie::Fields(lark::FieldVisitor& _v) {
    _v.Objects("scratchieDefinitions", scratchieDefinitions);
    _v.Ref("mask", mask);
    _v.Object("scratchieHolder", scratchieHolder);
    _v.Object("revealPfx", revealPfx);
    _v.Ref("rewardsFoundText", rewardsFoundText);
    _v.Ref("timerText", timerText);
    _v.Object("timerObject", timerObject);
    _v.Object("timerDial", timerDial);
    _v.Field("timerDialSpeed", timerDialSpeed);
    _v.Field("timeLimit", timeLimit);
    _v.Field("numObjectsToSpawn", numObjectsToSpawn);
    // The tunables appear under plain names, as if they were fields of the panel itself.
    _v.Field("spriteRevealPixelThreshold", tunables.spriteRevealPixelThreshold);
    _v.Field("textureSizeMultiplier", tunables.textureSizeMultiplier);
    _v.Field("spriteAlphaThreshold", tunables.spriteAlphaThreshold);
    _v.Field("scratchRadius", tunables.scratchRadius);
    _v.Field("minVertDistance", tunables.minVertDistance);
    _v.Object("rewardMarker", rewardMarker);
    _v.Objects("flyoutPrefabs", flyoutPrefabs);
    _v.Object("rewardDisplayParent", rewardDisplayParent);
    _v.Object("watchAdsButton", watchAdsButton);
    _v.Object("watchAdsUnlockAll", watchAdsUnlockAll);
    _v.Object("watchAdsDouble", watchAdsDouble);
    _v.Object("nextButton", nextButton);
    _v.Field("watchAdsDelay", watchAdsDelay);
    _v.Field("watchAdsCountdownTime", watchAdsCountdownTime);
    _v.Field("flyoutPerCoins", flyoutPerCoins);
    _v.Field("flyoutFlyDuration", flyoutFlyDuration);
    _v.Field("flyoutIntervals", flyoutIntervals);
    _v.Field("flyoutMinStrayY", flyoutMinStrayY);
    _v.Field("flyoutMaxStrayY", flyoutMaxStrayY);
}

}  // namespace Larkmoor
