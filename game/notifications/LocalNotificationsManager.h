#pragma once
// Reminders that bring players back. When the game loses focus it schedules two come-back
// reminders (after the tunable LocalNotificationHrs1 and LocalNotificationHrs2 hours, each
// with a random text of localNotificationLocIds) and one for each upcoming free-pen refresh;
// when focus returns, everything pending or delivered is cancelled. Nothing is scheduled once
// the player has declined reminders or collected every star.
//
// PushNotificationsManager stands for the operator's push service: it registers, and only logs
// what it would receive.

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace lark {
class ComponentRegistry;
}
#include "engine/services/PlatformClock.h"
#include "game/loc/LocIDs.h"

namespace Larkmoor {

class LocalNotificationsManager : public lark::Component {
    LARK_COMPONENT(LocalNotificationsManager)
public:
    static inline LocalNotificationsManager* Inst = nullptr;
    static constexpr const char* ProductName = "Larkmoor";
    static constexpr const char* UserAcceptedKey = "UserAcceptedLocalNotifications";
    static constexpr const char* AcceptedAnalyticSentKey = "AcceptedAnalyticSent";
    static constexpr const char* PermissionCheckRequiredKey = "NotificationPermissionCheckRequired";

    std::vector<LocIDs> localNotificationLocIds{LocIDs::LocalNotification1, LocIDs::LocalNotification2,
                                                LocIDs::LocalNotification3, LocIDs::LocalNotification4,
                                                LocIDs::LocalNotification5, LocIDs::LocalNotification6,
                                                LocIDs::LocalNotification7, LocIDs::LocalNotification8};

    void ScheduleLocalNotification(lark::SystemTime _sendTime, LocIDs _body);
    void QueueLocalNotification(lark::SystemTime _deliveryTime, const std::string& _title,
                                const std::string& _msg, LocIDs _textKey);
    static void RegisterForLocalNotifications();
    // The opt-in popup's "yes": local notifications registered, push started.
    static void OptIn();
    void ClearReceivedLocalNotifications();
    void CancelScheduledLocalNotifications();
    bool CheckLocalNotificationsPermitted();
    void OnApplicationFocus(bool _focus);

    void Awake() override;
    void OnDestroy() override;
    void Fields(lark::FieldVisitor& _v) override;

private:
    int focusListener_ = 0;
};

class PushNotificationsManager : public lark::Component {
    LARK_COMPONENT(PushNotificationsManager)
public:
    static inline PushNotificationsManager* Inst = nullptr;
    bool initialised = false;
    std::string applicationId = "00000000-0000-0000-0000-000000000000";

    void Init();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Fields(lark::FieldVisitor& _v) override;
};

void RegisterNotificationComponents(lark::ComponentRegistry& _registry);

}  // namespace Larkmoor
