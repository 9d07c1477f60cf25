/*
 * Queues reminders with the platform's notification service when the game loses focus and
 * withdraws them when it returns. Awake clears what is pending and then listens for focus changes,
 * which OnApplicationFocus turns into calls of ScheduleLocalNotification; that looks up the text
 * and passes it to QueueLocalNotification. The player's consent and the record of the one-time
 * analytics event live in the settings store, so they outlast a run. The push component here only
 * logs its registration and keeps a flag that the report reads.
 */
#include "game/notifications/LocalNotificationsManager.h"

#include <nlohmann/json.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SingleInstance.h"
#include "engine/platformsvc/LocalNotifications.h"
#include "engine/runtime/Report.h"
#include "engine/store/SettingsStore.h"
#include "game/core/CoreContext.h"
#include "game/core/Game.h"
#include "game/core/RemoteSync.h"
#include "game/foundation/WallClock.h"
#include "game/loc/LocManager.h"
#include "game/pencils/FreePens.h"
#include "game/services/AnalyticsManager.h"

namespace Larkmoor {

namespace {

// Turns notifications into JSON objects with the due time as text. The title is left out.
nlohmann::json Listed(const std::vector<lark::LocalNotification>& _list) {
    nlohmann::json out = nlohmann::json::array();
    for (const lark::LocalNotification& n : _list)
        out.push_back({{"id", n.id},
                       {"textKey", n.textKey},
                       {"due", lark::FormatDateTime(n.due)},
                       {"message", n.message}});
    return out;
}

// Builds the report from whichever service is current. Only the desktop service supplies the
// delivered and cancelled lists; the cast of a null service is null too, so with any other service
// or none those keys still appear, as empty arrays.
nlohmann::json NotificationsSection() {
    nlohmann::json j;
    auto* service = lark::LocalNotificationService::Current();
    auto* desktop = dynamic_cast<lark::DesktopNotifications*>(service);
    j["service"] = desktop ? lark::DesktopNotifications::DisplayName(desktop->display()) : "none";
    j["scheduled"] = service ? Listed(service->Scheduled()) : nlohmann::json::array();
    j["delivered"] = desktop ? Listed(desktop->Delivered()) : nlohmann::json::array();
    j["cancelled"] = desktop ? Listed(desktop->Cancelled()) : nlohmann::json::array();
    // The default of 1 counts a player who has never answered as having accepted.
    // OnApplicationFocus uses the same default, and the two must agree for the report to match
    // what gets scheduled.
    j["accepted"] = CoreContext::Store().GetInt(LocalNotificationsManager::UserAcceptedKey, 1) > 0;
    j["pushInitialised"] = PushNotificationsManager::Inst && PushNotificationsManager::Inst->initialised;
    return j;
}

}  // namespace

// The text is looked up now, not at delivery, so the queued message keeps the wording in force
// when it was scheduled. Without a LocManager the name of the text id stands in.
void LocalNotificationsManager::ScheduleLocalNotification(lark::SystemTime _sendTime, LocIDs _body) {
    const std::string message =
        LocManager::instance ? LocManager::instance->Get(_body) : std::string(LocIDName(_body));
    QueueLocalNotification(_sendTime, ProductName, message, _body);
}

void LocalNotificationsManager::QueueLocalNotification(lark::SystemTime _deliveryTime,
                                                       const std::string& _title, const std::string& _msg,
                                                       LocIDs _textKey) {
    lark::Log::Info("LocalNotificationManager >> scheduling local notification for " +
                    lark::FormatDateTime(_deliveryTime) + " with content : " + _msg);
    lark::LocalNotificationService* service = lark::LocalNotificationService::Current();
    // The request has been logged by now, so a log line alone doesn't prove that anything was
    // queued.
    if (!service) return;
    lark::LocalNotification n;
    n.id = lark::Random::Global().Range(0, 2147483647);
    n.title = _title;
    n.message = _msg;
    // The key's name goes along with the finished message, so the report can tell which text was
    // chosen whatever its wording.
    n.textKey = std::string(LocIDName(_textKey));
    n.due = _deliveryTime;
    service->Schedule(n);
}

void LocalNotificationsManager::RegisterForLocalNotifications() {
    lark::Log::Info("Registering for local notifications");
}

void LocalNotificationsManager::OptIn() {
    RegisterForLocalNotifications();
    if (PushNotificationsManager::Inst) PushNotificationsManager::Inst->Init();
}

// Makes the same CancelAll call as CancelScheduledLocalNotifications; the two differ only in what
// they log.
void LocalNotificationsManager::ClearReceivedLocalNotifications() {
    lark::Log::Info("LocalNotificationManager >> Clearing local notifications.");
    if (auto* s = lark::LocalNotificationService::Current()) s->CancelAll();
}

void LocalNotificationsManager::CancelScheduledLocalNotifications() {
    lark::Log::Info("LocalNotificationManager >> Cancelling scheduled notifications.");
    if (auto* s = lark::LocalNotificationService::Current()) s->CancelAll();
}

// Sends the acceptance event once per settings store: the stored flag becomes 1 after the first
// send and later calls skip it. The answer is true in every case, and OnApplicationFocus ignores
// it.
bool LocalNotificationsManager::CheckLocalNotificationsPermitted() {
    lark::SettingsStore& store = CoreContext::Store();
    if (store.GetInt(AcceptedAnalyticSentKey, 0) != 1) {
        AnalyticsManager::SendGameAnalyticEvent("Notifications:Accepted");
        store.SetInt(AcceptedAnalyticSentKey, 1);
    }
    return true;
}

// Gaining focus cancels and stops there. Losing it passes through the consent check first, then
// the analytics event, then the test for collected stars, so a player who has every star still has
// acceptance recorded but gets no reminders.
void LocalNotificationsManager::OnApplicationFocus(bool _focus) {
    lark::Log::Info(std::string("Local notifications on application pause: ") + (_focus ? "True" : "False"));
    if (_focus) {
        ClearReceivedLocalNotifications();
        CancelScheduledLocalNotifications();
        return;
    }
    lark::SettingsStore& store = CoreContext::Store();
    const bool accepted = store.GetInt(UserAcceptedKey, 1) > 0;
    lark::Log::Info(std::string("Has user accepted local notifications? ") + (accepted ? "True" : "False"));
    if (!accepted) return;
    CheckLocalNotificationsPermitted();
    if (Game::AllStarsCollected) return;
    const lark::SystemTime now = WallClock::Now();
    // Each delay draws its own text, so both reminders can carry the same one. An empty list skips
    // these two, while the free-pen reminders below are still scheduled.
    for (float hours : {RemoteSync::LocalNotificationHrs1(), RemoteSync::LocalNotificationHrs2()}) {
        if (localNotificationLocIds.empty()) break;
        // The index has to stay below the list's size, so this relies on Range leaving out its
        // upper bound: the eight default texts give 0 to 7.
        const LocIDs text = localNotificationLocIds[static_cast<size_t>(
            lark::Random::Global().Range(0, static_cast<int>(localNotificationLocIds.size())))];
        ScheduleLocalNotification(now + WallClock::Hours(hours), text);
    }
    // The index asks for successive refresh times, starting at 0. A count of zero or less
    // schedules none.
    if (const FreePens* pens = FreePens::Inst)
        for (int i = 0; i < pens->notificationsToScheduleInAdvance; ++i)
            ScheduleLocalNotification(pens->GetNextNotificationTime(i), pens->notificationLocId);
}

void LocalNotificationsManager::Awake() {
    lark::ClaimSingleInstance(Inst, this);
    lark::Log::Info(std::string("Notification permission check required: ") +
                    (CoreContext::Store().GetInt(PermissionCheckRequiredKey, 1) > 0 ? "True" : "False"));
    ClearReceivedLocalNotifications();
    CancelScheduledLocalNotifications();
    // The listener captures this object, so OnDestroy has to remove it before the object goes
    // away.
    focusListener_ =
        lark::PlatformFocus::Instance().AddListener([this](bool _focus) { OnApplicationFocus(_focus); });
    lark::Report::SetSection("notifications", NotificationsSection);
}

void LocalNotificationsManager::OnDestroy() {
    if (focusListener_) lark::PlatformFocus::Instance().RemoveListener(focusListener_);
    // Zero means that no listener is held, which keeps a second removal from happening.
    focusListener_ = 0;
    // This test comes before the instance is released, while Inst still tells which object owns
    // the section. Destroying a surplus instance therefore leaves the report section of the
    // current one in place.
    if (Inst == this) lark::Report::RemoveSection("notifications");
    lark::ReleaseSingleInstance(Inst, this);
}

// Offers no fields to the visitor, so localNotificationLocIds keeps its built-in list unless code
// changes it.
void LocalNotificationsManager::Fields(lark::FieldVisitor&) {}

// --- push --------------------------------------------------------------------------------------

void PushNotificationsManager::Init() {
    // Init can run more than once, from Start and from OptIn. The flag drops first and rises again
    // at the end of each pass.
    initialised = false;
    lark::Log::Info("Push notifications: registering with application " + applicationId);
    // The operator's messages would arrive here; the desktop has no push service.
    initialised = true;
}

void PushNotificationsManager::Awake() {
    lark::ClaimSingleInstance(Inst, this);
}

void PushNotificationsManager::Start() {
    Init();
}

void PushNotificationsManager::OnDestroy() {
    lark::ReleaseSingleInstance(Inst, this);
}

void PushNotificationsManager::Fields(lark::FieldVisitor& _v) {
    _v.Field("applicationId", applicationId);
}

void RegisterNotificationComponents(lark::ComponentRegistry& _registry) {
    _registry.Register<LocalNotificationsManager>();
    _registry.Register<PushNotificationsManager>();
}

}  // namespace Larkmoor
