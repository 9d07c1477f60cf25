#pragma once
// The rating prompt below the popups: asks whether the player enjoys the game and, on "yes",
// opens the game's page in the store.

#include <string>

#include "engine/scene/Component.h"
#include "game/ui/panels/Panel.h"

namespace Larkmoor {

class RateMe : public lark::Component, public RatePromptBase {
    LARK_COMPONENT(RateMe)
public:
    enum class InitStates { Uninitialised = 0, Initialising = 1, Ready = 2 };
    enum class URLType { Manual = 0, AppleSearchAPI = 1 };

    static constexpr const char* kApplicationId = "org.larkmoor.Larkmoor";

    std::string appID;
    std::string appIdKey = "Rate_AppID";
    InitStates initState = InitStates::Uninitialised;
    URLType urlType = URLType::Manual;
    std::string appleGameID;

    void InitRateMe();
    void InitialiseRatePrompt() override { InitRateMe(); }
    // Queues the prompt; false (and a log line) while not ready.
    bool ShowRateMe();
    // The store page of the game.
    std::string StoreUrl() const;
    bool OpenAppStore();

    void Fields(lark::FieldVisitor& _v) override;
};

}  // namespace Larkmoor
