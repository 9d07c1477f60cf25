/*
 * Keeps the player's position in the content, reads and writes progress through the settings
 * store, and derives star totals and unlock flags from the stored ratings. Awake loads the
 * content, migrates old keys and runs UpdateStarSystem, whose results choose the season and level
 * to enter; an improved rating or a manual unlock runs it again. The coin and hint setters store
 * first and then publish. The season index, lead and star totals are static, while the sketchbook
 * and level index belong to the instance, so a season change must be followed by a new sketchbook
 * index.
 */
#include "game/core/Game.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "game/core/CoreContext.h"
#include "game/core/CorePublish.h"
#include "game/core/RemoteSync.h"
#include "game/core/SaveData.h"

namespace Larkmoor {

Game* Game::Inst = nullptr;
std::function<const LevelTemplate*(int)> Game::dailyChallengeLevelAt;
std::function<void(const PencilDefinition&)> Game::spawnEquippedPencil;
std::map<LocIDs, PencilDefinition> Game::PencilLookup;
float Game::maxLead = 0;
float Game::leadLeft = 0;
int Game::TotalStars = 0;
std::vector<int> Game::TotalStarsPerSeason;
std::vector<int> Game::TotalPossibleStars;
bool Game::AllStarsCollected = false;
lark::GameObject* Game::PlayerInstance = nullptr;
lark::GameObject* Game::CurrentDeathScene = nullptr;
bool Game::LevelStarted = false;
bool Game::ScratchieTicketCollected = false;
int Game::PrevNormalLevel = 0;
bool Game::InDailyChallenge = false;
int Game::levelDeaths = 0;
std::string Game::lastDeathCause;
int Game::currentSeasonIndex = 0;
int Game::currentSeasonStartLevel_ = 0;

namespace {

constexpr int kStarTiers = 4;

int StarTier(int _stars) {
    return std::clamp(_stars, 0, kStarTiers - 1);
}

}  // namespace

lark::SettingsStore& Game::Store() const {
    return CoreContext::Store();
}

// --- lifecycle -----------------------------------------------------------------------------------

void Game::Fields(lark::FieldVisitor& _v) {
    _v.Field("contentFile", contentFile);
    _v.Field("numPreviewLevels", numPreviewLevels);
    _v.Field("playerPrefab", playerPrefab);
    _v.Field("levelTransitionTime", levelTransitionTime);
    _v.Field("deathSceneRestartDelay", deathSceneRestartDelay);
    _v.Field("undrawableFlashes", undrawableFlashes);
    _v.Field("undrawableFlashTime", undrawableFlashTime);
    _v.Field("undrawableFlashColor", undrawableFlashColor);
    _v.Field("defaultRopeMaterial", defaultRopeMaterial);
    _v.Field("leadMultiplierFor2Stars", leadMultiplierFor2Stars);
    _v.Field("leadMultiplierFor3Stars", leadMultiplierFor3Stars);
    // The visitor works on a vector, whose length may change, and the result is copied back only
    // if it still has four values. A wrong length leaves the array as it was.
    std::vector<int> coins(coinsPerStar.begin(), coinsPerStar.end());
    _v.Field("coinsPerStar", coins);
    if (coins.size() == coinsPerStar.size())
        std::copy(coins.begin(), coins.end(), coinsPerStar.begin());
    else
        lark::Log::Warning("Game.coinsPerStar needs one value per star count 0-3; keeping " +
                           std::to_string(coinsPerStar[1]) + "/" + std::to_string(coinsPerStar[2]) + "/" +
                           std::to_string(coinsPerStar[3]));
    _v.Field("hintPulseSpeed", hintPulseSpeed);
    _v.Field("hintDrawSpeed", hintDrawSpeed);
    _v.Field("hintReplayDelay", hintReplayDelay);
    _v.Field("cannonPfx", cannonPfx);
}

void Game::LoadContent() {
    if (!contentFile.empty()) {
        // The loader checks the tree itself and names the file at fault.
        ContentTree tree = LoadContentTree(CoreContext::Current().assetRoot, contentFile);
        seasonDefinitions = std::move(tree.seasons);
        pencils = std::move(tree.pencils);
        characterArtAssignments = tree.characterArtAssignments;
        return;
    }
    const std::string source = "the game manager's authored content";
    ValidateSeasons(seasonDefinitions, source);
    ValidatePencils(pencils, source);
}

void Game::Awake() {
    lark::CheckSingleInstance(Inst, this);  // before loading: a second manager loads nothing
    if (auto* obj = gameObject(); obj && obj->scene()) obj->scene()->time().targetFrameRate = 60;
    LoadContent();
    // Claimed only after LoadContent returned, so content that throws never leaves Inst pointing
    // at this manager.
    lark::ClaimSingleInstance(Inst, this);
    // The order matters from here on: old keys must be renamed before the ratings are read, the
    // star update fills lowestUnfinishedSeason and the entry points, and the season must be set
    // before a sketchbook index can be checked against it.
    CheckForSerialisationUpdates();
    UpdateStarSystem();
    SetCurrentSeasonIndex(lowestUnfinishedSeason);
    FindSeasonEntryPoint();
    BuildPencils();
}

void Game::BuildPencils() {
    // The lookup has to be filled before CurrentPencilId is called below, since that checks a
    // stored id only against a non-empty lookup.
    PencilLookup.clear();
    for (const auto& p : pencils) PencilLookup.emplace(p.nameId, p);  // the first of an id stays
    Pencils = pencils;
    std::sort(Pencils.begin(), Pencils.end(), PencilOrder);

    const int stored = Store().GetInt(SaveKeys::CurrentPencilId, -1);
    if (stored != -1 && !PencilLookup.count(static_cast<LocIDs>(stored)))
        lark::Log::Warning("Stored pencil id " + std::to_string(stored) +
                           " has no pencil; equipping Grey_Pencil");
    const LocIDs equipped = CurrentPencilId();
    for (size_t i = 0; i < Pencils.size(); ++i) {
        const PencilDefinition& p = Pencils[i];
        if (p.nameId == equipped) CurrentPencilIndex = static_cast<int>(i);
        if (!p.initiallyUnlocked && IsPencilUnlocked(p, Store()))
            WriteFlag(Store(), SaveKeys::AtLeastOneBought, true);
    }
}

void Game::Start() {
    if (spawnEquippedPencil) spawnEquippedPencil(CurrentPencilPrefab());
    PublishTotalCoins(TotalCoins());
    PublishHintsAvailable(HintsAvailable());
    PublishStars();
}

void Game::Update() {
    const lark::Input* input = lark::Input::Current();
    if (input && input->BackPressed()) HandleBackKey();
}

bool Game::HandleBackKey() {
    // A rule without a test is skipped. One whose test holds ends the search even if it has no
    // action, and the key then counts as handled.
    for (const auto& rule : backKeyRules) {
        if (rule.applies && rule.applies()) {
            if (rule.action) rule.action();
            return true;
        }
    }
    return false;
}

void Game::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
}

