/*
 * Plays keyframed clips on a GameObject and its descendants, one state per layer. StartState puts
 * a layer into a state, resolves the targets of its tracks and applies the first pose; Update then
 * calls Advance, which moves each playing layer's time, samples the tracks onto their targets,
 * fires the clip's events and follows the next state or a transition. Triggers and integers share
 * one parameter list, which CheckTransitions reads both when a value is set and at the end of a
 * layer's step. Event handlers can re-enter the animator, so a generation counter, raised by
 * StartState and OnDisable, tells Advance that its step is stale. States must be added before they
 * can be played, which is why OnEnable runs the preset before it looks for the default state.
 */
#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace lark {

namespace {

struct PropertyName {
    const char* name;
    AnimProperty property;
};
// Names are matched exactly, including case. A new property needs a row here to be parsed and a
// case in ApplyProperty to have an effect.
constexpr PropertyName kProperties[] = {
    {"GroupAlpha", AnimProperty::GroupAlpha},
    {"GroupInteractable", AnimProperty::GroupInteractable},
    {"GroupBlocksRaycasts", AnimProperty::GroupBlocksRaycasts},
    {"PositionX", AnimProperty::PositionX},
    {"PositionY", AnimProperty::PositionY},
    {"Scale", AnimProperty::Scale},
    {"ScaleX", AnimProperty::ScaleX},
    {"ScaleY", AnimProperty::ScaleY},
    {"Rotation", AnimProperty::Rotation},
    {"ColorR", AnimProperty::ColorR},
    {"ColorG", AnimProperty::ColorG},
    {"ColorB", AnimProperty::ColorB},
    {"ColorA", AnimProperty::ColorA},
    {"Active", AnimProperty::Active},
};

struct EaseName {
    const char* name;
    AnimEase ease;
};
constexpr EaseName kEases[] = {{"Linear", AnimEase::Linear},   {"EaseIn", AnimEase::EaseIn},
                               {"EaseOut", AnimEase::EaseOut}, {"EaseInOut", AnimEase::EaseInOut},
                               {"Step", AnimEase::Step},       {"BackOut", AnimEase::BackOut}};

// An empty path means the animator's own object. A path that finds nothing gives null, which Apply
// skips, so one missing child doesn't stop the other tracks.
GameObject* ResolveTarget(GameObject* self, const std::string& path) {
    if (path.empty()) return self;
    Transform* t = self->transform().Find(path);
    return t ? t->gameObject() : nullptr;
}

// Writes one sampled value to the target. If the component the property needs is absent, the value
// is dropped silently. On/off properties switch at 0.5, so a linear 0 to 1 track turns on halfway
// through.
void ApplyProperty(GameObject* target, AnimProperty property, float v) {
    switch (property) {
        case AnimProperty::GroupAlpha:
        case AnimProperty::GroupInteractable:
        case AnimProperty::GroupBlocksRaycasts: {
            auto* g = target->GetComponent<CanvasGroup>();
            if (!g) return;
            if (property == AnimProperty::GroupAlpha)
                g->alpha = Clamp01(v);
            else if (property == AnimProperty::GroupInteractable)
                g->interactable = v >= 0.5f;
            else
                g->blocksRaycasts = v >= 0.5f;
            return;
        }
        case AnimProperty::PositionX:
        case AnimProperty::PositionY: {
            auto* r = target->GetComponent<RectTransform>();
            if (!r) return;
            (property == AnimProperty::PositionX ? r->anchoredPosition.x : r->anchoredPosition.y) = v;
            return;
        }
        case AnimProperty::Scale:
        case AnimProperty::ScaleX:
        case AnimProperty::ScaleY: {
            Vec3 s = target->transform().localScale();
            // Scale passes both tests and sets x and y; ScaleX and ScaleY each leave the other
            // axis as it was. z is kept in all three cases.
            if (property != AnimProperty::ScaleY) s.x = v;
            if (property != AnimProperty::ScaleX) s.y = v;
            target->transform().SetLocalScale(s);
            return;
        }
        case AnimProperty::Rotation:
            target->transform().SetLocalRotation(v);
            return;
        case AnimProperty::ColorR:
        case AnimProperty::ColorG:
        case AnimProperty::ColorB:
        case AnimProperty::ColorA: {
            auto* g = target->GetComponent<Graphic>();
            if (!g) return;
            float* channel = property == AnimProperty::ColorR   ? &g->color.r
                             : property == AnimProperty::ColorG ? &g->color.g
                             : property == AnimProperty::ColorB ? &g->color.b
                                                                : &g->color.a;
            *channel = v;
            return;
        }
        case AnimProperty::Active:
            // Tracks are applied on every step, so SetActive is called only when the state really
            // changes.
            if (target->activeSelf() != (v >= 0.5f)) target->SetActive(v >= 0.5f);
            return;
    }
}

// A function-local static is built on first use, so presets can be registered from other files'
// static initializers whatever order those run in.
std::map<std::string, Animator::Preset>& Presets() {
    static std::map<std::string, Animator::Preset> presets;
    return presets;
}

}  // namespace

