#pragma once
// Reusable lists (the drawing code keeps point lists here instead of allocating while
// erasing). Whoever takes a list empties it before use.

#include <deque>
#include <vector>

namespace Larkmoor {

template <class T>
class ListPool {
public:
    ListPool(int numPools, int listCapacity) : elementSize(listCapacity < 0 ? 0 : listCapacity) {
        for (int i = 0; i < numPools; ++i) Append();
    }

    // Asking for the index one past the end adds a list first. Lists live in a deque so that a
    // list handed out earlier stays valid when the pool grows.
    std::vector<T>& operator[](int index) {
        while (index >= static_cast<int>(pool.size())) Append();
        return pool[static_cast<size_t>(index)];
    }
    int Count() const { return static_cast<int>(pool.size()); }

    std::deque<std::vector<T>> pool;
    int elementSize = 0;

private:
    void Append() {
        pool.emplace_back();
        pool.back().reserve(static_cast<size_t>(elementSize));
    }
};

}  // namespace Larkmoor
