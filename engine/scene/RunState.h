#pragma once
// A component's run-time state, kept apart from its authored fields. A copy of the component
// (a template instantiated, an object taken from a pool) starts with this state at its
// defaults, so the component's own copy can be the compiler's and each authored field is
// written where it is declared and named to the field visitor, nowhere else.
//
//     struct State { bool pressed = false; std::vector<Callback> callbacks; };
//     lark::RunState<State> state_;   // state_.pressed
//
// A state that other code reads by name can be a base instead: class C : public RunState<S>.

namespace lark {

template <class T>
struct RunState : T {
    RunState() = default;
    RunState(const RunState&) : T() {}
    RunState& operator=(const RunState&) = delete;
    // Back to the defaults, as when the component is taken down.
    void Reset() { static_cast<T&>(*this) = T(); }
};

}  // namespace lark
