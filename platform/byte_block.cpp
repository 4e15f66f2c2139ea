// SPDX-License-Identifier: MIT
#include "platform/byte_block.h"

#include <array>
#include <bit>
#include <new>

namespace platform {
namespace {

// A file's step holds four blocks at most (its scan's reading, the rewrite's reading and writing,
// the reading of its copy); twice that leaves room for a step that nests another.
constexpr std::size_t kKeptPerThread = 8;
constexpr std::size_t kSmallestKept = 4096;

// Set once this thread's kept blocks are gone: a block freed after them (one of a static's, at
// exit) goes straight to the allocator.
thread_local bool keptBlocksGone = false;

class KeptBlocks {
  public:
    ~KeptBlocks() {
        for (Kept& kept : kept_) ::operator delete[](kept.data);
        keptBlocksGone = true;
    }

    // A kept block of exactly `capacity`, or none.
    char* Take(std::size_t capacity) {
        for (Kept& kept : kept_) {
            if (kept.data == nullptr || kept.capacity != capacity) continue;
            char* data = kept.data;
            kept = Kept{};
            return data;
        }
        return nullptr;
    }

    // False when every place is taken: the caller frees the block.
    bool Give(char* data, std::size_t capacity) {
        for (Kept& kept : kept_) {
            if (kept.data != nullptr) continue;
            kept = Kept{data, capacity};
            return true;
        }
        return false;
    }

  private:
    struct Kept {
        char* data = nullptr;
        std::size_t capacity = 0;
    };
    std::array<Kept, kKeptPerThread> kept_{};
};

KeptBlocks* ThisThreadsBlocks() {
    if (keptBlocksGone) return nullptr;
    thread_local KeptBlocks blocks;
    return &blocks;
}

std::size_t CapacityFor(std::size_t size) {
    if (size > ByteBlock::kLargestKept) return size;
    return std::bit_ceil(size < kSmallestKept ? kSmallestKept : size);
}

}  // namespace

ByteBlock::ByteBlock(std::size_t size) : data_(nullptr), size_(size), capacity_(CapacityFor(size)) {
    KeptBlocks* kept = capacity_ <= kLargestKept ? ThisThreadsBlocks() : nullptr;
    if (kept != nullptr) data_ = kept->Take(capacity_);
    if (data_ == nullptr) data_ = static_cast<char*>(::operator new[](capacity_));
}

ByteBlock::~ByteBlock() {
    KeptBlocks* kept = capacity_ <= kLargestKept ? ThisThreadsBlocks() : nullptr;
    if (kept != nullptr && kept->Give(data_, capacity_)) return;
    ::operator delete[](data_);
}

}  // namespace platform
