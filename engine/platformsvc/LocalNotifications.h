#pragma once
// The device's local notifications: the game schedules reminders, and the platform shows each
// when it falls due while the game is in the background. The desktop keeps the schedule in a
// file of the data folder, so a restart still knows it, and shows a notification that falls
// due while the window is unfocused or minimised through the desktop's notification service
// (libnotify, when a session bus is there; otherwise it is only logged). Headless runs only
// record what was scheduled, delivered and cancelled. Nothing is shown while the game has
// focus.
//
//   notifications.json  {"scheduled": [{"id": 7, "title": "Larkmoor", "message": "…",
//                                      "textKey": "LocalNotification3", "due": "2026-03-12 09:30:00"}]}

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/PlatformClock.h"

namespace lark {

struct LocalNotification {
    int id = 0;
    std::string title;
    std::string message;
    std::string textKey;  // the text table's key of the message (for the report)
    SystemTime due{};
    bool sound = true, vibration = true, light = true;
    std::string smallIcon = "star";
    Color smallIconColor{1, 0.84f, 0, 1};
    std::string largeIcon = "app_icon";
    std::string ticker = "Ticker";
};

class LocalNotificationService {
public:
    virtual ~LocalNotificationService() = default;
    virtual void Schedule(const LocalNotification& _notification) = 0;
    // Every notification of the app, pending or delivered.
    virtual void CancelAll() = 0;
    virtual const std::vector<LocalNotification>& Scheduled() const = 0;

    // The installed platform services' (null when there is none: nothing is scheduled).
    static LocalNotificationService* Current();
};

class DesktopNotifications final : public LocalNotificationService, public RuntimeSystem {
public:
    enum class Display { Desktop, LogOnly, Recorded };
    // _headless: only recorded. A schedule in the file is read back.
    DesktopNotifications(std::filesystem::path _file, bool _headless);
    ~DesktopNotifications() override;

    void Schedule(const LocalNotification& _notification) override;
    void CancelAll() override;
    const std::vector<LocalNotification>& Scheduled() const override { return scheduled_; }
    const std::vector<LocalNotification>& Delivered() const { return delivered_; }
    // Notifications cancelled so far (pending or delivered when they were).
    const std::vector<LocalNotification>& Cancelled() const { return cancelled_; }
    Display display() const { return display_; }
    static const char* DisplayName(Display _d);

    // Every frame, held or not: delivers what fell due while the game is away.
    void EndFrame(Runtime&) override;

private:
    void Save() const;
    void Load();
    void Show(const LocalNotification& _n);

    std::filesystem::path file_;
    Display display_;
    std::vector<LocalNotification> scheduled_, delivered_, cancelled_;
};

}  // namespace lark
