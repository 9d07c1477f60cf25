#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

namespace lark {
namespace {

struct FrameState {
    bool down, held, up;
    float x;
};

TEST(ScriptedInput, PointerZeroSeesDownHeldAndUpOnTheRightFrames) {
    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(
        ParseInputScript("# a short drag\n2 down 0 10 20\n3 move 0 15 20\n3 move 0 18 20\n5 up 0 30 20\n",
                         "drag.txt", events, &error))
        << error;
    Runtime rt;
    Input input;
    input.SetSource(std::make_shared<ScriptedInputSource>(events));
    rt.AddSystem(&input);
    std::vector<FrameState> seen;
    for (int i = 0; i < 6; ++i) {
        rt.Frame(1.0 / 60.0);
        seen.push_back(
            {input.GetPointerDown(), input.GetPointer(), input.GetPointerUp(), input.pointerPosition().x});
    }
    const FrameState expected[] = {{false, false, false, 0}, {true, true, false, 10},
                                   {false, true, false, 18}, {false, true, false, 18},
                                   {false, false, true, 30}, {false, false, false, 30}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(seen[i].down, expected[i].down);
        EXPECT_EQ(seen[i].held, expected[i].held);
        EXPECT_EQ(seen[i].up, expected[i].up);
        EXPECT_FLOAT_EQ(seen[i].x, expected[i].x);
    }
}

TEST(ScriptedInput, SecondFingerAndBackKey) {
    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript("1 down 0 0 0\n1 down 1 100 0\n2 move 1 120 0\n3 key escape\n", "pinch.txt",
                                 events, &error));
    Runtime rt;
    Input input;
    input.SetSource(std::make_shared<ScriptedInputSource>(events));
    rt.AddSystem(&input);
    rt.Frame(1.0 / 60.0);
    EXPECT_EQ(input.touchCount(), 2);
    rt.Frame(1.0 / 60.0);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input.touches()[1].deltaPosition.x, 20);
    EXPECT_FALSE(input.BackPressed());
    rt.Frame(1.0 / 60.0);
    EXPECT_TRUE(input.BackPressed());
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
}

TEST(ScriptedInput, MalformedLinesNameFileAndLine) {
    const struct {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"1 down 0 1\n", "drag.txt:1: expected <pointer> <x> <y>"},
        {"\n\n0 down 0 1 1\n", "drag.txt:3: frames count from 1"},
        {"4 wiggle 0 1 1\n", "drag.txt:1: unknown action 'wiggle'"},
        {"x\n", "drag.txt:1: expected a frame number"},
        {"2 key space\n", "drag.txt:1: unknown key (known: 'escape', 'language')"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptedEvent> events;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, "drag.txt", events, &error)) << c.text;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST(ScriptedInput, RecordingReplaysToTheSameEvents) {
    std::string path = ::testing::TempDir() + "/recorded.txt";
    std::vector<ScriptedEvent> events;
    ASSERT_TRUE(
        ParseInputScript("1 down 0 5.5 6\n2 move 0 7 8\n3 up 0 7 8\n4 key escape\n", "in", events, nullptr));
    {
        Runtime rt;
        Input input;
        input.SetSource(std::make_shared<ScriptedInputSource>(events));
        input.SetRecorder(std::make_shared<InputRecorder>(path));
        rt.AddSystem(&input);
        rt.RunFrames(5);
    }
    std::vector<ScriptedEvent> replay;
    std::string error;
    ASSERT_TRUE(LoadInputScript(path, replay, &error)) << error;
    ASSERT_EQ(replay.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(replay[i].frame, events[i].frame);
        EXPECT_EQ(FormatInputEvent(replay[i].frame, replay[i].event),
                  FormatInputEvent(events[i].frame, events[i].event));
    }
}

}  // namespace
}  // namespace lark
