// SPDX-License-Identifier: MIT
#pragma once
// The byte-count progress metric that every operation reading a file line by line shows.
//
// At the start of a file the size mark is the file's size; each line read adds the bytes it was
// read from (its line end not counted); after each line the rounded percentage (double precision,
// ties to even) is shown when its text differs from what the bar shows; after the last line the
// bar goes to 100. A failing update of the window is a failed step: it becomes the pending error
// and the file is processed all the same.
#include <cstdint>

#include "core/batch_context.h"

namespace core {

class ProgressMetric {
  public:
    ProgressMetric(BatchContext& ctx, std::uint64_t sizeMark);

    void AddLine(std::uint64_t bytes) { bytesSoFar_ += bytes; }
    void Update();  // the percentage shown if it changed, once the line has been handled
    void Finish();  // SetBar(100)
    // Starts counting the file's bytes again from 0 for a second reading of it; the bar is left as
    // the first reading showed it until the count passes the bytes that it showed.
    void Rewind();

    // The percentage of `bytesSoFar` against `sizeMark`, rounded to nearest with ties to even.
    // A size mark of 0 gives 100; the result is held to the 16-bit range.
    static std::int16_t Percentage(std::uint64_t bytesSoFar, std::uint64_t sizeMark);

  private:
    BatchContext& ctx_;
    std::uint64_t sizeMark_;
    std::uint64_t bytesSoFar_ = 0;
    bool shownKnown_ = false;         // the bar is known to show `shown_`
    std::uint64_t updatedBytes_ = 0;  // bytes so far at the last Update
    bool held_ = false;               // rewound: Update waits until `holdUntil_` is passed
    std::uint64_t holdUntil_ = 0;
    std::int16_t shown_ = 0;
};

}  // namespace core
