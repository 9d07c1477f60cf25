#pragma once
// A level of moving objects and reactive devices in a headless world: a level segment whose
// children the test builds, a silent audio player that counts what was played, the level's
// set-up and start, and what an object tells the report.

#include <memory>
#include <string>

#include "engine/audio/SilentAudioPlayer.h"
#include "game/hazards/MovingObject.h"
#include "game/level/LevelObjectReport.h"
#include "tests/level/LevelTestSupport.h"

namespace DeviceTest {

// Every sound the hazards play, a tenth of a second of silence each.
inline lark::SoundBank DeviceSounds() {
    lark::SoundBank bank;
    auto blank = std::make_shared<lark::Sound>();
    blank->samples.assign(lark::kSynthSampleRate / 10, 0);
    for (const char* name : {"Train_SpringButton", "Train_ButtonPress", "SFX_Obstacle_Keg_Erupt",
                             "Obstacle_Platform_Bump", "SFX_TrapDoor_Open", "SFX_Impact_Thud"})
        bank.Add({name, "SFX", false, 1, blank});
    bank.Add({"Obstacle_Platform_Moving_Lp", "Looped_SFX", true, 1, blank});
    return bank;
}

// The state an object reports ("moving", "pressed", ...).
inline std::string ReportedState(const Larkmoor::IReportedLevelObject& _object) {
    struct Writer : Larkmoor::LevelObjectReportWriter {
        std::string state;
        void Number(const char*, double) override {}
        void Flag(const char*, bool) override {}
        void Text(const char* _key, std::string_view _value) override {
            if (std::string_view(_key) == "state") state = _value;
        }
    } w;
    _object.Describe(w);
    return w.state;
}

class DeviceWorld {
public:
    DeviceWorld() : audio(DeviceSounds()) {
        lark::AudioPlayer::SetCurrent(&audio);
        level = w.scene().CreateObject("Level");
        segment = level->AddComponent<Larkmoor::LevelSegment>();
        w.hooks.level = level;
    }
    ~DeviceWorld() { lark::AudioPlayer::SetCurrent(nullptr); }

    // A box under the level; with a body of the given type when asked.
    lark::GameObject* Box(std::string _name, lark::Vec2 _pos, lark::Vec2 _size, bool _withBody = false,
                          lark::RigidbodyType2D _type = lark::RigidbodyType2D::Dynamic) {
        return w.Box(std::move(_name), _pos, _size, level, _withBody, _type);
    }
    // A box outside the level (a drawn line, the character): the level's switches leave it be.
    lark::GameObject* Loose(std::string _name, lark::Vec2 _pos, lark::Vec2 _size, std::string _tag,
                            lark::RigidbodyType2D _type = lark::RigidbodyType2D::Dynamic) {
        lark::GameObject* o = w.Box(std::move(_name), _pos, _size, nullptr, true, _type);
        o->tag = std::move(_tag);
        return o;
    }
    // A kinematic platform with a mover that goes along target in travelTime, straight.
    Larkmoor::MovingObject* Mover(std::string _name, lark::Vec2 _pos, lark::Vec2 _size, lark::Vec3 _target,
                                  float _travelTime, Larkmoor::InteractionWithLine _mode) {
        lark::GameObject* o = Box(std::move(_name), _pos, _size, true, lark::RigidbodyType2D::Kinematic);
        auto* m = o->AddComponent<Larkmoor::MovingObject>();
        m->target = _target;
        m->travelTime = _travelTime;
        m->travelCurve.smooth = false;
        m->interactionWithLine = _mode;
        m->loop = false;
        m->startOnAwake = false;
        return m;
    }

    // Gathers the level's parts, sets it up and starts its physics, as the round does.
    void SetUpAndStart() {
        segment->GatherLevelParts();
        Replay();
    }
    void Replay() {
        segment->ResetRigidbodies();
        segment->Init();
        segment->SetPhysicsEnabled(true);
    }

    float X(const lark::GameObject* _o) const { return _o->transform().position().x; }
    float Y(const lark::GameObject* _o) const { return _o->transform().position().y; }

    LevelTest::World w;
    lark::SilentAudioPlayer audio;
    lark::GameObject* level = nullptr;
    Larkmoor::LevelSegment* segment = nullptr;
};

}  // namespace DeviceTest