// Registering a name again replaces the earlier builder; animators that have already applied the
// preset keep what it built.
void Animator::RegisterPreset(const std::string& name, Preset build) {
    Presets()[name] = std::move(build);
}

// On an unknown name this returns false and leaves out untouched, so a caller can preset a
// fallback. ParseAnimEase works the same way.
bool ParseAnimProperty(std::string_view name, AnimProperty& out) {
    for (auto& p : kProperties)
        if (name == p.name) {
            out = p.property;
            return true;
        }
    return false;
}

bool ParseAnimEase(std::string_view name, AnimEase& out) {
    for (auto& e : kEases)
        if (name == e.name) {
            out = e.ease;
            return true;
        }
    return false;
}

// Maps progress within one key segment to a blend factor. At t = 0.5, EaseIn gives 0.25 and
// EaseOut 0.75. Step holds 0 until t reaches 1.
float ApplyEase(AnimEase ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case AnimEase::Linear:
            return t;
        case AnimEase::EaseIn:
            return t * t;
        case AnimEase::EaseOut:
            return 1 - (1 - t) * (1 - t);
        case AnimEase::EaseInOut:
            return SmoothStep01(t);
        case AnimEase::Step:
            return t < 1 ? 0.0f : 1.0f;
        case AnimEase::BackOut: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            // Starts at 0 and ends at 1 but overshoots on the way: at t = 0.5, u is -0.5 and the
            // result is about 1.09, so the value passes the target key before settling on it.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// Keys must be in ascending time order. Times outside the keys hold the first or last value, and
// the ease is applied to each segment separately, not to the track as a whole. Where two later
// keys share a time, the second wins from that time on, which gives a hard jump.
float AnimTrack::Sample(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const AnimKey& a = keys[i - 1];
        const AnimKey& b = keys[i];
        if (time < b.time) {
            float span = b.time - a.time;
            float f = span > 0 ? (time - a.time) / span : 1.0f;
            return Lerp(a.value, b.value, ApplyEase(ease, f));
        }
    }
    return keys.back().value;
}

// Playing layers refer to states by index, so appending is fine during play, but removing or
// reordering states would make a layer point at the wrong one.
AnimState& Animator::AddState(AnimState state) {
    states.push_back(std::move(state));
    // Layers hold indices only; track targets are resolved per play, so nothing dangles.
    return states.back();
}

