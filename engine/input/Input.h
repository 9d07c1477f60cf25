#pragma once
// Pointer and key input, sampled once at the start of every frame from an input source
// (the window's events, a replayed script, or nothing). Pointer 0 is the left mouse button
// or the first finger; further touches are kept for two-finger gestures.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/runtime/Runtime.h"

namespace lark {

// Cancel ends a touch that the system took away (a call, a gesture of the system, the window
// losing focus): the finger is gone, but it was not a release, so nothing is tapped.
enum class PointerAction { Down, Move, Up, Cancel };
// Escape is the back key; Language steps through the languages (a developer key: F2 or L).
enum class Key { Escape, Language, Fullscreen };

// One raw event as a source delivers it. Positions are screen pixels, origin top-left.
// Focus says the window gained (focused) or lost it; losing it cancels every touch, since
// their releases will never arrive.
struct InputEvent {
    enum class Type { Pointer, KeyDown, KeyUp, Focus } type = Type::Pointer;
    PointerAction action = PointerAction::Move;
    int pointer = 0;
    Vec2 position;
    Key key = Key::Escape;
    bool focused = true;
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends the events of this frame (frames count from 1).
    virtual void Poll(int64_t frame, std::vector<InputEvent>& out) = 0;
    // False once a script has nothing more to deliver (a window source never ends).
    virtual bool Finished(int64_t /*frame*/) const { return false; }
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    Vec2 deltaPosition;
};

class Input : public RuntimeSystem {
public:
    Input() = default;

    // The source's frame 1 is the runtime's `firstFrame` (a script starts once the screen it
    // was written for shows).
    void SetSource(std::shared_ptr<InputSource> source, int64_t firstFrame = 1) {
        source_ = std::move(source);
        frameOffset_ = firstFrame - 1;
    }
    InputSource* source() const { return source_.get(); }
    // Everything sampled is also written here, in the script format (--record).
    void SetRecorder(std::shared_ptr<class InputRecorder> recorder) { recorder_ = std::move(recorder); }

    // Pointer 0 this frame. A press while the pointer is already down (its release was lost)
    // is a new press. A cancelled pointer is neither held nor released.
    bool GetPointerDown() const { return down_; }
    bool GetPointer() const { return held_; }
    bool GetPointerUp() const { return up_; }
    bool GetPointerCancelled() const { return cancelled_; }
    Vec2 pointerPosition() const { return position_; }
    // Whether a pointer (any finger or the mouse button) is on the screen now.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    bool GetKeyDown(Key key) const;
    bool BackPressed() const { return GetKeyDown(Key::Escape); }

    // The UI marks the frame's pointer as taken when it lands on a control, so the
    // drawing underneath ignores it.
    void SetPointerOverUI(bool over) { pointerOverUI_ = over; }
    bool IsPointerOverUI() const { return pointerOverUI_; }

    // Told of every focus change the input delivers (the platform's focus listeners).
    std::function<void(bool hasFocus)> onFocus;

    // Feeds events directly (tests); they are applied at the next sample.
    void Inject(const InputEvent& e) { injected_.push_back(e); }

    void SampleInput(Runtime& runtime) override;

    static Input* Current();  // the input of the running game, if any
    static void SetCurrent(Input* input);

private:
    void Apply(const InputEvent& e);

    std::shared_ptr<InputSource> source_;
    int64_t frameOffset_ = 0;
    std::shared_ptr<class InputRecorder> recorder_;
    std::vector<InputEvent> events_, injected_;
    std::vector<Touch> touches_;
    std::vector<Key> keysDown_;
    bool down_ = false, held_ = false, up_ = false, cancelled_ = false;
    bool pointerOverUI_ = false;
    Vec2 position_;
};

}  // namespace lark