Game::~Game() {
    // Repeats the release for a manager that is destroyed without OnDestroy having run.
    lark::ReleaseSingleInstance(Inst, this);
}

void Game::ResetClassState() {
    // Clears only static state. Inst and roundFlow are not touched, nor are the settings store and
    // the members of a living instance, whose sketchbook and level index keep their values.
    PencilLookup.clear();
    maxLead = leadLeft = 0;
    TotalStars = 0;
    TotalStarsPerSeason.clear();
    TotalPossibleStars.clear();
    AllStarsCollected = false;
    PlayerInstance = CurrentDeathScene = nullptr;
    LevelStarted = ScratchieTicketCollected = InDailyChallenge = false;
    PrevNormalLevel = levelDeaths = 0;
    lastDeathCause.clear();
    currentSeasonIndex = currentSeasonStartLevel_ = 0;
    dailyChallengeLevelAt = nullptr;
    spawnEquippedPencil = nullptr;
}

// --- position ------------------------------------------------------------------------------------

void Game::SetCurrentSeasonIndex(int _season) {
    if (!ValidSeason(_season)) {
        lark::Log::Warning("No season " + std::to_string(_season) + "; the current season stays " +
                           std::to_string(currentSeasonIndex));
        return;
    }
    // Only the season part of the position changes here. The sketchbook index and its start level
    // still belong to the old season until SetCurrentSketchbookIndex or FindSeasonEntryPoint is
    // called.
    currentSeasonIndex = _season;
    currentSeasonStartLevel_ = 0;
    for (int s = 0; s < _season; ++s)
        for (const auto& book : seasonDefinitions[static_cast<size_t>(s)].sketchbookDefinitions)
            currentSeasonStartLevel_ += static_cast<int>(book.levelSegments.size());
    // The star total shown is the current season's: a new season shows its own at once.
    PublishStars();
}

