#pragma once
// Runs the canvases of the scene: lays out every anchored rectangle, routes pointer 0 to the
// top-most control under it, and draws the UI over the world. Add it to the runtime after the
// input system so it sees this frame's pointer.
//
// A press that lands on the UI (any raycast-target graphic whose groups block raycasts) is
// consumed: it goes to the control under it, if any, and never reaches the drawing below
// (Input::IsPointerOverUI is true for the whole press).

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Controls.h"

namespace lark {

class Canvas;
class FontLibrary;
class GameObject;
class Graphic;
class Input;
class Renderer;
class Scene;

// One interactable control as a report or an accessibility tool sees it.
struct UIControlInfo {
    std::string objectName;
    std::string path;       // names from the root, "/"-joined
    std::string kind;       // "UIButton", "UISlider", ...
    std::string label;      // text of the first label below it ("" when none)
    Rect screenRect;        // pixels
    bool enabled = false;   // would take a tap now
    int clicks = 0;         // taps that ran a button's action
    bool hittable = false;  // a tap at its centre reaches it (nothing covers it there)
};

class UISystem : public RuntimeSystem {
public:
    UISystem(Input* input, Renderer* renderer = nullptr, FontLibrary* fonts = nullptr);
    ~UISystem() override;

    // The screen size used when there is no renderer.
    void SetScreenSize(Vec2 pixels) { screenSize_ = pixels; }
    // Lays out for this size whatever the renderer's is (layout checks of other window
    // shapes); none goes back to the renderer's.
    void OverrideScreenSize(std::optional<Vec2> pixels) { sizeOverride_ = pixels; }
    Vec2 ScreenSize() const;
    void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
    void SetFonts(FontLibrary* fonts) { fonts_ = fonts; }
    FontLibrary* fonts() const { return fonts_; }

    // Movement beyond this many pixels turns a press into a drag.
    float dragThreshold = 12;

    void SampleInput(Runtime& runtime) override;
    void Render(Runtime& runtime) override;

    // The pieces, for tools and tests.
    void Layout(Scene& scene);
    void ProcessPointer(Scene& scene, float dt);
    void Draw(Scene& scene);

    // The raycast-target graphic on top at a screen point, or null.
    GameObject* HitTest(Vec2 screen) const;
    bool IsPointerOverUI(Vec2 screen) const { return HitTest(screen) != nullptr; }
    // Whether the current (or this frame's ended) press of pointer 0 belongs to the UI.
    bool pressConsumed() const { return pressConsumed_; }
    // The handler holding the current press or drag.
    PointerHandler* pressTarget() const { return press_; }

    // Every interactable control that is on screen (active, laid out, inside the screen).
    std::vector<UIControlInfo> ListControls(Scene& scene);

    // A graphic as the last layout placed it, in draw order.
    struct LaidOut {
        Graphic* graphic;
        Rect screenRect;
        std::optional<Rect> clip;  // a scroll view's viewport it is cut to
        float alpha;               // product of the groups above it
        bool blocks;
        int canvasOrder;
    };
    const std::vector<LaidOut>& laidOut() const { return nodes_; }

    static UISystem* Current();
    // A handler going away; any press or drag it holds ends without events.
    void Forget(const PointerHandler* handler);

private:
    using Node = LaidOut;
    struct GroupState {
        float alpha;
        bool interactable;
        bool blocks;
    };
    void LayoutCanvas(Canvas& canvas, Vec2 screen);
    void LayoutNode(GameObject& object, const Rect& parentRect, Vec2 offset, Vec2 scale, float canvasScale,
                    GroupState groups, std::optional<Rect> clip, int canvasOrder);
    PointerHandler* HandlerFor(GameObject* hit, bool wantDrag, GameObject* stopAt = nullptr) const;

    Input* input_;
    Renderer* renderer_;
    FontLibrary* fonts_;
    Vec2 screenSize_{1080, 1920};
    std::optional<Vec2> sizeOverride_;
    std::vector<Node> nodes_;  // draw order, rebuilt by every layout
    std::vector<Canvas*> canvases_;
    PointerHandler* press_ = nullptr;
    PointerHandler* drag_ = nullptr;
    PointerHandler* dragCandidate_ = nullptr;
    Vec2 pressPosition_{0, 0}, lastPosition_{0, 0};
    bool pressConsumed_ = false;
    bool pressActive_ = false;
    UISystem* previous_ = nullptr;
};

}  // namespace lark
