#pragma once
// An animation controller for UI objects: named states, each playing a clip that tweens
// properties of the object and its children over time, with events at points of the clip.
// Panels use the states "On", "OnIdle", "Off" and "OffIdle"; a state may name the state that
// follows it when its clip ends ("On" -> "OnIdle"), and triggers or integer parameters can
// move between states.
//
//   anim->Play("On");
//   auto info = anim->GetCurrentAnimatorStateInfo(0);
//   if (info.IsName("On") && info.normalizedTime >= 1) ...

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"

namespace lark {

class GameObject;

// What a track drives on its target object.
enum class AnimProperty {
    GroupAlpha,         // CanvasGroup alpha
    GroupInteractable,  // CanvasGroup interactable (>= 0.5 is true)
    GroupBlocksRaycasts,
    PositionX,  // RectTransform anchored position
    PositionY,
    Scale,  // uniform local scale
    ScaleX,
    ScaleY,
    Rotation,  // degrees
    ColorR,    // Graphic colour channels
    ColorG,
    ColorB,
    ColorA,
    Active,  // the target object's active flag (>= 0.5 is active)
};
// Parses the names above ("GroupAlpha", "PositionX", ...); false when unknown.
bool ParseAnimProperty(std::string_view name, AnimProperty& out);

enum class AnimEase { Linear, EaseIn, EaseOut, EaseInOut, Step, BackOut };
bool ParseAnimEase(std::string_view name, AnimEase& out);
float ApplyEase(AnimEase ease, float t);

struct AnimKey {
    float time = 0;  // seconds into the clip
    float value = 0;
};

struct AnimTrack {
    std::string target;  // path of a child below the animator's object ("" for the object itself)
    AnimProperty property = AnimProperty::GroupAlpha;
    AnimEase ease = AnimEase::Linear;  // between each pair of keys
    std::vector<AnimKey> keys;         // in increasing time
    float Sample(float time) const;
};

// Calls the handler registered under `function` when the clip passes `time`.
struct AnimEvent {
    float time = 0;  // seconds into the clip
    std::string function;
    std::string argument;
};

struct AnimClip {
    float length = 0;  // seconds; 0 is a pose that is reached at once
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
};

struct AnimState {
    std::string name;
    int layer = 0;
    float speed = 1;
    AnimClip clip;
    std::string next;  // played when a non-looping clip ends; "" stays on the last pose
};

// A move between states: from `from` ("" for any state) when `trigger` is set, or when the
// integer `parameter` equals `equals` (trigger empty).
struct AnimTransition {
    std::string from;
    std::string trigger;
    std::string parameter;
    int equals = 0;
    std::string to;
};

struct AnimatorStateInfo {
    std::string_view name;  // "" when the layer plays nothing
    float length = 0;       // seconds, at speed 1
    // Time through the clip in lengths: 0 at the start, 1 at the end; it goes on growing past 1
    // (loops count in the whole part). A zero-length clip reads 1 at once.
    float normalizedTime = 0;
    bool loop = false;
    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

class Animator : public Component {
    LARK_COMPONENT(Animator)
public:
    // Authored.
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    std::string defaultState;  // played whenever the object becomes active
    // A named set of states added on first activation (content files name one).
    std::string preset;
    using Preset = std::function<void(Animator&)>;
    static void RegisterPreset(const std::string& name, Preset build);
    float speed = 1;              // multiplies every state's speed
    bool useUnscaledTime = true;  // UI keeps moving while the game is paused

    AnimState& AddState(AnimState state);
    const AnimState* FindState(std::string_view name, int layer = 0) const;
    bool HasState(std::string_view name, int layer = 0) const { return FindState(name, layer) != nullptr; }

    // Starts a state from normalizedTime (0 = its start); the pose at that time applies now.
    // An unknown state logs a warning and changes nothing.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsPlaying(std::string_view state, int layer = 0) const {
        return GetCurrentAnimatorStateInfo(layer).IsName(state);
    }

    // Parameters. A trigger stays set until a transition uses it; a trigger that names a state
    // with no transition for it plays that state.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // Event handlers by function name. Owners remove theirs when they go away.
    using EventHandler = std::function<void(const std::string& argument)>;
    void AddEventHandler(const void* owner, std::string function, EventHandler handler);
    void RemoveEventHandlers(const void* owner);

    // Moves time on by dt seconds (the frame does this in Update).
    void Advance(float dt);
    // Applies the pose of every layer's current time without moving time.
    void Evaluate();

    void Fields(FieldVisitor& v) override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Layer {
        int state = -1;                    // index into states
        float time = 0;                    // seconds into the clip
        bool fresh = false;                // events at the start time still owed
        std::vector<GameObject*> targets;  // per track of the current state's clip
    };
    struct Param {
        std::string name;
        int value = 0;
        bool trigger = false;
    };
    struct Handler {
        const void* owner;
        std::string function;
        EventHandler handler;
    };

    Layer& LayerAt(int layer);
    int FindStateIndex(std::string_view name, int layer) const;
    void StartState(Layer& l, int stateIndex, float normalizedTime);
    void Apply(const Layer& l);
    void FireEvents(const AnimClip& clip, float from, float to, bool inclusiveFrom, uint64_t generation);
    bool CheckTransitions(int layerIndex);
    Param* FindParam(std::string_view name);
    const Param* FindParam(std::string_view name) const;

    struct State {
        std::vector<Layer> layers;
        std::vector<Param> params;
        std::vector<Handler> handlers;
        uint64_t generation = 0;  // bumped by every Play, so events can tell they were overtaken
        bool presetApplied = false;
    };
    lark::RunState<State> state_;
};

}  // namespace lark
