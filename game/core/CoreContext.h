#pragma once
// What the game core's components reach of the platform: the settings store, the remote
// settings service, the audio player and the asset root. The application installs them before
// the main scene is built; tests install their own with ScopedCoreContext.

#include <string>

namespace lark {
class SettingsStore;
class RemoteSettings;
class AudioPlayer;
}  // namespace lark

namespace Larkmoor {

struct CoreContext {
    lark::SettingsStore* store = nullptr;
    lark::RemoteSettings* remoteSettings = nullptr;  // none: every tunable value is its fallback
    lark::AudioPlayer* audio = nullptr;              // none: mutes and audio stops do nothing
    std::string assetRoot;

    static CoreContext& Current();
    // The installed store; without one, an in-memory store (logged once), so nothing that
    // reads progress ever dereferences null.
    static lark::SettingsStore& Store();
};

// Installs a context for the lifetime of the object and restores the previous one after.
class ScopedCoreContext {
public:
    explicit ScopedCoreContext(CoreContext context);
    ~ScopedCoreContext();
    ScopedCoreContext(const ScopedCoreContext&) = delete;
    ScopedCoreContext& operator=(const ScopedCoreContext&) = delete;

private:
    CoreContext previous_;
};

}  // namespace Larkmoor
