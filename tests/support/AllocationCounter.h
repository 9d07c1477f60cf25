// Counts heap allocations made through the global operator new while a piece of code runs.
//
// This header replaces the global operator new and delete, so it belongs in exactly one .cpp of
// a test binary; two would not link.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace lark::test::allocation_detail {
inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};

inline void* CountedMalloc(std::size_t size) noexcept {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

inline void* CountedNew(std::size_t size) {
    if (void* p = CountedMalloc(size)) return p;
    throw std::bad_alloc();
}
}  // namespace lark::test::allocation_detail

void* operator new(std::size_t size) {
    return lark::test::allocation_detail::CountedNew(size);
}
void* operator new[](std::size_t size) {
    return lark::test::allocation_detail::CountedNew(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return lark::test::allocation_detail::CountedMalloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return lark::test::allocation_detail::CountedMalloc(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace lark::test {

// How many allocations `run` makes, on any thread, while it runs. Not reentrant: the count is
// the binary's one counter.
template <class F>
long AllocationsDuring(F&& run) {
    allocation_detail::allocations.store(0, std::memory_order_relaxed);
    allocation_detail::counting.store(true, std::memory_order_relaxed);
    struct StopCounting {
        ~StopCounting() { allocation_detail::counting.store(false, std::memory_order_relaxed); }
    } stop;
    run();
    return allocation_detail::allocations.load(std::memory_order_relaxed);
}

}  // namespace lark::test
