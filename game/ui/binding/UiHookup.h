#pragma once
// The binding hub: game code publishes a value under an id, and every display registered
// under that id shows it. The hub remembers the last value of each id, so a display that
// appears after the publication still shows it at once.
//
//   IntField::UpdateUiElement(IntField::DataField::TotalCoins, coins);
//
// Each instantiation UiHookup<DataField, FieldType, DataType> is a hub of its own with its
// own storage, alive for the whole run. Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"

namespace Larkmoor {

namespace binding_detail {

// Whether a remembered value counts as present when a display registers. Plain values
// (numbers, bools, durations, row ids) are always handed over; text, callbacks and colours
// only once something was published.
template <class T>
struct ReplayPolicy {
    static constexpr bool kAlways = true;
    static bool Present(const T&) { return true; }
};
template <>
struct ReplayPolicy<std::string> {
    static constexpr bool kAlways = false;
    static bool Present(const std::string&) { return true; }
};
template <class T>
struct ReplayPolicy<std::optional<T>> {
    static constexpr bool kAlways = false;
    static bool Present(const std::optional<T>& v) { return v.has_value(); }
};
template <class R, class... A>
struct ReplayPolicy<std::function<R(A...)>> {
    static constexpr bool kAlways = false;
    static bool Present(const std::function<R(A...)>& v) { return static_cast<bool>(v); }
};

// The empty value of a type; enumerations may name their own by specialising this.
template <class T>
struct EmptyValue {
    static T Get() { return T{}; }
};

}  // namespace binding_detail

// An ordered list of callbacks keyed by their owner, safe against listeners being added or
// removed while it is being invoked (those take effect from the next invocation).
template <class... Args>
class Event {
public:
    using Callback = std::function<void(const Args&...)>;

    void AddListener(const void* owner, Callback callback) {
        listeners_.push_back({owner, std::move(callback), true});
    }
    // Removes every listener of this owner.
    void RemoveListener(const void* owner) {
        for (auto& l : listeners_)
            if (l.owner == owner) l.alive = false;
        if (depth_ == 0) Compact();
    }
    bool HasListener(const void* owner) const {
        for (auto& l : listeners_)
            if (l.alive && l.owner == owner) return true;
        return false;
    }
    int ListenerCount() const {
        int n = 0;
        for (auto& l : listeners_) n += l.alive ? 1 : 0;
        return n;
    }
    void Invoke(const Args&... args) {
        ++depth_;
        const size_t count = listeners_.size();
        for (size_t i = 0; i < count; ++i) {
            // Copied so a listener that removes itself does not destroy the running callback.
            if (!listeners_[i].alive) continue;
            Callback cb = listeners_[i].callback;
            cb(args...);
        }
        if (--depth_ == 0) Compact();
    }
    void Clear() {
        for (auto& l : listeners_) l.alive = false;
        if (depth_ == 0) Compact();
    }

private:
    struct Listener {
        const void* owner;
        Callback callback;
        bool alive;
    };
    void Compact() {
        std::erase_if(listeners_, [](const Listener& l) { return !l.alive; });
    }
    std::vector<Listener> listeners_;
    int depth_ = 0;
};

// A value event: remembers the last published value.
template <class T>
class UpdateEvent : public Event<T> {
public:
    T currentValue = binding_detail::EmptyValue<T>::Get();
    // Whether anything was published through Invoke yet.
    bool hasValue = false;

    void Invoke(const T& value) {
        currentValue = value;
        hasValue = true;
        Event<T>::Invoke(currentValue);
    }
    // The value a display registering now is handed, if any.
    const T* ReplayValue() const {
        using Policy = binding_detail::ReplayPolicy<T>;
        if (Policy::kAlways) return &currentValue;
        if (hasValue && Policy::Present(currentValue)) return &currentValue;
        return nullptr;
    }
};

template <class DataField, class FieldType, class DataType>
class UiHookup : public lark::Component {
public:
    using HubDataField = DataField;
    using HubFieldType = FieldType;
    using HubDataType = DataType;
    using ValueEvent = UpdateEvent<DataType>;
    using PlainEvent = Event<>;
    // Elements in registration order, each once.
    using FieldSet = std::vector<FieldType>;
    using Action = std::function<void(FieldType)>;

    // The id this display shows; authored as "field", since "type" names the component in content.
    DataField type{};

    virtual void UpdateField(const DataType& value) = 0;
    virtual void HideField() = 0;
    virtual void ShowField() = 0;