// The first match wins, so a second state with the same name and layer can't be reached by name.
// The same name on different layers is allowed.
int Animator::FindStateIndex(std::string_view name, int layer) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].layer == layer && states[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimState* Animator::FindState(std::string_view name, int layer) const {
    int i = FindStateIndex(name, layer);
    return i < 0 ? nullptr : &states[static_cast<size_t>(i)];
}

// Creates missing layers up to the one asked for. Growing the list can move the layers, so don't
// hold a Layer reference across a call that may add one.
Animator::Layer& Animator::LayerAt(int layer) {
    if (layer < 0) layer = 0;
    if (static_cast<size_t>(layer) >= state_.layers.size())
        state_.layers.resize(static_cast<size_t>(layer) + 1);
    return state_.layers[static_cast<size_t>(layer)];
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int index = FindStateIndex(state, layer);
    if (index < 0) {
        Log::Warning("Animator on '" + (gameObject() ? gameObject()->name : std::string("?")) +
                     "' has no state '" + std::string(state) + "'");
        return;
    }
    StartState(LayerAt(layer), index, normalizedTime);
}

// normalizedTime is a fraction of the clip: 0.25 of a clip of length 2 starts at time 0.5.
// Negative values start at 0. The pose is applied at once, without waiting for the next Advance.
void Animator::StartState(Layer& l, int stateIndex, float normalizedTime) {
    ++state_.generation;
    const AnimState& s = states[static_cast<size_t>(stateIndex)];
    l.state = stateIndex;
    l.time = std::max(0.0f, normalizedTime) * s.clip.length;
    // Makes the next Advance include events placed exactly at the start time, which its half-open
    // interval would otherwise leave out.
    l.fresh = true;
    l.targets.clear();
    if (gameObject())
        for (auto& track : s.clip.tracks) l.targets.push_back(ResolveTarget(gameObject(), track.target));
    Apply(l);
}

void Animator::Apply(const Layer& l) {
    if (l.state < 0) return;
    const AnimClip& clip = states[static_cast<size_t>(l.state)].clip;
    float t = l.time;
    // The layer's time keeps growing across loops and is wrapped only for sampling: time 2.5 in a
    // looping clip of length 1 samples at 0.5. A clip that doesn't loop runs past its end and
    // holds its last keys.
    if (clip.loop && clip.length > 0) t = std::fmod(t, clip.length);
    // The size of targets is tested on each pass because applying a value can change the layer;
    // once OnDisable has cleared the list, the loop ends.
    for (size_t i = 0; i < clip.tracks.size() && i < l.targets.size(); ++i)
        if (l.targets[i]) ApplyProperty(l.targets[i], clip.tracks[i].property, clip.tracks[i].Sample(t));
}

void Animator::Evaluate() {
    for (auto& l : state_.layers) Apply(l);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || static_cast<size_t>(layer) >= state_.layers.size()) return info;
    const Layer& l = state_.layers[static_cast<size_t>(layer)];
    if (l.state < 0) return info;
    const AnimState& s = states[static_cast<size_t>(l.state)];
    info.name = s.name;
    info.length = s.clip.length;
    info.loop = s.clip.loop;
    // Not wrapped for loops: time 3 in a clip of length 2 reports 1.5, meaning halfway through the
    // second pass. A clip without length reports 1, as finished.
    info.normalizedTime = s.clip.length > 0 ? l.time / s.clip.length : 1.0f;
    return info;
}

Animator::Param* Animator::FindParam(std::string_view name) {
    for (auto& p : state_.params)
        if (p.name == name) return &p;
    return nullptr;
}
const Animator::Param* Animator::FindParam(std::string_view name) const {
    for (auto& p : state_.params)
        if (p.name == name) return &p;
    return nullptr;
}

// Sets the trigger and tries the transitions at once, in layer order. The first layer to use it
// clears it, so later layers don't see it. While the animator is inactive the trigger stays set
// until a later check uses it. An integer of the same name becomes a trigger.
void Animator::SetTrigger(std::string_view name) {
    Param* p = FindParam(name);
    if (!p) {
        state_.params.push_back({std::string(name), 0, true});
        p = &state_.params.back();
    }
    p->trigger = true;
    p->value = 1;
    if (isActiveAndEnabled())
        for (size_t i = 0; i < std::max<size_t>(state_.layers.size(), 1); ++i)
            CheckTransitions(static_cast<int>(i));
}

void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = FindParam(name); p && p->trigger) p->value = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->trigger && p->value != 0;
}

