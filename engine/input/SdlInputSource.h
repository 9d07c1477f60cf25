#pragma once
// Pointer, touch and key events from the SDL window (mouse left button and first finger are
// pointer 0). Positions are in the window's drawing pixels, so high-DPI screens line up with
// what is drawn.

#include <functional>

#include "engine/input/Input.h"

namespace lark {

class SdlInputSource : public InputSource {
public:
    void Poll(int64_t frame, std::vector<InputEvent>& out) override;
    // The window was closed.
    bool quitRequested() const { return quit_; }
    // Told when the window gains or loses the keyboard focus.
    std::function<void(bool hasFocus)> onFocus;

private:
    int FingerPointer(long long fingerId, bool create);
    bool quit_ = false;
    bool mouseDown_ = false;
    long long fingers_[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

}  // namespace lark
