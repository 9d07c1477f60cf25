#pragma once
// Pointer, touch and key events from the SDL window (mouse left button and first finger are
// pointer 0). Positions are in the window's drawing pixels, so high-DPI screens line up with
// what is drawn. Losing the focus is an event too: whatever was held then is forgotten, since
// its release goes to another window.

#include "engine/input/Input.h"

namespace lark {

class SdlInputSource : public InputSource {
public:
    void Poll(int64_t frame, std::vector<InputEvent>& out) override;
    // The window was closed.
    bool quitRequested() const { return quit_; }

private:
    int FingerPointer(long long fingerId, bool create);
    bool quit_ = false;
    bool mouseDown_ = false;
    long long fingers_[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

}  // namespace lark
