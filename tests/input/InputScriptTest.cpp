/*
 * Checks text input scripts from parsing to what a game frame sees. Most tests parse a script into
 * events, hand them to an Input through a ScriptedInputSource, and step a Runtime one frame at a
 * time, asking Input for its state after each step. The source must be set and the Input added to
 * the Runtime before the first frame, since script frames count from 1. Other tests stay with the
 * parser and compare events or error texts. The last one closes the loop by recording a played
 * script to a file and loading it again.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

namespace lark {
namespace {

// The answers for pointer zero after one frame. Held is already true on the frame of the press and
// already false on the frame of the release.
struct FrameState {
    bool down, held, up;
    float x;
};

// The two moves on frame 3 collapse into the last one, so x goes from 10 to 18 and 15 is never
// seen. Frame 4 has no event and keeps both the hold and the 18. After the release on frame 5 the
// position stays at 30, while down, held and up are all false on frame 6.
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
        // Down and up last a single frame, so the state has to be read after every step; entry i
        // holds script frame i + 1.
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
    // The second finger went from 100 to 120, hence the delta of 20 below.
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input.touches()[1].deltaPosition.x, 20);
    EXPECT_FALSE(input.BackPressed());
    rt.Frame(1.0 / 60.0);
    EXPECT_TRUE(input.BackPressed());
    // A finger without an event in the frame is still listed, as Stationary; the first one has not
    // moved since frame 1.
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
}

// A lost release shows as a second press; a cancelled touch or a lost focus ends the touch
// without a release, and a release that follows them is no release.
TEST(ScriptedInput, CancelAndFocusLossEndTheTouchWithoutARelease) {
    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(
        ParseInputScript("1 down 0 1 1\n2 down 0 2 2\n3 cancel 0\n4 down 0 3 3\n4 down 1 3 3\n"
                         "5 focus lost\n6 focus gained\n6 up 0 3 3\n",
                         "lost.txt", events, &error))
        << error;
    Runtime rt;
    Input input;
    input.SetSource(std::make_shared<ScriptedInputSource>(events));
    std::vector<bool> focus;
    // Collects the focus changes in the order they arrive, apart from the per-frame state, which
    // only shows their effect on the touches.
    input.onFocus = [&](bool _focused) { focus.push_back(_focused); };
    rt.AddSystem(&input);
    struct State {
        bool down, held, up, cancelled;
        int touches;
    };
    // Frame 2 presses again without a release and still counts one touch. An ended touch stays in
    // the count for the frame that ends it: 1 on frame 3, and 2 on frame 5, where the lost focus
    // ends both fingers. By frame 6 none are left, so the release there finds nothing to end and
    // up stays false.
    const State expected[] = {{true, true, false, false, 1},  {true, true, false, false, 1},
                              {false, false, false, true, 1}, {true, true, false, false, 2},
                              {false, false, false, true, 2}, {false, false, false, false, 0}};
    for (int i = 0; i < 6; ++i) {
        rt.Frame(1.0 / 60.0);
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(input.GetPointerDown(), expected[i].down);
        EXPECT_EQ(input.GetPointer(), expected[i].held);
        EXPECT_EQ(input.GetPointerUp(), expected[i].up);
        EXPECT_EQ(input.GetPointerCancelled(), expected[i].cancelled);
        EXPECT_EQ(input.touchCount(), expected[i].touches);
    }
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
}

// The focus keys are the focus lines by another name.
TEST(ScriptedInput, FocusKeysAreFocusChanges) {
    std::vector<ScriptedEvent> keys, lines;
    ASSERT_TRUE(ParseInputScript("5 key focus-lost\n9 key focus-gained\n", "keys.txt", keys, nullptr));
    ASSERT_TRUE(ParseInputScript("5 focus lost\n9 focus gained\n", "lines.txt", lines, nullptr));
    // Stops here if the count is wrong, because the checks after the loop index both entries.
    ASSERT_EQ(keys.size(), 2u);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].event.type, InputEvent::Type::Focus);
        // The formatted line includes the frame number, so one comparison covers both the timing
        // and the event.
        EXPECT_EQ(FormatInputEvent(keys[i].frame, keys[i].event),
                  FormatInputEvent(lines[i].frame, lines[i].event));
    }
    // Matching the other spelling would not show a swap made in both, so the direction is checked
    // on its own.
    EXPECT_FALSE(keys[0].event.focused);
    EXPECT_TRUE(keys[1].event.focused);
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
        {"2 key space\n",
         "drag.txt:1: unknown key (known: 'escape', 'language', 'fullscreen', 'focus-lost', 'focus-gained')"},
        {"2 down 10 1 1\n", "drag.txt:1: pointers are numbered 0 to 9"},
        {"2 down -1 1 1\n", "drag.txt:1: pointers are numbered 0 to 9"},
        {"2 cancel\n", "drag.txt:1: expected cancel <pointer>"},
        {"2 focus away\n", "drag.txt:1: expected 'focus lost' or 'focus gained'"},
        {"9999999999 down 0 1 1\n", "drag.txt:1: frames go up to 100000000"},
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
        ParseInputScript("1 down 0 5.5 6\n2 move 0 7 8\n3 up 0 7 8\n4 key escape\n5 down 1 1 1\n6 cancel 1\n"
                         "7 focus lost\n8 focus gained\n",
                         "in", events, nullptr));
    {
        // The block ends the Input and the recorder handed to it before the file is loaded below.
        Runtime rt;
        Input input;
        input.SetSource(std::make_shared<ScriptedInputSource>(events));
        input.SetRecorder(std::make_shared<InputRecorder>(path));
        rt.AddSystem(&input);
        // The last event is on frame 8, so nine frames play the whole script with one to spare.
        rt.RunFrames(9);
    }
    std::vector<ScriptedEvent> replay;
    std::string error;
    ASSERT_TRUE(LoadInputScript(path, replay, &error)) << error;
    // Equal sizes are required before the loop, which indexes both lists by the same i.
    ASSERT_EQ(replay.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(replay[i].frame, events[i].frame);
        EXPECT_EQ(FormatInputEvent(replay[i].frame, replay[i].event),
                  FormatInputEvent(events[i].frame, events[i].event));
    }
}

}  // namespace
}  // namespace lark
