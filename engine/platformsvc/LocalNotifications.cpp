/*
 * Holds reminders until they fall due and delivers them while the game is out of focus. Entries
 * start in scheduled_, and EndFrame moves them to delivered_ while CancelAll moves both lists to
 * cancelled_. Each change to the schedule is saved to the file, and the constructor reads it back.
 * The display kind is fixed at construction and decides whether Show goes beyond the log.
 */
#include "engine/platformsvc/LocalNotifications.h"

#include <libnotify/notify.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"
#include "engine/platformsvc/PlatformServices.h"

namespace lark {

namespace {
// An unset and an empty variable both count as no bus.
bool SessionBusThere() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && *bus;
}
}  // namespace

LocalNotificationService* LocalNotificationService::Current() {
    return PlatformServices::Current().notifications;
}

const char* DesktopNotifications::DisplayName(Display _d) {
    switch (_d) {
        case Display::Desktop:
            return "desktop";
        case Display::LogOnly:
            return "log";
        case Display::Recorded:
            return "recorded";
    }
    return "recorded";
}

DesktopNotifications::DesktopNotifications(std::filesystem::path _file, bool _headless)
    : file_(std::move(_file)), display_(_headless ? Display::Recorded : Display::LogOnly) {
    // The build links the library; only a running session bus lets it show anything.
    if (!_headless && SessionBusThere() && notify_init("Larkmoor")) display_ = Display::Desktop;
    Load();
}

DesktopNotifications::~DesktopNotifications() {
    // Balances the notify_init that succeeded; in the other display kinds there is nothing to shut
    // down.
    if (display_ == Display::Desktop) notify_uninit();
}

void DesktopNotifications::Schedule(const LocalNotification& _notification) {
    // Ids are not compared, so scheduling the same id twice keeps two entries and delivers both.
    scheduled_.push_back(_notification);
    Save();
}

void DesktopNotifications::CancelAll() {
    cancelled_.insert(cancelled_.end(), scheduled_.begin(), scheduled_.end());
    cancelled_.insert(cancelled_.end(), delivered_.begin(), delivered_.end());
    scheduled_.clear();
    delivered_.clear();
    // Writes an empty schedule, so cancelled reminders do not return after a restart.
    Save();
}

void DesktopNotifications::EndFrame(Runtime&) {
    // Entries that fall due under focus stay scheduled. One due at 09:30 while the player is
    // active until 09:45 is delivered on the first unfocused frame after that.
    if (PlatformFocus::Instance().HasFocus() || scheduled_.empty()) return;
    const SystemTime now = PlatformClock::Current().Now();
    bool changed = false;
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (it->due > now) {
            ++it;
            continue;
        }
        Show(*it);
        delivered_.push_back(*it);
        // Erase returns the next entry, so the loop advances only on the branch that keeps one.
        it = scheduled_.erase(it);
        changed = true;
    }
    // One write covers all the reminders delivered in this frame.
    if (changed) Save();
}

void DesktopNotifications::Show(const LocalNotification& _n) {
    Log::Info("Local notification delivered: " + _n.title + ": " + _n.message);
    if (display_ != Display::Desktop) return;
    NotifyNotification* n =
        notify_notification_new(_n.title.c_str(), _n.message.c_str(), "dialog-information");
    // GLib expects the error pointer to start as null; if it gets filled, the caller owns the
    // error and frees it.
    GError* error = nullptr;
    if (!notify_notification_show(n, &error)) {
        Log::Warning(std::string("The desktop did not show the notification: ") +
                     (error && error->message ? error->message : "no reason given"));
        if (error) g_error_free(error);
    }
    // Releases our own reference, whether or not the notification was shown.
    g_object_unref(G_OBJECT(n));
}

void DesktopNotifications::Save() const {
    if (file_.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    // Only pending entries and these five fields are stored. Sound, icons and the other settings
    // come back from Load with the struct's defaults.
    for (const LocalNotification& n : scheduled_)
        list.push_back({{"id", n.id},
                        {"title", n.title},
                        {"message", n.message},
                        {"textKey", n.textKey},
                        {"due", FormatDateTime(n.due)}});
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    // The text goes to a neighbouring file that is then renamed over the real one, so a failed
    // write leaves the old schedule in place. The inner block closes the stream before the rename.
    const std::filesystem::path temp = file_.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << nlohmann::json{{"scheduled", list}}.dump(2) << "\n";
        if (!out) {
            Log::Warning("Cannot write the notification schedule " + temp.string());
            return;
        }
    }
    std::filesystem::rename(temp, file_, ec);
    if (ec) Log::Warning("Cannot write the notification schedule " + file_.string() + ": " + ec.message());
}

void DesktopNotifications::Load() {
    if (file_.empty() || !std::filesystem::exists(file_)) return;
    try {
        const JsonDocument doc = JsonDocument::Read(file_, file_.string());
        for (const JsonValue& v : doc.Root().ExpectObject().Member("scheduled").ExpectArray().Elements()) {
            LocalNotification n;
            n.id = v.Member("id").Int();
            n.title = v.String("title", "");
            n.message = v.String("message", "");
            n.textKey = v.String("textKey", "");
            const std::string due = v.Member("due").String();
            const auto t = ParseDateTime(due);
            // The value is dereferenced next, so this relies on Fail not returning.
            if (!t) v.Member("due").Fail("not a date-time: '" + due + "'");
            n.due = *t;
            scheduled_.push_back(std::move(n));
        }
    } catch (const JsonError& e) {
        // A broken schedule only loses reminders; the game starts as usual.
        Log::Warning(std::string("Notification schedule ignored: ") + e.what());
        // Entries read before the error go too: if the third of three is bad, none are kept. The
        // file itself stays as it is until the next Save.
        scheduled_.clear();
    }
}

}  // namespace lark
