/*
 * Hands out small memory blocks from free lists, one list per 32-byte size step. Allocate and
 * Release both work out the list from the size, so a block must come back with a size of the same
 * class. Larger requests go straight to malloc and free.
 */
#include "engine/core/BlockPool.h"

#include <array>
#include <cstdlib>
#include <new>

namespace lark::BlockPool {

namespace {

constexpr std::size_t kGrain = 32;
constexpr std::size_t kClasses = 64;  // up to 2 KB

// The link is stored inside the free block itself, so waiting blocks need no extra memory.
struct FreeBlock {
    FreeBlock* next;
};

// Deliberately leaked: routines may still free frames while static objects are destroyed.
std::array<FreeBlock*, kClasses>& FreeLists() {
    static auto* lists = new std::array<FreeBlock*, kClasses>{};
    return *lists;
}

std::size_t ClassOf(std::size_t size) {
    // 33 bytes give (33 + 31) / 32 = 2, which is list index 1 and a 64-byte block.
    return (size + kGrain - 1) / kGrain;  // 1-based; 0 only for size 0
}

}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size == 0 ? 1 : size);
    if (c > kClasses) {
        if (void* p = std::malloc(size)) return p;
        throw std::bad_alloc();
    }
    FreeBlock*& head = FreeLists()[c - 1];
    if (FreeBlock* b = head) {
        head = b->next;
        return b;
    }
    if (void* p = std::malloc(c * kGrain)) return p;
    throw std::bad_alloc();
}

void Release(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(size == 0 ? 1 : size);
    if (c > kClasses) {
        std::free(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    FreeBlock*& head = FreeLists()[c - 1];
    b->next = head;
    head = b;
}

}  // namespace lark::BlockPool