const SeasonDefinition& Game::CurrentSeason() const {
    static const SeasonDefinition empty;
    if (seasonDefinitions.empty()) return empty;
    // The index is only ever set through the setter, which keeps it inside the content.
    const int s = std::clamp(currentSeasonIndex, 0, static_cast<int>(seasonDefinitions.size()) - 1);
    return seasonDefinitions[static_cast<size_t>(s)];
}

const std::vector<SketchbookDefinition>& Game::CurrentSketchbookDefinitions() const {
    return CurrentSeason().sketchbookDefinitions;
}

void Game::SetCurrentSketchbookIndex(int _sketchbook) {
    const auto& books = CurrentSketchbookDefinitions();
    if (_sketchbook < 0 || _sketchbook >= static_cast<int>(books.size())) {
        lark::Log::Warning("No sketchbook " + std::to_string(_sketchbook) + " in season " +
                           std::to_string(currentSeasonIndex) + "; the current sketchbook stays " +
                           std::to_string(currentSketchbookIndex));
        return;
    }
    currentSketchbookIndex = _sketchbook;
    currentSketchbookStartLevel_ = GetSketchbookStartIndex(currentSeasonIndex, _sketchbook);
}

const SketchbookDefinition& Game::CurrentSketchbook() const {
    static const SketchbookDefinition empty;
    const auto& books = CurrentSketchbookDefinitions();
    if (books.empty()) return empty;
    const int b = std::clamp(currentSketchbookIndex, 0, static_cast<int>(books.size()) - 1);
    return books[static_cast<size_t>(b)];
}

int Game::GetSketchbookStartIndex(int _season, int _sketchbook) const {
    if (!ValidSeason(_season)) return 0;
    const auto& books = seasonDefinitions[static_cast<size_t>(_season)].sketchbookDefinitions;
    int start = 0;
    // Both bounds matter: a negative index gives 0 and one past the end gives the whole season's
    // level count. With sketchbooks of 10, 12 and 8 levels, index 2 gives 22.
    for (int b = 0; b < _sketchbook && b < static_cast<int>(books.size()); ++b)
        start += static_cast<int>(books[static_cast<size_t>(b)].levelSegments.size());
    return start;
}

const LevelTemplate* Game::CurrentLevelSegmentPrefab() const {
    if (InDailyChallenge) return dailyChallengeLevelAt ? dailyChallengeLevelAt(CurrentLevelIndex) : nullptr;
    const auto& levels = CurrentSketchbook().levelSegments;
    if (CurrentLevelIndex < 0 || CurrentLevelIndex >= static_cast<int>(levels.size())) return nullptr;
    return &levels[static_cast<size_t>(CurrentLevelIndex)];
}

int Game::OverallLevelIndex() const {
    if (InDailyChallenge) return CurrentLevelIndex;
    // Zero-based over all seasons: season start 75, sketchbook start 22 and level 4 give 101.
    return currentSeasonStartLevel_ + currentSketchbookStartLevel_ + CurrentLevelIndex;
}

void Game::FindSeasonEntryPoint() {
    // Starts as the first level of the first sketchbook, which remains the entry when
    // UpdateStarSystem has recorded nothing for the season.
    LevelPosition entry;
    if (currentSeasonIndex >= 0 && currentSeasonIndex < static_cast<int>(lowestScoredLevelPerSeason.size()))
        entry = lowestScoredLevelPerSeason[static_cast<size_t>(currentSeasonIndex)];
    SetCurrentSketchbookIndex(entry.sketchbook);
    CurrentLevelIndex = entry.level;
}

lark::Color Game::BackgroundColorFor(Environment _environment) const {
    const int e = static_cast<int>(_environment);
    if (e < 0 || e >= EnvironmentCount || seasonDefinitions.empty()) return {};
    const SeasonDefinition& season = InDailyChallenge ? seasonDefinitions.back() : CurrentSeason();
    return season.backgroundColorAssignments[static_cast<size_t>(e)];
}

const std::string& Game::CharacterArtFor(Environment _environment) const {
    static const std::string none;
    const int e = static_cast<int>(_environment);
    if (e < 0 || e >= EnvironmentCount) return none;
    return characterArtAssignments[static_cast<size_t>(e)];
}

// --- saved progress ------------------------------------------------------------------------------

int Game::TotalCoins() const {
    return Store().GetInt(SaveKeys::TotalCoins, 0);
}

void Game::SetTotalCoins(int _coins) {
    const int balance = std::max(0, _coins);
    Store().SetInt(SaveKeys::TotalCoins, balance);
    PublishTotalCoins(balance);
}

