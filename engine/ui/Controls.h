#pragma once
// Interactive controls: buttons, sliders and scroll views, and the pointer events the UI
// system sends them. Only the top-most control under the pointer receives a press.

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/RunState.h"

namespace lark {

class Graphic;
class RectTransform;

struct PointerEventData {
    Vec2 position;       // screen pixels
    Vec2 pressPosition;  // where the press started
    Vec2 delta;          // since the last event, pixels
    float deltaTime = 0;
};

// Components that take pointer events. A press goes to the first handler found on the hit
// object or its ancestors; a drag goes to the first one from there up that wants drags.
class PointerHandler {
public:
    PointerHandler() = default;
    PointerHandler(const PointerHandler&) = default;
    PointerHandler& operator=(const PointerHandler&) = default;
    // Drops any press the UI system still holds for this handler.
    virtual ~PointerHandler();
    virtual bool IsInteractable() const { return true; }
    virtual bool WantsDrag() const { return false; }
    virtual void OnPointerDown(const PointerEventData&) {}
    // `inside`: the pointer is still over the handler's object.
    virtual void OnPointerUp(const PointerEventData&, bool /*inside*/) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    // The press was handed to a drag elsewhere (a scroll view took over).
    virtual void OnPressCancelled() {}
};

enum class SelectionState { Normal, Pressed, Disabled };

// A control with normal, pressed and disabled looks.
class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;  // the Graphic on the same object when not set
    Color normalTint{1, 1, 1, 1};
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{1, 1, 1, 0.45f};
    Vec2 pressedOffset{0, 6};  // canvas units, y down: pressed buttons sink
    float pressedScale = 0.97f;

    // Interactable and not switched off by a canvas group above.
    bool IsInteractable() const override { return interactable && state_.groupsAllow; }
    SelectionState state() const;
    bool pressed() const { return state_.pressed; }

    void OnPointerDown(const PointerEventData&) override { state_.pressed = true; }
    void OnPointerUp(const PointerEventData&, bool) override { state_.pressed = false; }
    void OnPressCancelled() override { state_.pressed = false; }
    void OnDisable() override { state_.pressed = false; }

    void Fields(FieldVisitor& v) override;

protected:
    Selectable() = default;

private:
    friend class UISystem;

    struct State {
        bool pressed = false;
        bool groupsAllow = true;
    };
    lark::RunState<State> state_;
};

class UIButton : public Selectable {
    LARK_COMPONENT(UIButton)
public:
    AuthoredEvent onClick;  // calls authored in content

    // Code callbacks, run after the authored calls.
    void AddListener(std::function<void()> callback) { state_.callbacks.push_back(std::move(callback)); }
    void RemoveAllListeners() { state_.callbacks.clear(); }

    // What a tap does (also usable from code and tests).
    void Click();
    // Taps that ran the button's action, for the run report.
    int clickCount() const { return state_.clickCount; }

    void OnPointerClick(const PointerEventData&) override;
    void Fields(FieldVisitor& v) override;

private:
    struct State {
        std::vector<std::function<void()>> callbacks;
        int clickCount = 0;
    };
    lark::RunState<State> state_;
};

class UISlider : public Selectable {
    LARK_COMPONENT(UISlider)
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    RectTransform* fillRect = nullptr;    // its right anchor follows the value
    RectTransform* handleRect = nullptr;  // its anchors sit at the value

    float value() const { return value_; }
    float normalizedValue() const;
    // Clamps (and rounds with wholeNumbers); listeners run when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void AddListener(std::function<void(float)> callback) { state_.callbacks.push_back(std::move(callback)); }

    bool WantsDrag() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void Fields(FieldVisitor& v) override;

private:
    void SetFromPointer(Vec2 screen);
    void UpdateVisuals();
    float value_ = 0;

    struct State {
        std::vector<std::function<void(float)>> callbacks;
    };
    lark::RunState<State> state_;
};

enum class ScrollMovement { Unrestricted, Elastic, Clamped };

// A view that drags its content, carries on with inertia after release and keeps the
// content within the view (clamped at once, or springing back when elastic).
class ScrollRect : public Component, public PointerHandler {
    LARK_COMPONENT(ScrollRect)
public:
    RectTransform* content = nullptr;  // a direct child of the view
    bool horizontal = false, vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity left after one second
    bool clipContent = true;
    bool scrollEnabled = true;  // switched off by controls that move the content themselves

    Vec2 velocity() const { return state_.velocity; }  // canvas units per second
    bool dragging() const { return state_.dragging; }

    // 0..1 along each axis: x 0 is the left end, y 0 the top end.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    // How far the content can move (content size minus view size, never negative).
    Vec2 ScrollRange() const;
    // Moves the content by a delta in canvas units, without bounds.
    void MoveContent(Vec2 delta);
    void StopMovement() { state_.velocity = {0, 0}; }

    void AddListener(std::function<void(Vec2)> callback) { state_.callbacks.push_back(std::move(callback)); }
    // Told when a drag begins (true) and ends (false).
    void AddDragListener(const void* owner, std::function<void(bool)> callback) {
        state_.dragListeners.push_back({owner, std::move(callback)});
    }
    void RemoveDragListeners(const void* owner) {
        std::erase_if(state_.dragListeners, [owner](const DragListener& l) { return l.owner == owner; });
    }

    bool IsInteractable() const override { return scrollEnabled && enabled(); }
    bool WantsDrag() const override { return scrollEnabled; }
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override { state_.dragging = false; }
    void Fields(FieldVisitor& v) override;

    // One step of the free motion (inertia and bounds) over dt seconds.
    void Step(float dt);

private:
    const RectTransform* View() const;
    // How far the content lies outside its allowed range (0 when inside), canvas units.
    Vec2 OutOfBounds(Vec2 extraDelta = {0, 0}) const;
    void Notify();

    struct DragListener {
        const void* owner;
        std::function<void(bool)> callback;
    };
    void NotifyDrag(bool begin);

    struct State {
        bool dragging = false;
        Vec2 lastDragPosition{0, 0};
        std::vector<std::function<void(Vec2)>> callbacks;
        std::vector<DragListener> dragListeners;
        Vec2 velocity{0, 0};
    };
    lark::RunState<State> state_;
};

}  // namespace lark
