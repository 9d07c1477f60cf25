#pragma once
// A screen event: the calls authored in the scene, then the callbacks added by code.

#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Fields.h"

namespace Larkmoor {

struct UIEvent {
    lark::AuthoredEvent authored;
    std::vector<std::function<void()>> callbacks;

    void AddListener(std::function<void()> _callback) { callbacks.push_back(std::move(_callback)); }
    void RemoveAllListeners() { callbacks.clear(); }
    bool empty() const { return authored.empty() && callbacks.empty(); }
    void Invoke() const {
        if (!authored.empty()) authored.Invoke();
        if (callbacks.empty()) return;
        auto copy = callbacks;  // a callback may change the list
        for (auto& cb : copy)
            if (cb) cb();
    }
};

}  // namespace Larkmoor
