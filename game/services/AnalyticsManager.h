#pragma once
// The one place through which the game reports to its analytics, attribution and social
// services. Callers compose their own event texts ("LevelComplete:L_{0}_{1}",
// "ScratchieFinish:{0}:{1}:{2}:{3}:{4}"); the helpers below expand such templates. The
// manager adds events of its own: the first interaction, death milestones, hint use, screen
// visits, and a random test group drawn once and reported as a custom dimension.
//
// Every operation is class-wide and works before or without the component; events go to the
// services installed in lark::PlatformServices and are dropped when a service is missing.

#include <array>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/platformsvc/AnalyticsService.h"
#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"

namespace Larkmoor {

enum class PanelID : int;

class AnalyticsManager : public lark::Component {
    LARK_COMPONENT(AnalyticsManager)
public:
    static AnalyticsManager* Inst;

    using ProgressionStatus = lark::ProgressionStatus;

    // Settings-store keys.
    static constexpr const char* kFirstBootKey = "FirstBoot";                 // int, 1 until the first start
    static constexpr const char* kFirstInteractionKey = "FirstInteraction";   // int, 1 once play was tapped
    static constexpr const char* kTotalDeathsKey = "TotalDeaths";             // int
    static constexpr const char* kTestGroupKey = "StartBook2ImmediateGroup";  // int, 0 or 1

    static constexpr std::array<int, 7> DeathMilestones{1, 5, 10, 20, 30, 40, 50};

    // Draws the test group (0 or 1) at an install's first start. Unset: the system's entropy,
    // not the game's seeded random source, which replays the same draw for every install.
    static inline std::function<int()> drawTestGroup;

    // Design events.
    static void SendGameAnalyticEvent(std::string_view _name);
    static void SendGameAnalyticEvent(std::string_view _name, float _value);
    // The value is the total play time in minutes.
    static void SendGameAnalyticEventWithSessionTime(std::string_view _name);
    // "Screen_Visit:" + the panel id's member name.
    static void SendScreenVisitEvent(PanelID _id);

    static void SendProgressionEvent(ProgressionStatus _status, std::string_view _p1, std::string_view _p2,
                                     std::string_view _p3, int _score);
    // A progression named "Level" + the index.
    static void SendProgressionEvent(ProgressionStatus _status, int _levelIndex);

    // Only to the social service, or only to the attribution service.
    static void SendSocialEvent(std::string_view _name);
    static void SendAttributionEvent(std::string_view _name);
    // The platform analytics' own custom event (outside the design events).
    static void SendCustomEvent(std::string_view _name);

    // The first time only: stores "FirstInteraction" and sends "FirstInteraction".
    static void CheckFirstInteraction();
    // "TotalDeaths" + 1; at a milestone total, "DeathMilestone:{0}" with the total.
    static void LogDeath();
    // "{0}HintUsed:{1}": "Challenge" during a daily challenge (else nothing) and the overall
    // level index. The first form reads both from the game manager.
    static void LogHint();
    static void LogHint(bool _inDailyChallenge, int _overallLevelIndex);

    // ---- Event texts ---------------------------------------------------------------------

    // Replaces "{0}", "{1}", ... by the arguments (texts, or whole numbers in decimal). Unknown indices stay.
    template <class... Args>
    static std::string Format(std::string_view _template, const Args&... _args) {
        const std::array<std::string, sizeof...(Args)> texts{ToText(_args)...};
        return FormatTexts(_template, std::span<const std::string>(texts.data(), texts.size()));
    }
    static std::string FormatTexts(std::string_view _template, std::span<const std::string> _args);
    // "<prefix>:L_{0}" with the current index while there is no previous one (-1), else
    // "<prefix>:L_{0}_{1}" with the previous and the current index ("LevelComplete",
    // "LevelFail", "ChallengeLevelStart", ...).
    static std::string LevelEventName(std::string_view _prefix, int _previousIndex, int _overallIndex);

    // What was sent this run, by kind and name (the run report).
    struct Sent {
        std::map<std::string, int, std::less<>> design, progression, social, attribution, custom;
        std::string dimension;
        int total = 0;
    };
    static const Sent& SentEvents() { return sent_; }
    static void ResetClassState();

    // Initialises the analytics service and connects the other parts of the game to this
    // gateway. Throws std::logic_error when another AnalyticsManager exists.
    void Awake() override;
    // Connects attribution, draws the test group on the first boot, reports it, activates
    // the social service.
    void Start() override;
    void OnDestroy() override;
    ~AnalyticsManager() override;

private:
    static std::string ToText(std::string_view _s) { return std::string(_s); }
    static std::string ToText(const std::string& _s) { return _s; }
    static std::string ToText(const char* _s) { return _s; }
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) static std::string ToText(T _v) {
        return std::to_string(_v);
    }
    static void Count(std::map<std::string, int, std::less<>>& _map, std::string_view _name);
    void Disconnect();

    struct Connection {
        int focusListener = 0;
    };
    lark::RunState<Connection> connection_;
    static Sent sent_;
};

}  // namespace Larkmoor
