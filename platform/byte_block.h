// SPDX-License-Identifier: MIT
#pragma once
// A block of bytes that is left uninitialised: a batch of many small files must not pay, per file,
// for zero-filling (and so touching every page of) blocks that its lines never reach.
//
// Each file of a batch takes a few blocks of a few kilobytes and gives them back when its step
// ends. Handed to the allocator every time, such blocks cost more than the small file's reading
// and writing do: a request of that size makes the allocator first merge every small chunk freed
// since the last one. So blocks up to kLargestKept are kept for the next file instead, a few per
// thread, each rounded up to a power of two so that files of about the same size reuse them. A
// kept block holds what its last user left in it, which an uninitialised block may hold anyway.
#include <cstddef>

namespace platform {

class ByteBlock {
  public:
    static constexpr std::size_t kLargestKept = std::size_t{1} << 20;

    explicit ByteBlock(std::size_t size);
    ~ByteBlock();
    ByteBlock(const ByteBlock&) = delete;
    ByteBlock& operator=(const ByteBlock&) = delete;

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    char operator[](std::size_t i) const { return data_[i]; }

  private:
    char* data_;
    std::size_t size_;
    std::size_t capacity_;  // what was allocated: size_ or its rounded kept size
};

}  // namespace platform
