// SPDX-License-Identifier: MIT
#pragma once
// Takes a fuzzer's bytes apart into the choices of one run: small numbers first, the rest as data.
// Running out of bytes gives zeros and empty data, so every input is a valid run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzzing {

class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : data_(reinterpret_cast<const char*>(data)), size_(size) {}

    std::uint8_t Byte() {
        if (pos_ == size_) return 0;
        return static_cast<std::uint8_t>(data_[pos_++]);
    }
    // A number in [low, high].
    std::size_t Range(std::size_t low, std::size_t high) {
        const std::size_t wide = static_cast<std::size_t>(Byte()) << 8 | Byte();
        return low + wide % (high - low + 1);
    }
    std::string_view Take(std::size_t count) {
        const std::size_t n = count < size_ - pos_ ? count : size_ - pos_;
        const std::string_view piece(data_ + pos_, n);
        pos_ += n;
        return piece;
    }
    std::string_view Rest() { return Take(size_ - pos_); }
    bool Empty() const { return pos_ == size_; }

  private:
    const char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Bytes taken two at a time as UTF-16 code units (little-endian), for targets that take text.
inline std::u16string AsUtf16(std::string_view bytes) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        text.push_back(static_cast<char16_t>(high << 8 | low));
    }
    return text;
}

// Stops the run in a way every fuzzing engine and the corpus replay notice, with the reason.
[[noreturn]] void Fail(const char* what);
#define FUZZ_CHECK(condition)                                                      \
    do {                                                                           \
        if (!(condition)) ::fuzzing::Fail(__FILE__ ": check failed: " #condition); \
    } while (false)

}  // namespace fuzzing
