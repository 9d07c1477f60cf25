/*
 * Puts one runtime and the fakes it talks to into a gtest fixture: a test adds components to the
 * scene, feeds them values and lets time pass through RunFor. The scoped members are set up from
 * objects the fixture itself owns, so the order of its members decides what may still be used
 * during teardown. Static fields of the game classes outlive a single test, so they are cleared
 * when the fixture is built and again when it goes.
 */
#pragma once
// A scene with a memory store, a silent audio player, a hand-driven clock and fake platform
// services installed, with the class-wide state of the gateways cleared.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SilentAudioPlayer.h"
#include "engine/platformsvc/AdsFake.h"
#include "engine/platformsvc/AnalyticsFake.h"
#include "engine/platformsvc/PlatformServices.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/services/PlatformClock.h"
#include "engine/services/RemoteSettings.h"
#include "engine/store/MemorySettingsStore.h"
#include "game/core/CoreContext.h"
#include "game/core/CorePublish.h"
#include "game/core/RemoteSync.h"
#include "game/core/Settings.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsManager.h"
#include "tests/support/TempDir.h"

namespace Larkmoor::testing {

using lark::test::TempDir;

inline lark::RemoteValue Num(double _v) {
    return {lark::RemoteValue::Kind::Number, false, _v};
}
inline lark::RemoteValue Flag(bool _v) {
    return {lark::RemoteValue::Kind::Bool, _v, 0};
}

class ServicesFixture : public ::testing::Test {
protected:
    ServicesFixture()
        : audio(lark::SoundBank{}),
          clockScope_(clock),
          context_(CoreContext{&store, &remote, &audio, {}}),
          services_(MakeServices()) {
        AdManager::ResetClassState();
        AnalyticsManager::ResetClassState();
        AdManager::showAdUnavailableOverlay = nullptr;
        RemoteSync::ResetCurrentValues();
        RemoteSync::updateBanner = nullptr;
        CoreEventSinks() = {};
        lark::PlatformFocus::Instance().Reset();
        runtime_ = std::make_unique<lark::Runtime>();
    }
    ~ServicesFixture() override {
        // Components go before the services and store they use.
        runtime_.reset();
        // Cleared after the components are gone, so nothing they do while being destroyed carries
        // over into the next test.
        AdManager::ResetClassState();
        AdManager::showAdUnavailableOverlay = nullptr;
        RemoteSync::updateBanner = nullptr;
        CoreEventSinks() = {};
        lark::PlatformFocus::Instance().Reset();
    }

    // Holds pointers to the fixture's fakes, so the result must not outlive them. A derived
    // fixture can swap one field before installing it, as HouseScreenTest does with ads.
    lark::PlatformServices MakeServices() {
        lark::PlatformServices s;
        s.ads = &ads;
        s.analytics = &analytics;
        s.attribution = &attribution;
        s.social = &social;
        s.config.adsKeyAndroid = "1a2b3c4d";
        s.config.attributionKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
        return s;
    }

    // Ends the scene early, for tests whose services die before the fixture's.
    void TearDownScene() { runtime_.reset(); }
    // Leaves store, remote and clock alone, so what the old scene saved is there for the new one.
    // Without an earlier TearDownScene the new runtime is built before the old one is destroyed.
    void RestartScene() { runtime_ = std::make_unique<lark::Runtime>(); }

    // Not usable between TearDownScene and RestartScene, when runtime_ is null.
    lark::Scene& scene() { return runtime_->scene(); }
    lark::Runtime& runtime() { return *runtime_; }

    // Tunable values as if the remote settings service had delivered them.
    void Tune(lark::RemoteValueSet _values) {
        if (!RemoteSync::Inst) scene().CreateObject("RemoteSync")->AddComponent<RemoteSync>();
        remote.Set(std::move(_values));
    }

    Settings* AddSettings() {
        auto* s = scene().CreateObject("Settings")->AddComponent<Settings>();
        s->soundCategories = {"SFX"};
        s->musicCategories = {"Music"};
        s->RefreshMutes();
        return s;
    }

    AdManager* AddAdManager() { return scene().CreateObject("Ads")->AddComponent<AdManager>(); }
    AnalyticsManager* AddAnalytics() {
        return scene().CreateObject("Analytics")->AddComponent<AnalyticsManager>();
    }

    // Runs frames of 1/60 s for about this long, moving the wall clock along.
    void RunFor(double _seconds) {
        // Rounds to the nearest frame: 0.1 s gives 6.5, cut to 6, while less than 1/120 s runs no
        // frame at all.
        const int frames = static_cast<int>(_seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the frame so that the frame sees its own time. Sixty steps
            // add 1,000,020 microseconds, slightly more than a second.
            clock.Advance(std::chrono::microseconds(16667));
            runtime_->Frame(1.0 / 60.0);
        }
    }

    lark::MemorySettingsStore store;
    lark::MemoryRemoteSettings remote;
    lark::SilentAudioPlayer audio;
    lark::ManualClock clock;
    lark::FakeAds ads;
    lark::FakeAnalytics analytics;
    lark::FakeAttribution attribution;
    lark::FakeSocial social;

private:
    // Declared after the objects they refer to: destruction runs in reverse, so runtime_ ends
    // first, then the scopes, then the fakes.
    lark::ScopedPlatformClock clockScope_;
    ScopedCoreContext context_;
    lark::ScopedPlatformServices services_;
    std::unique_ptr<lark::Runtime> runtime_;
};

}  // namespace Larkmoor::testing
