#pragma once
// The one rule for classes with a single live instance (the game manager, the HUD, the
// drawing manager, ...): the instance claims its class's slot when it starts and frees it
// when it goes. A second live instance is an error, never a silent replacement of the first.
//
//     void Game::Awake() { lark::ClaimSingleInstance(Inst, this); }
//     Game::~Game() { lark::ReleaseSingleInstance(Inst, this); }

#include <stdexcept>
#include <string>
#include <string_view>

namespace lark {

// What a second instance throws; the message names the class.
class SecondInstanceError : public std::logic_error {
public:
    explicit SecondInstanceError(std::string_view what)
        : std::logic_error(std::string(what) + ": a second instance while the first is alive") {}
};

// Throws when another instance holds the slot; for a start-up that claims only once it has
// fully succeeded.
template <class T>
void CheckSingleInstance(T* slot, const T* self, std::string_view what) {
    if (slot && slot != self) throw SecondInstanceError(what);
}

template <class T>
void ClaimSingleInstance(T*& slot, T* self, std::string_view what) {
    CheckSingleInstance(slot, self, what);
    slot = self;
}

// Components name themselves (their content type name).
template <class T>
requires requires {
    T::kTypeName;
}
void CheckSingleInstance(T* slot, const T* self) {
    CheckSingleInstance(slot, self, T::kTypeName);
}
template <class T>
requires requires {
    T::kTypeName;
}
void ClaimSingleInstance(T*& slot, T* self) {
    ClaimSingleInstance(slot, self, T::kTypeName);
}

template <class T>
void ReleaseSingleInstance(T*& slot, const T* self) {
    if (slot == self) slot = nullptr;
}

}  // namespace lark
