#pragma once

// Allocations that fail above a size, as on a machine out of memory, for tests
// of what a failed step leaves behind. Including this header replaces the
// program's global operator new and delete, so only one file of a test program
// may include it; every form is replaced, so that sanitizers see each block
// freed by the family that allocated it.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

namespace trekkomat::testing {

inline std::atomic<std::size_t> g_allocationLimit{std::numeric_limits<std::size_t>::max()};

// While one lives, allocations of more than `bytes` throw std::bad_alloc.
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes) { g_allocationLimit = bytes; }
    ~AllocationLimit() { g_allocationLimit = std::numeric_limits<std::size_t>::max(); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace trekkomat::testing

void* operator new(std::size_t size) {
    if (size > trekkomat::testing::g_allocationLimit.load()) {
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