int Game::AwardCoins(int _coins) {
    // In 64 bits: a huge award saturates instead of wrapping round to a negative balance.
    const long long sum = static_cast<long long>(TotalCoins()) + _coins;
    // Taking more than there is ends at zero: a balance of 30 and an award of -50 sum to -20,
    // stored as 0.
    SetTotalCoins(static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max())));
    return TotalCoins();
}

bool Game::SpendCoins(int _cost) {
    const int balance = TotalCoins();
    // A negative cost is refused because subtracting it would raise the balance. A cost equal to
    // the balance is allowed, and a cost of 0 succeeds without a write.
    if (_cost < 0 || balance < _cost) return false;
    if (_cost > 0) SetTotalCoins(balance - _cost);
    return true;
}

int Game::HintsAvailable() const {
    return Store().GetInt(SaveKeys::HintsAvailable, 0);
}

void Game::SetHintsAvailable(int _hints) {
    Store().SetInt(SaveKeys::HintsAvailable, _hints);
    PublishHintsAvailable(_hints);
}

int Game::ScratchieProgress() const {
    return Store().GetInt(SaveKeys::ScratchieProgress, 1);
}

void Game::SetScratchieProgress(int _progress) {
    Store().SetInt(SaveKeys::ScratchieProgress, _progress);
}

LocIDs Game::CurrentPencilId() const {
    // -1 stands for no stored id. Until BuildPencils has filled the lookup, a stored id is
    // returned unchecked. The fallback to grey is not written back, so the store keeps the old id.
    const int stored = Store().GetInt(SaveKeys::CurrentPencilId, -1);
    if (stored == -1) return LocIDs::Grey_Pencil;
    const auto id = static_cast<LocIDs>(stored);
    // An id left behind by content that no longer has that pencil falls back to the default.
    if (!PencilLookup.empty() && !PencilLookup.count(id)) return LocIDs::Grey_Pencil;
    return id;
}

void Game::SetCurrentPencilId(LocIDs _id) {
    for (size_t i = 0; i < Pencils.size(); ++i) {
        if (Pencils[i].nameId == _id) {
            CurrentPencilIndex = static_cast<int>(i);
            break;
        }
    }
    Store().SetInt(SaveKeys::CurrentPencilId, static_cast<int>(_id));
}

int Game::PreviousOverallLevelIndex() const {
    return Store().GetInt(SaveKeys::PreviousOverallLevelIndex, -1);
}

void Game::SetPreviousOverallLevelIndex(int _index) {
    Store().SetInt(SaveKeys::PreviousOverallLevelIndex, _index);
}

int Game::PreviousChallengeLevelIndex() const {
    return Store().GetInt(SaveKeys::PreviousChallengeLevelIndex, -1);
}

void Game::SetPreviousChallengeLevelIndex(int _index) {
    Store().SetInt(SaveKeys::PreviousChallengeLevelIndex, _index);
}

void Game::CheckForSerialisationUpdates() {
    MigrateOldLayoutKeys(Store(), seasonDefinitions);
}

// --- pencils -------------------------------------------------------------------------------------

bool Game::PencilOrder(const PencilDefinition& _a, const PencilDefinition& _b) {
    // The first differing key decides, so rarity and cost matter only between pencils alike in the
    // first two. Pencils equal in all four compare false both ways, as std::sort requires, and
    // their relative order is unspecified.
    if (_a.initiallyUnlocked != _b.initiallyUnlocked) return _a.initiallyUnlocked;
    if (_a.free != _b.free) return _a.free;
    if (_a.rarity != _b.rarity) return _a.rarity < _b.rarity;
    return _a.coinCost < _b.coinCost;
}

const PencilDefinition& Game::CurrentPencilPrefab() const {
    if (auto it = PencilLookup.find(CurrentPencilId()); it != PencilLookup.end()) return it->second;
    // Only reachable before the pencils were built: content always has the grey pencil.
    static const PencilDefinition grey;
    return grey;
}

// --- lead ----------------------------------------------------------------------------------------

void Game::SetLeadLeft(float _lead) {
    leadLeft = _lead;
    // The display gets a fraction: 30 left of 120 gives 0.25. A maxLead of 0 gives 0 instead of
    // dividing by zero.
    if (leadDisplay) leadDisplay->UpdateLeadDisplay(maxLead > 0 ? leadLeft / maxLead : 0.0f);
}

