/*
 * Drains SDL's event queue once per Poll and turns the mouse, finger, key and focus events the
 * game uses into InputEvents, in the order SDL delivered them. Two pieces of state last between
 * polls: whether the left button is held, and which SDL finger owns each of the ten pointer slots.
 * They decide whether a later motion event is passed on or dropped, so a press must be seen before
 * its moves. Closing the window only raises a flag that the owner has to ask for.
 */
#include "engine/input/SdlInputSource.h"

#include <SDL.h>

namespace lark {

namespace {
// SDL gives mouse positions in window units and finger positions as fractions of the window, so
// the two scale differently. With an 800x600 window and a 1600x1200 renderer output, a mouse at
// (400, 300) and a finger at (0.5, 0.5) both become (800, 600). Without a renderer the window size
// serves as the output size, so mouse positions keep their scale.
Vec2 ToDrawingPixels(Uint32 windowId, float x, float y, bool normalised) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) w = SDL_GetMouseFocus();
    if (!w) return {x, y};
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(w, &ww, &wh);
    if (SDL_Renderer* r = SDL_GetRenderer(w))
        SDL_GetRendererOutputSize(r, &dw, &dh);
    else
        dw = ww, dh = wh;
    if (normalised) return {x * static_cast<float>(dw), y * static_cast<float>(dh)};
    return {x * static_cast<float>(dw) / static_cast<float>(ww),
            y * static_cast<float>(dh) / static_cast<float>(wh)};
}
}  // namespace

// Maps an SDL finger id, which can be any large number, to a slot from 0 to 9. The search for an
// existing slot comes first, so a known finger keeps its number. Returns -1 for an unknown finger
// when create is false, and for an eleventh finger when all slots are taken.
int SdlInputSource::FingerPointer(long long fingerId, bool create) {
    for (int i = 0; i < 10; ++i)
        if (fingers_[i] == fingerId) return i;
    if (!create) return -1;
    for (int i = 0; i < 10; ++i)
        if (fingers_[i] == -1) {
            fingers_[i] = fingerId;
            return i;
        }
    return -1;
}

void SdlInputSource::Poll(int64_t, std::vector<InputEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        InputEvent ie;
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    // The key is left at InputEvent's default here, while the other two branches
                    // set it.
                    ie.type = InputEvent::Type::KeyDown;
                    out.push_back(ie);
                } else if (e.key.keysym.sym == SDLK_F11 ||
                           (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0)) {
                    ie.type = InputEvent::Type::KeyDown;
                    ie.key = Key::Fullscreen;
                    out.push_back(ie);
                } else if (e.key.keysym.sym == SDLK_F2 || e.key.keysym.sym == SDLK_l) {
                    ie.type = InputEvent::Type::KeyDown;
                    ie.key = Key::Language;
                    out.push_back(ie);
                }
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED &&
                    e.window.event != SDL_WINDOWEVENT_FOCUS_LOST)
                    break;
                ie.type = InputEvent::Type::Focus;
                ie.focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                // A finger still on the glass loses its slot here, so its later motion and release
                // are dropped until it goes down again.
                if (!ie.focused) {
                    mouseDown_ = false;
                    for (long long& f : fingers_) f = -1;
                }
                out.push_back(ie);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL can also report touches as mouse events under this id; letting them through
                // would deliver each touch twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
                ie.action = mouseDown_ ? PointerAction::Down : PointerAction::Up;
                ie.position = ToDrawingPixels(e.button.windowID, static_cast<float>(e.button.x),
                                              static_cast<float>(e.button.y), false);
                out.push_back(ie);
                break;
            case SDL_MOUSEMOTION:
                // Hovering is not reported: moves count only while the left button is held.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                ie.action = PointerAction::Move;
                ie.position = ToDrawingPixels(e.motion.windowID, static_cast<float>(e.motion.x),
                                              static_cast<float>(e.motion.y), false);
                out.push_back(ie);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int p = FingerPointer(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
                if (p < 0) break;
                ie.pointer = p;
                ie.action = e.type == SDL_FINGERDOWN ? PointerAction::Down
                            : e.type == SDL_FINGERUP ? PointerAction::Up
                                                     : PointerAction::Move;
                ie.position = ToDrawingPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true);
                // Freed only after ie.pointer was set, so the release still carries its number. If
                // fingers 0 and 1 are down and 0 lifts, the next finger gets 0 while the other
                // stays 1.
                if (e.type == SDL_FINGERUP) fingers_[p] = -1;
                out.push_back(ie);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace lark
