/*
 * Turns the raw events of a frame into the pointer, touch and key state that the game reads.
 * SampleInput first clears the one-frame flags and ages the touches, then gathers events from the
 * source and the injected list, and applies them in that order. Held state is worked out last,
 * from the touches that remain.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/input/InputScript.h"

namespace lark {

namespace {
Input* g_input = nullptr;
}

Input* Input::Current() {
    return g_input;
}
void Input::SetCurrent(Input* input) {
    // Only the address is stored; the caller keeps ownership and must clear it before the input is
    // destroyed.
    g_input = input;
}

bool Input::GetKeyDown(Key key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

void Input::SampleInput(Runtime& runtime) {
    // With firstFrame 10 the offset is 9, so runtime frame 10 is the source's frame 1.
    const int64_t frame = runtime.time().frameCount() - frameOffset_;
    down_ = up_ = cancelled_ = false;
    keysDown_.clear();
    // Last frame's ended touches go; the rest are stationary until they move.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) { return t.phase == TouchPhase::Ended; }),
                   touches_.end());
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    events_.clear();
    if (source_) source_->Poll(frame, events_);
    events_.insert(events_.end(), injected_.begin(), injected_.end());
    injected_.clear();
    for (const auto& e : events_) {
        // Recorded with the source's frame number, not the runtime's, so a replay can start at
        // another runtime frame.
        if (recorder_) recorder_->Write(frame, e);
        Apply(e);
    }
    // A press and release in the same sample sets both down and up but leaves held false.
    held_ = std::any_of(touches_.begin(), touches_.end(),
                        [](const Touch& t) { return t.id == 0 && t.phase != TouchPhase::Ended; });
    pointerOverUI_ = false;  // the UI sets it again during this frame
}

void Input::Apply(const InputEvent& e) {
    if (e.type == InputEvent::Type::KeyDown) {
        keysDown_.push_back(e.key);
        return;
    }
    if (e.type == InputEvent::Type::Focus) {
        if (!e.focused)
            for (auto& t : touches_)
                if (t.phase != TouchPhase::Ended) {
                    t.phase = TouchPhase::Ended;
                    if (t.id == 0) cancelled_ = true;
                }
        // Called after the touches have ended, so a listener already sees them as cancelled.
        if (onFocus) onFocus(e.focused);
        return;
    }
    if (e.type != InputEvent::Type::Pointer) return;
    auto it =
        std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.pointer; });
    switch (e.action) {
        case PointerAction::Down:
            if (it == touches_.end()) {
                touches_.push_back({e.pointer, TouchPhase::Began, e.position, {}});
            } else {
                // A second press reuses the entry, keeping one touch per pointer id.
                it->phase = TouchPhase::Began;
                it->position = e.position;
            }
            if (e.pointer == 0) down_ = true;
            break;
        case PointerAction::Move:
            if (it != touches_.end()) {
                // Several moves in one sample add up: 10 to 14 to 20 gives a delta of 10.
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                // A touch that began in this frame stays Began even if it also moves.
                if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
            }
            break;
        case PointerAction::Up:
            // A release of a pointer that is not down (its press came before a focus loss) is
            // no release at all.
            if (it == touches_.end() || it->phase == TouchPhase::Ended) return;
            it->deltaPosition += e.position - it->position;
            it->position = e.position;
            it->phase = TouchPhase::Ended;
            if (e.pointer == 0) up_ = true;
            break;
        case PointerAction::Cancel:
            if (it == touches_.end() || it->phase == TouchPhase::Ended) return;
            it->phase = TouchPhase::Ended;
            if (e.pointer == 0) cancelled_ = true;
            // Returns early because a cancel event carries no meaningful position; the last one is
            // kept.
            return;
    }
    // Also reached by moves without a press, so the pointer position follows a hovering mouse.
    if (e.pointer == 0) position_ = e.position;
}

}  // namespace lark