void Game::ResetLead(float _leadUsed) {
    const bool running = levelPhysicsEnabled ? levelPhysicsEnabled() : LevelStarted;
    // While the level runs, with maxLead 100 and 90 left, a refund of 20 ends at 100; with 70 left
    // it ends at 90. Otherwise the argument is ignored and the lead is filled.
    if (running)
        // A refund never lifts the lead above what the level granted.
        SetLeadLeft(std::min(LeadLeft() + _leadUsed, maxLead));
    else
        SetLeadLeft(maxLead);
    if (leadDisplay) leadDisplay->ResetLeadDisplay();
}

void Game::ResetAudio() {
    lark::AudioPlayer* audio = CoreContext::Current().audio;
    if (audio && audio->IsPlaying("Obstacle_Bee_Moving_Lp")) audio->Stop("Obstacle_Bee_Moving_Lp");
}

// --- stars, unlocks and coins --------------------------------------------------------------------

int Game::CoinsForCompletion(int _newStars, int _previousStars, bool _boostActive) const {
    // Pays only the gain over the earlier rating. With 0, 50, 100 and 200 coins per star count,
    // going from 1 to 3 stars pays 150, and repeating 3 or dropping to 1 pays 0.
    int coins = std::max(0, coinsPerStar[static_cast<size_t>(StarTier(_newStars))] -
                                coinsPerStar[static_cast<size_t>(StarTier(_previousStars))]);
    // The multiplier is an extra share added on top, not a total factor: 0.5 on 150 coins adds 75
    // for 225. Fractions are cut off, so 0.5 on 25 adds 12.
    if (_boostActive)
        coins += static_cast<int>(
            std::trunc(RemoteSync::CoinBoostDurationMultiplier() * static_cast<float>(coins)));
    // Catches a multiplier below -1, which would take away more than was earned.
    return std::max(0, coins);
}

int Game::GetStarRating(int _season, int _sketchbook, int _level) const {
    return Store().GetInt(SaveKeys::StarRating(_season, _sketchbook, _level), 0);
}

void Game::SetStarRating(int _season, int _sketchbook, int _level, int _stars) {
    // An equal or lower rating ends here without a write or a recount. The old rating is lost once
    // the new one is stored, so a caller that needs it for CoinsForCompletion reads it first.
    if (GetStarRating(_season, _sketchbook, _level) >= _stars) return;
    Store().SetInt(SaveKeys::StarRating(_season, _sketchbook, _level), _stars);
    UpdateStarSystem();
}

void Game::SetStarRating(int _stars) {
    if (InDailyChallenge) {
        // Challenge ratings have their own keys and skip UpdateStarSystem, which does not read
        // them, so they change no totals or unlocks.
        const std::string key = SaveKeys::DailyChallengeStarRating(CurrentLevelIndex);
        if (_stars > Store().GetInt(key, 0)) Store().SetInt(key, _stars);
        return;
    }
    SetStarRating(currentSeasonIndex, currentSketchbookIndex, CurrentLevelIndex, _stars);
}

int Game::CurrentStars() const {
    if (InDailyChallenge) return Store().GetInt(SaveKeys::DailyChallengeStarRating(CurrentLevelIndex), 0);
    return GetStarRating(currentSeasonIndex, currentSketchbookIndex, CurrentLevelIndex);
}

int Game::CurrentTotalStars() const {
    const auto s = static_cast<size_t>(currentSeasonIndex);
    return s < TotalStarsPerSeason.size() ? TotalStarsPerSeason[s] : 0;
}

int Game::CurrentTotalPossibleStars() const {
    const auto s = static_cast<size_t>(currentSeasonIndex);
    return s < TotalPossibleStars.size() ? TotalPossibleStars[s] : 0;
}