// Turns a trigger of the same name into a plain integer, after which trigger transitions ignore
// it.
void Animator::SetInteger(std::string_view name, int value) {
    Param* p = FindParam(name);
    if (!p) {
        state_.params.push_back({std::string(name), value, false});
        p = &state_.params.back();
    }
    p->trigger = false;
    p->value = value;
    if (isActiveAndEnabled())
        for (size_t i = 0; i < std::max<size_t>(state_.layers.size(), 1); ++i)
            CheckTransitions(static_cast<int>(i));
}

int Animator::GetInteger(std::string_view name) const {
    const Param* p = FindParam(name);
    return p ? p->value : 0;
}

// Starts at most one state per call and returns whether it did. Transitions are tried in list
// order, so the first match wins. An empty from matches whatever state is current, even none.
bool Animator::CheckTransitions(int layerIndex) {
    Layer& l = LayerAt(layerIndex);
    std::string_view current =
        l.state >= 0 ? std::string_view(states[static_cast<size_t>(l.state)].name) : "";
    for (auto& t : transitions) {
        if (!t.from.empty() && t.from != current) continue;
        int target = FindStateIndex(t.to, layerIndex);
        if (target < 0) continue;
        if (!t.trigger.empty()) {
            Param* p = FindParam(t.trigger);
            if (!p || !p->trigger || p->value == 0) continue;
            // Cleared before the state starts, so one SetTrigger causes one transition. Unlike the
            // parameter case below, a trigger may restart the state that is already playing.
            p->value = 0;
            StartState(l, target, 0);
            return true;
        }
        if (!t.parameter.empty()) {
            const Param* p = FindParam(t.parameter);
            // Without the check against the current state, a parameter that keeps its value would
            // restart the state on every step. A parameter that was never set doesn't match, even
            // when equals is 0.
            if (!p || p->value != t.equals || current == t.to) continue;
            StartState(l, target, 0);
            return true;
        }
    }
    // A trigger that names a state with no transition for it plays that state.
    for (auto& p : state_.params) {
        if (!p.trigger || p.value == 0) continue;
        int target = FindStateIndex(p.name, layerIndex);
        if (target < 0) continue;
        bool handled = false;
        // A transition anywhere in the list that uses the trigger rules out the fallback, even if
        // it can't fire now. The trigger then stays set: if its only transition leaves "Open", it
        // waits until "Open" is playing.
        for (auto& t : transitions) handled = handled || t.trigger == p.name;
        if (handled) continue;
        p.value = 0;
        StartState(l, target, 0);
        return true;
    }
    return false;
}

void Animator::AddEventHandler(const void* owner, std::string function, EventHandler handler) {
    state_.handlers.push_back({owner, std::move(function), std::move(handler)});
}

// owner is only compared, not dereferenced; it serves as a key that removes all of an owner's
// handlers together.
void Animator::RemoveEventHandlers(const void* owner) {
    std::erase_if(state_.handlers, [owner](const Handler& h) { return h.owner == owner; });
}

void Animator::FireEvents(const AnimClip& clip, float from, float to, bool inclusiveFrom,
                          uint64_t generation) {
    for (auto& e : clip.events) {
        // The start is normally excluded and the end included, so an event on the border of two
        // steps fires once: with steps 0 to 0.1 and 0.1 to 0.2, an event at 0.1 belongs to the
        // first.
        bool hit = inclusiveFrom ? (e.time >= from && e.time <= to) : (e.time > from && e.time <= to);
        if (!hit) continue;
        // Handlers may be added or removed by a handler; call a snapshot by index.
        for (size_t i = 0; i < state_.handlers.size(); ++i) {
            if (state_.handlers[i].function != e.function) continue;
            // Copied so that a handler which removes itself doesn't destroy the function it is
            // running in.
            EventHandler h = state_.handlers[i].handler;
            h(e.argument);
            if (generation != state_.generation) return;  // a handler started another state
        }
    }
}