    // --- the hub ---------------------------------------------------------------------------

    static void UpdateUiElement(DataField id, const DataType& value) { GetUpdateEvent(id).Invoke(value); }
    static void HideUiElement(DataField id) { GetHideEvent(id).Invoke(); }
    static void ShowUiElement(DataField id) { GetShowEvent(id).Invoke(); }

    static FieldSet GetUiElement(DataField id) {
        auto& fields = S().registeredFields;
        auto it = fields.find(id);
        return it == fields.end() ? FieldSet{} : it->second;
    }
    // Runs `action` for every registered element; empty entries are skipped.
    static void SendAction(DataField id, const Action& action) {
        if (!action) return;
        for (auto& element : GetUiElement(id))
            if (!IsEmptyElement(element)) action(element);
    }

    static ValueEvent& GetUpdateEvent(DataField id) { return S().fieldUpdaters[id]; }
    static PlainEvent& GetHideEvent(DataField id) { return S().fieldHiders[id]; }
    static PlainEvent& GetShowEvent(DataField id) { return S().fieldShowers[id]; }

    static void RegisterDisplayField(UiHookup* display, FieldType element, DataField id) {
        if (!display) return;
        ValueEvent& values = GetUpdateEvent(id);
        // Registering again (after an unregister) must not double the listeners.
        values.RemoveListener(display);
        values.AddListener(display, [display](const DataType& v) {
            if (!display->destroyed()) display->UpdateField(v);
        });
        // Only this display is brought up to date; the others already are.
        if (const DataType* replay = values.ReplayValue()) {
            DataType copy = *replay;
            display->UpdateField(copy);
        }
        GetHideEvent(id).RemoveListener(display);
        GetShowEvent(id).RemoveListener(display);
        GetHideEvent(id).AddListener(display, [display] {
            if (!display->destroyed()) display->HideField();
        });
        GetShowEvent(id).AddListener(display, [display] {
            if (!display->destroyed()) display->ShowField();
        });
        FieldSet& set = S().registeredFields[id];
        bool known = false;
        for (auto& e : set) known = known || e == element;
        if (!known) set.push_back(element);
        display->registration_.registeredIds.push_back(id);
    }
    // Later values no longer reach the display; its hide/show listeners and element stay.
    static void UnRegisterDisplayField(UiHookup* display, DataField id) {
        if (!display) return;
        auto& updaters = S().fieldUpdaters;
        if (auto it = updaters.find(id); it != updaters.end()) it->second.RemoveListener(display);
    }

    // Forgets every value, listener and element of this hub. For tests and tools only: the
    // game never clears a hub.
    static void ResetHub() {
        for (auto& [id, e] : S().fieldUpdaters) {
            e.Clear();
            e.currentValue = binding_detail::EmptyValue<DataType>::Get();
            e.hasValue = false;
        }
        for (auto& [id, e] : S().fieldHiders) e.Clear();
        for (auto& [id, e] : S().fieldShowers) e.Clear();
        S().registeredFields.clear();
    }

    ~UiHookup() override { Detach(); }

protected:
    UiHookup() = default;

    void OnDestroy() override { Detach(); }

private:
    struct Storage {
        std::map<DataField, ValueEvent> fieldUpdaters;
        std::map<DataField, PlainEvent> fieldHiders;
        std::map<DataField, PlainEvent> fieldShowers;
        std::map<DataField, FieldSet> registeredFields;
    };
    // Kept for the whole run, past static destruction, so late displays never touch a dead map.
    static Storage& S() {
        static Storage* storage = new Storage;
        return *storage;
    }
    static bool IsEmptyElement(const FieldType& element) {
        if constexpr (requires { element == nullptr; })
            return element == nullptr;
        else
            return false;
    }
    // A destroyed display is never called again.
    void Detach() {
        for (DataField id : registration_.registeredIds) {
            auto& s = S();
            if (auto it = s.fieldUpdaters.find(id); it != s.fieldUpdaters.end())
                it->second.RemoveListener(this);
            if (auto it = s.fieldHiders.find(id); it != s.fieldHiders.end()) it->second.RemoveListener(this);
            if (auto it = s.fieldShowers.find(id); it != s.fieldShowers.end())
                it->second.RemoveListener(this);
        }
        registration_.registeredIds.clear();
    }

    // A copy is a fresh display: it registers on its own when it becomes active.
    struct State {
        std::vector<DataField> registeredIds;
    };
    lark::RunState<State> registration_;
};

}  // namespace Larkmoor