void Game::UpdateStarSystem() {
    const size_t seasonCount = seasonDefinitions.size();
    TotalStars = 0;
    TotalStarsPerSeason.assign(seasonCount, 0);
    TotalPossibleStars.assign(seasonCount, 0);
    // Default for a save in which no unfinished level is found: the last season is entered.
    // Without seasons this is -1, which SetCurrentSeasonIndex refuses.
    lowestUnfinishedSeason = static_cast<int>(seasonCount) - 1;
    lowestScoredLevelPerSeason.assign(seasonCount, LevelPosition{});
    AllStarsCollected = true;

    // Both carry across the whole pass, not per season.
    bool allEarlierSeasonsStarred = true;
    int lowest = 3;
    for (size_t s = 0; s < seasonCount; ++s) {
        SeasonDefinition& season = seasonDefinitions[s];
        const int si = static_cast<int>(s);
        // Opens when every level of all earlier seasons has at least one star; the first season is
        // open from the start.
        season.Unlocked = allEarlierSeasonsStarred;
        bool allEarlierInSeasonStarred = true;
        for (size_t b = 0; b < season.sketchbookDefinitions.size(); ++b) {
            SketchbookDefinition& book = season.sketchbookDefinitions[b];
            const int bi = static_cast<int>(b);
            const bool manual = GetSketchbookManuallyUnlocked(si, bi);
            // At this point the season's sum holds only the sketchbooks before this one. If those
            // gave 20 stars and none of their levels is at 0, a requirement of 18 opens this
            // sketchbook and one of 25 does not.
            book.Unlocked = manual || b == 0 ||
                            (allEarlierInSeasonStarred && TotalStarsPerSeason[s] >= book.starsRequired);
            book.StarsEarned = 0;
            for (size_t l = 0; l < book.levelSegments.size(); ++l) {
                const int li = static_cast<int>(l);
                const int e = GetStarRating(si, bi, li);
                // Reads the flag before this level's own rating can clear it, so the first
                // unstarred level is itself playable. With three preview levels, an open season
                // and ratings 1, 1, 1, 0, 0 in its first sketchbook, levels 0 to 3 open and level
                // 4 stays locked. The sketchbook's own flag is not consulted, so preview levels
                // can be open in a locked sketchbook.
                book.levelSegments[l].Unlocked = manual || e > 0 || li < numPreviewLevels ||
                                                 (allEarlierInSeasonStarred && season.Unlocked);
                // One level without stars holds back the later levels and sketchbooks of this
                // season as well as all later seasons.
                if (e == 0) {
                    allEarlierInSeasonStarred = false;
                    allEarlierSeasonsStarred = false;
                }
                book.StarsEarned += e;
                TotalStars += e;
                TotalStarsPerSeason[s] += e;
                // The strict comparison keeps the first of equal ratings: 3, 2, 1, 1 ends on the
                // third level. Levels rated 3 never match, and those of a locked sketchbook are
                // passed over. As lowest carries on, a later season records an entry only for a
                // rating below all those recorded before.
                if (e < lowest && book.Unlocked) {
                    AllStarsCollected = false;
                    // A later season can hold a lower rating, so the minimum keeps the earliest
                    // season with an unfinished level.
                    lowestUnfinishedSeason = std::min(si, lowestUnfinishedSeason);
                    lowestScoredLevelPerSeason[s] = {bi, li};
                    lowest = e;
                }
            }
            TotalPossibleStars[s] += 3 * static_cast<int>(book.levelSegments.size());
        }
    }
    PublishStars();
}

void Game::PublishStars() const {
    PublishTotalStars(std::to_string(CurrentTotalStars()) + "/" +
                      std::to_string(CurrentTotalPossibleStars()));
}

bool Game::GetSketchbookManuallyUnlocked(int _season, int _sketchbook) const {
    return ReadFlag(Store(), SaveKeys::SketchbookUnlocked(_season, _sketchbook));
}

void Game::ManuallyUnlockSketchbook(int _season, int _sketchbook) {
    WriteFlag(Store(), SaveKeys::SketchbookUnlocked(_season, _sketchbook), true);
    // The manual flag opens the sketchbook and all its levels in the recount. Its unfinished
    // levels can then become entry points too, but the current position is not moved.
    UpdateStarSystem();
}

bool Game::GetSketchbookUnlockShown(int _season, int _sketchbook) const {
    if (_sketchbook == 0) return true;
    return ReadFlag(Store(), SaveKeys::SketchbookUnlockShown(_season, _sketchbook));
}

void Game::SetSketchbookUnlockShown(int _season, int _sketchbook) {
    WriteFlag(Store(), SaveKeys::SketchbookUnlockShown(_season, _sketchbook), true);
    // Event names count from 1: sketchbook 1 of season 0 gives sketchbook_2_1 and
    // SketchbookUnlock:2:1. Each call sends the events again, even when the flag was already set.
    const std::string book = std::to_string(_sketchbook + 1), season = std::to_string(_season + 1);
    const CoreEvents& events = CoreEventSinks();
    const std::string social = "sketchbook_" + book + "_" + season;
    if (events.attribution) events.attribution(social);
    if (events.social) events.social(social);
    if (events.design) events.design("SketchbookUnlock:" + book + ":" + season);
}

}  // namespace Larkmoor