void Animator::Advance(float dt) {
    for (size_t li = 0; li < state_.layers.size(); ++li) {
        const int stateIndex = state_.layers[li].state;
        if (stateIndex < 0) continue;
        // Taken anew for each layer, so a transition made by an earlier layer doesn't count as an
        // interruption of this one.
        const uint64_t gen = state_.generation;
        const AnimClip& clip = states[static_cast<size_t>(stateIndex)].clip;
        const float length = clip.length;
        const bool loop = clip.loop;
        const float from = state_.layers[li].time;
        const float to = from + dt * speed * states[static_cast<size_t>(stateIndex)].speed;
        const bool inclusive = state_.layers[li].fresh;
        state_.layers[li].fresh = false;
        state_.layers[li].time = to;
        Apply(state_.layers[li]);
        if (loop && length > 0) {
            // Events of every pass the step covered.
            const float passStart = std::floor(from / length) * length;
            float a = from - passStart, b = to - passStart;
            bool inc = inclusive;
            // For length 1, a step from 0.9 to 2.2 fires the events after 0.9 up to 1, then 0 to
            // 1, then 0 to 0.2. Later passes include their start, since they begin at a wrap.
            for (;;) {
                FireEvents(clip, a, std::min(b, length), inc, gen);
                // A handler changed a state or switched the animator off, so the rest of this
                // step, including the remaining layers, is dropped.
                if (gen != state_.generation || !isActiveAndEnabled()) return;
                if (b <= length) break;
                b -= length;
                a = 0;
                inc = true;
            }
        } else {
            FireEvents(clip, from, to, inclusive, gen);
            if (gen != state_.generation || !isActiveAndEnabled()) return;
            // True only on the step that crosses the end, so a finished clip doesn't follow next
            // again on later steps. A clip of length 0 can't cross its end, so its first step
            // after starting counts instead.
            const bool ended = to >= length && (from < length || (length == 0 && inclusive));
            const std::string& nextName = states[static_cast<size_t>(stateIndex)].next;
            if (ended && !nextName.empty()) {
                int next = FindStateIndex(nextName, states[static_cast<size_t>(stateIndex)].layer);
                if (next >= 0) {
                    const float nextLength = states[static_cast<size_t>(next)].clip.length;
                    // Carries the overshoot into the next state: ending at 1.25 in a clip of
                    // length 1 starts a next clip of length 0.5 at fraction 0.5, which is time
                    // 0.25.
                    StartState(state_.layers[li], next, nextLength > 0 ? (to - length) / nextLength : 0);
                    continue;
                }
            }
        }
        CheckTransitions(static_cast<int>(li));
    }
}

void Animator::Update() {
    if (!gameObject() || !gameObject()->scene()) return;
    Time& time = gameObject()->scene()->time();
    Advance(useUnscaledTime ? time.unscaledDeltaTime() : time.deltaTime());
}

void Animator::OnEnable() {
    if (!preset.empty() && !state_.presetApplied) {
        // Set before building, so enabling again doesn't add the preset's states twice; an unknown
        // preset also warns just once.
        state_.presetApplied = true;
        auto it = Presets().find(preset);
        if (it != Presets().end())
            it->second(*this);
        else
            Log::Warning("Unknown animator preset '" + preset + "'");
    }
    // Like a fresh controller: an object coming back starts from its default state.
    bool playing = false;
    for (auto& l : state_.layers) playing = playing || l.state >= 0;
    if (!playing && !defaultState.empty() && HasState(defaultState)) Play(defaultState);
}

// Stops every layer and forgets its targets, so the next OnEnable starts the default state.
// Parameters and event handlers are kept, including triggers still set. Raising the generation
// makes an Advance in progress stop after the handler that caused this.
void Animator::OnDisable() {
    for (auto& l : state_.layers) {
        l.state = -1;
        l.time = 0;
        l.targets.clear();
    }
    ++state_.generation;
}

void Animator::Fields(FieldVisitor& v) {
    v.Field("defaultState", defaultState);
    v.Field("preset", preset);
    v.Field("speed", speed);
    v.Field("useUnscaledTime", useUnscaledTime);
}

}  // namespace lark
