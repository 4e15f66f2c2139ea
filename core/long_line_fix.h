// SPDX-License-Identifier: MIT
#pragma once
// The WRD position fix of a line too long to hold: the same rewrite as LocateFix gives, made as
// the line streams through, in memory bounded by a budget whatever the line.
//
// A rewritten command "@LOCATE(" A "," B ")" becomes "@LOCATE(" B ";" A ")", and the search goes
// on inside B: A holds neither "," nor ")", so it never changes again, and a command inside B
// shares the outer command's ")" and takes the rest of B with the ";" A behind it as its own
// second value. So a chain of such commands comes out as the line's bytes in their order, except
// the first values A1 .. An, which wait until the shared ")" and then follow as ";" A1 ... ";" An.
// Whether a command is rewritten depends on the first "," and ")" after it, which may lie
// anywhere later in the line: a second reader of the same line (the scout) runs ahead to find
// them, so the stream never holds bytes it has not decided on. A waiting value is held while the
// held bytes stay within the budget; the others are read again from the line, by one more reader
// that moves forward only, through all the line's chains.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace core {

// The bytes of one line in order, piece by piece.
class LineBytes {
  public:
    virtual ~LineBytes() = default;
    // The next piece of the line; an empty piece once the line has ended (and ever after).
    virtual std::string_view Next() = 0;
};

// Opens the same line again at its first byte, as a reader of its own. LongLineFix::Apply asks for
// two readers at most: the scout, and the reader of the values it could not hold.
using LineReopener = std::function<std::unique_ptr<LineBytes>()>;

class LongLineFix {
  public:
    // `heldBudget`: the most bytes of waiting values held at once.
    LongLineFix(LineReopener reopen, std::size_t heldBudget)
        : reopen_(std::move(reopen)), heldBudget_(heldBudget) {}

    // Moves `line` to `sink` with every command rewritten as LocateFix::Apply rewrites it,
    // calling `afterEach` after each; `start` as for LocateFix::Apply. Returns the number of
    // commands rewritten. Read failures of either reader are thrown.
    std::uint64_t Apply(LineBytes& line, std::size_t start,
                        const std::function<void(std::string_view)>& sink,
                        const std::function<void()>& afterEach);

    // Whether Apply would rewrite a command of `line`, in one pass that holds nothing and needs
    // no second reader.
    static bool Changes(LineBytes& line, std::size_t start);

  private:
    LineReopener reopen_;
    std::size_t heldBudget_;
};

}  // namespace core
