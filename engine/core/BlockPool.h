#pragma once
// Recycled memory for the small, short-lived blocks that come and go during play (routine
// frames, callbacks): freed blocks wait in a list per size and are handed out again, so a warm
// game allocates nothing for them. Single-threaded, like everything on the main thread;
// blocks above the largest size class come from the heap.

#include <cstddef>

namespace lark::BlockPool {

void* Allocate(std::size_t size);
// `size` is the size the block was allocated with.
void Release(void* block, std::size_t size) noexcept;

}  // namespace lark::BlockPool
