/*
 * Counts each event by kind and name, then passes it to the matching platform service if one is
 * installed. The senders are static and share one tally, which the run report reads, so they need
 * no living component. Awake plugs them into the hooks through which the core code and the panels
 * send their events, and OnDestroy takes them out again. Start handles what happens once per
 * launch: connecting attribution, settling the test group and activating the social service. First
 * interaction, deaths and test group rely on values kept in the settings store.
 */
#include "game/services/AnalyticsManager.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/SingleInstance.h"
#include "engine/platformsvc/PlatformServices.h"
#include "engine/runtime/Report.h"
#include "engine/services/PlatformClock.h"
#include "engine/store/SettingsStore.h"
#include "game/core/CoreContext.h"
#include "game/core/CorePublish.h"
#include "game/core/Game.h"
#include "game/core/PlayTimeTracker.h"
#include "game/ui/panels/Panel.h"
#include "game/ui/panels/PanelID.h"

namespace Larkmoor {

AnalyticsManager* AnalyticsManager::Inst = nullptr;
AnalyticsManager::Sent AnalyticsManager::sent_;

namespace {
// Fetched anew for each event, so a service installed after Awake is still picked up.
lark::PlatformServices& Services() {
    return lark::PlatformServices::Current();
}
}  // namespace

void AnalyticsManager::ResetClassState() {
    sent_ = {};
}

// Callers count before they look for a service, so the tally also includes events that no service
// received. The map's transparent comparison lets find take the view directly, and a string is
// built only for a name not seen before.
void AnalyticsManager::Count(std::map<std::string, int, std::less<>>& _map, std::string_view _name) {
    auto it = _map.find(_name);
    if (it == _map.end()) it = _map.emplace(std::string(_name), 0).first;
    ++it->second;
    ++sent_.total;
}

void AnalyticsManager::SendGameAnalyticEvent(std::string_view _name) {
    Count(sent_.design, _name);
    if (auto* a = Services().analytics) a->DesignEvent(_name);
}

void AnalyticsManager::SendGameAnalyticEvent(std::string_view _name, float _value) {
    Count(sent_.design, _name);
    if (auto* a = Services().analytics) a->DesignEvent(_name, _value);
}

void AnalyticsManager::SendGameAnalyticEventWithSessionTime(std::string_view _name) {
    SendGameAnalyticEvent(_name, static_cast<float>(PlayTimeTracker::GlobalPlayTimeMinutes()));
}

void AnalyticsManager::SendScreenVisitEvent(PanelID _id) {
    std::string name = "Screen_Visit:";
    name += PanelIDName(_id);
    SendGameAnalyticEvent(name);
}

void AnalyticsManager::SendProgressionEvent(ProgressionStatus _status, std::string_view _p1,
                                            std::string_view _p2, std::string_view _p3, int _score) {
    // The tally key joins the status name and the non-empty parts with colons, so a lone "Level3"
    // gives the status name followed by ":Level3". The score is left out of the key: events that
    // differ only in score share one count.
    std::string key(lark::ProgressionStatusName(_status));
    for (std::string_view p : {_p1, _p2, _p3}) {
        if (p.empty()) continue;
        key += ':';
        key += p;
    }
    Count(sent_.progression, key);
    if (auto* a = Services().analytics) a->ProgressionEvent(_status, _p1, _p2, _p3, _score);
}

void AnalyticsManager::SendProgressionEvent(ProgressionStatus _status, int _levelIndex) {
    SendProgressionEvent(_status, "Level" + std::to_string(_levelIndex), "", "", 0);
}

void AnalyticsManager::SendSocialEvent(std::string_view _name) {
    Count(sent_.social, _name);
    if (auto* s = Services().social) s->LogEvent(_name);
}

void AnalyticsManager::SendAttributionEvent(std::string_view _name) {
    Count(sent_.attribution, _name);
    if (auto* a = Services().attribution) a->TrackEvent(_name);
}

void AnalyticsManager::SendCustomEvent(std::string_view _name) {
    Count(sent_.custom, _name);
    if (auto* a = Services().analytics) a->CustomEvent(_name);
}

void AnalyticsManager::CheckFirstInteraction() {
    lark::SettingsStore& store = CoreContext::Store();
    // Any stored value other than 1, or none, counts as not yet reported.
    if (store.GetInt(kFirstInteractionKey, 0) == 1) return;
    store.SetInt(kFirstInteractionKey, 1);
    SendGameAnalyticEvent("FirstInteraction");
}

void AnalyticsManager::LogDeath() {
    lark::SettingsStore& store = CoreContext::Store();
    const int total = store.GetInt(kTotalDeathsKey, 0) + 1;
    store.SetInt(kTotalDeathsKey, total);
    // Only an exact match reports: a total of 5 sends "DeathMilestone:5", 6 to 9 send nothing, and
    // past the last milestone no more are sent. The total rises by one per call, so no milestone
    // is skipped.
    if (std::find(DeathMilestones.begin(), DeathMilestones.end(), total) != DeathMilestones.end())
        SendGameAnalyticEvent(Format("DeathMilestone:{0}", total));
}

void AnalyticsManager::LogHint() {
    // The level index comes from the game manager, so without one the hint is dropped rather than
    // reported under a made-up level.
    if (!Game::Inst) {
        lark::Log::Warning("Hint used without a game manager; not reported");
        return;
    }
    LogHint(Game::InDailyChallenge, Game::Inst->OverallLevelIndex());
}

void AnalyticsManager::LogHint(bool _inDailyChallenge, int _overallLevelIndex) {
    // Level 12 gives "ChallengeHintUsed:12" in a daily challenge and "HintUsed:12" otherwise.
    SendGameAnalyticEvent(
        Format("{0}HintUsed:{1}", _inDailyChallenge ? "Challenge" : "", _overallLevelIndex));
}

// Works in one pass from left to right and never rescans inserted text, so an argument that itself
// contains "{1}" comes out unchanged. Whatever is not a known placeholder is copied character by
// character: with two arguments, "{7}" and "{x}" stay as they are.
std::string AnalyticsManager::FormatTexts(std::string_view _template, std::span<const std::string> _args) {
    std::string out;
    out.reserve(_template.size() + 16);
    for (size_t i = 0; i < _template.size(); ++i) {
        if (_template[i] == '{') {
            const size_t close = _template.find('}', i + 1);
            // Without the length test, "{}" would pass as all digits with index 0 and be replaced
            // like "{0}".
            if (close != std::string_view::npos && close > i + 1) {
                size_t index = 0;
                bool digits = true;
                for (size_t k = i + 1; k < close; ++k) {
                    const char c = _template[k];
                    if (c < '0' || c > '9') {
                        digits = false;
                        break;
                    }
                    // Builds the index digit by digit: "{12}" gives 1, then 1 * 10 + 2 = 12.
                    index = index * 10 + static_cast<size_t>(c - '0');
                }
                if (digits && index < _args.size()) {
                    out += _args[index];
                    // Leaves i on the closing brace; the loop's own step then moves past it.
                    i = close;
                    continue;
                }
            }
        }
        out += _template[i];
    }
    return out;
}

std::string AnalyticsManager::LevelEventName(std::string_view _prefix, int _previousIndex,
                                             int _overallIndex) {
    std::string name(_prefix);
    name += ":L_";
    // Prefix "LevelFail" and current index 7 give "LevelFail:L_7" when the previous index is -1,
    // and "LevelFail:L_6_7" when it is 6.
    if (_previousIndex != -1) {
        name += std::to_string(_previousIndex);
        name += '_';
    }
    name += std::to_string(_overallIndex);
    return name;
}

void AnalyticsManager::Awake() {
    // Has to precede the wiring: when a second manager makes it throw, the hooks of the first are
    // still untouched.
    lark::ClaimSingleInstance(Inst, this);
    if (auto* a = Services().analytics) a->Initialize();

    CoreEvents& core = CoreEventSinks();
    core.design = [](const std::string& _name) { SendGameAnalyticEvent(_name); };
    core.attribution = [](const std::string& _name) { SendAttributionEvent(_name); };
    core.social = [](const std::string& _name) { SendSocialEvent(_name); };
    PanelManager::sendDesignEvent = [](const std::string& _name) { SendGameAnalyticEvent(_name); };

    connection_.focusListener = lark::PlatformFocus::Instance().AddListener([](bool _hasFocus) {
        // Attribution is connected again each time the game regains focus, in addition to the
        // connection made in Start.
        if (!_hasFocus) return;
        auto& s = Services();
        if (s.attribution) s.attribution->Connect(s.config.attributionKey);
    });

    lark::Report::SetSection("analytics", [] {
        const Sent& s = sent_;
        return nlohmann::json{
            {"total", s.total},        {"events", s.design},           {"progression", s.progression},
            {"social", s.social},      {"attribution", s.attribution}, {"custom", s.custom},
            {"dimension", s.dimension}};
    });
}

namespace {
int DrawTestGroupPerInstall() {
    std::random_device entropy;
    return std::uniform_int_distribution<int>(0, 1)(entropy);
}
}  // namespace

void AnalyticsManager::Start() {
    auto& services = Services();
    if (services.attribution) services.attribution->Connect(services.config.attributionKey);

    lark::SettingsStore& store = CoreContext::Store();
    // A missing key reads as 1, so the group is drawn on the first start and kept from then on.
    // The flag is cleared last: if the draw throws, the next start tries again.
    if (store.GetInt(kFirstBootKey, 1) == 1) {
        store.SetInt(kTestGroupKey, drawTestGroup ? drawTestGroup() : DrawTestGroupPerInstall());
        store.SetInt(kFirstBootKey, 0);
    }
    // Group 1 gives "StartBook2ImmediateGroup_1". The text is set on every start, even without an
    // analytics service, because the run report shows it too.
    sent_.dimension = std::string(kTestGroupKey) + "_" + std::to_string(store.GetInt(kTestGroupKey, 0));
    if (services.analytics) services.analytics->SetCustomDimension(sent_.dimension);

    if (auto* social = services.social) {
        // Initialisation is skipped if already done, but activation follows on each start.
        if (!social->IsInitialized()) social->Initialize();
        social->Activate();
    }
}

void AnalyticsManager::Disconnect() {
    // Zero means no listener is registered, which makes the second call, from the destructor after
    // OnDestroy, harmless.
    if (connection_.focusListener) {
        lark::PlatformFocus::Instance().RemoveListener(connection_.focusListener);
        connection_.focusListener = 0;
    }
}

void AnalyticsManager::OnDestroy() {
    Disconnect();
    // A manager that never won the claim must leave the hooks alone, since they serve the one that
    // did. The static senders still work after this; only the routes from the core code and the
    // panels are cut.
    if (Inst == this) {
        Inst = nullptr;
        CoreEvents& core = CoreEventSinks();
        core.design = nullptr;
        core.attribution = nullptr;
        core.social = nullptr;
        PanelManager::sendDesignEvent = nullptr;
        lark::Report::RemoveSection("analytics");
    }
}

AnalyticsManager::~AnalyticsManager() {
    Disconnect();
    lark::ReleaseSingleInstance(Inst, this);
}

}  // namespace Larkmoor
