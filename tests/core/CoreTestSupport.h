#pragma once
// Small content fixtures and a scene with the core's platform installed, for the core tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/services/PlatformClock.h"
#include "engine/services/RemoteSettings.h"
#include "engine/store/MemorySettingsStore.h"
#include "game/core/ContentModel.h"
#include "game/core/CoreContext.h"
#include "game/core/CorePublish.h"
#include "game/core/Game.h"
#include "game/core/RemoteSync.h"
#include "game/core/SaveData.h"
#include "game/ui/binding/DisplayFields.h"
#include "tests/support/TempDir.h"

namespace Larkmoor::testing {

// Seasons whose sketchbooks hold the given level counts, e.g. {{5, 5}, {4}}.
inline std::vector<SeasonDefinition> MakeSeasons(const std::vector<std::vector<int>>& _levelCounts) {
    std::vector<SeasonDefinition> seasons;
    for (size_t s = 0; s < _levelCounts.size(); ++s) {
        SeasonDefinition season;
        for (size_t e = 0; e < season.backgroundColorAssignments.size(); ++e)
            season.backgroundColorAssignments[e] = {static_cast<float>(s), static_cast<float>(e) / 10.0f, 0,
                                                    1};
        for (size_t b = 0; b < _levelCounts[s].size(); ++b) {
            SketchbookDefinition book;
            for (int l = 0; l < _levelCounts[s][b]; ++l)
                book.levelSegments.push_back({"levels/s" + std::to_string(s) + "_b" + std::to_string(b) +
                                                  "_l" + std::to_string(l) + ".json",
                                              false});
            season.sketchbookDefinitions.push_back(std::move(book));
        }
        seasons.push_back(std::move(season));
    }
    return seasons;
}

inline PencilDefinition MakePencil(LocIDs _id, Rarity _rarity, bool _initiallyUnlocked, bool _free,
                                   int _coinCost) {
    PencilDefinition p;
    p.nameId = _id;
    p.rarity = _rarity;
    p.initiallyUnlocked = _initiallyUnlocked;
    p.free = _free;
    p.coinCost = _coinCost;
    return p;
}

// The values the displays were last handed.
struct Published {
    static int Coins() { return IntField::GetUpdateEvent(IntFieldDataField::TotalCoins).currentValue; }
    static int Hints() { return IntField::GetUpdateEvent(IntFieldDataField::HintsAvailable).currentValue; }
    static std::string Stars() {
        return TextFieldNoLoc::GetUpdateEvent(TextFieldDataField::TotalStars).currentValue;
    }
    static bool SoundMuted() {
        return EnableSwitch::GetUpdateEvent(EnableSwitchDataField::MuteSoundButton).currentValue;
    }
    static bool MusicMuted() {
        return EnableSwitch::GetUpdateEvent(EnableSwitchDataField::MuteMusicButton).currentValue;
    }
    static void Reset() {
        IntField::ResetHub();
        TextFieldNoLoc::ResetHub();
        EnableSwitch::ResetHub();
    }
};

inline std::vector<PencilDefinition> GreyOnly() {
    return {MakePencil(LocIDs::Grey_Pencil, Rarity::Common, true, false, 0)};
}

using lark::test::TempDir;

// A scene with a memory store installed and the class-wide state of the core cleared. The
// store and the context outlive the runtime, so components see them while they are torn down.
class CoreFixture : public ::testing::Test {
protected:
    CoreFixture() : context_(MakeContext()) {
        Game::ResetClassState();
        RemoteSync::ResetCurrentValues();
        RemoteSync::updateBanner = nullptr;
        Published::Reset();
        CoreEventSinks() = {};
        lark::PlatformFocus::Instance().Reset();
        runtime_ = std::make_unique<lark::Runtime>();
    }
    ~CoreFixture() override {
        runtime_.reset();
        // Hooks installed by a test may capture its locals.
        Game::ResetClassState();
        RemoteSync::updateBanner = nullptr;
        CoreEventSinks() = {};
        lark::PlatformFocus::Instance().Reset();
    }

    CoreContext MakeContext() {
        CoreContext c;
        c.store = &store;
        return c;
    }

    lark::Scene& scene() { return runtime_->scene(); }
    lark::Runtime& runtime() { return *runtime_; }

    // A game manager with content given in code, woken now.
    Game* AddGame(std::vector<SeasonDefinition> _seasons,
                  std::vector<PencilDefinition> _pencils = GreyOnly()) {
        auto game = std::make_unique<Game>();
        game->contentFile.clear();
        game->seasonDefinitions = std::move(_seasons);
        game->pencils = std::move(_pencils);
        lark::GameObject* obj = scene().CreateObject("Game");
        return static_cast<Game*>(obj->AttachComponent(std::move(game)));
    }

    // Removes the game manager and makes a new one over the same store (a restart of the game).
    Game* Restart(std::vector<SeasonDefinition> _seasons,
                  std::vector<PencilDefinition> _pencils = GreyOnly()) {
        runtime_.reset();
        Game::ResetClassState();
        runtime_ = std::make_unique<lark::Runtime>();
        return AddGame(std::move(_seasons), std::move(_pencils));
    }

    lark::MemorySettingsStore store;

private:
    ScopedCoreContext context_;
    std::unique_ptr<lark::Runtime> runtime_;
};

}  // namespace Larkmoor::testing
