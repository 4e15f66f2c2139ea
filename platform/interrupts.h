// SPDX-License-Identifier: MIT
#pragma once
// The record of the signals that end a batch early, and of a lease break on the file being
// rewritten.
//
// A handler only records: the first of SIGINT, SIGTERM, SIGHUP or SIGPIPE that arrives is kept,
// and a lease break (SIGIO) sets a mark of its own and is counted. The engine looks at the record
// at its safe points (between the pieces of a rewrite, between files), where stopping leaves every
// file whole; a front end reads it once the batch has stopped, tells the user, and then ends by the
// same signal as the default action would have. Checking the record is one relaxed atomic load,
// cheap enough for every piece a rewrite writes.
#include <atomic>
#include <cstdint>

namespace platform {

namespace interrupt_record {
// Bits 0 to 7: the first interrupting signal's number; kLeaseBroken: a lease was broken.
inline constexpr unsigned kSignalMask = 0xFFU;
inline constexpr unsigned kLeaseBroken = 0x100U;
extern std::atomic<unsigned> word;
}  // namespace interrupt_record

// The number of the signal that interrupted the batch, 0 when none did.
inline int InterruptSignal() {
    return static_cast<int>(interrupt_record::word.load(std::memory_order_relaxed) &
                            interrupt_record::kSignalMask);
}

inline bool LeaseBroken() {
    return (interrupt_record::word.load(std::memory_order_relaxed) &
            interrupt_record::kLeaseBroken) != 0;
}

// Whether the write lease taken through descriptor `fd` (NoteWriteLeaseTaken) was broken since:
// for a process that holds several leases at once, which of them another program wants. False for
// a descriptor without a noted lease. A descriptor too high for the record answers as
// LeaseBroken() does. Costs a call only after a break was signalled that `fd` has not asked about.
bool LeaseBrokenOn(int fd);
// Forgets what was noted for `fd`: before a lease is taken through a descriptor of that number.
void ForgetLeaseBreakOn(int fd);
// How many lease breaks were signalled so far.
std::uint64_t LeaseBreakCount();
// Notes that `fd` holds a write lease from now on. `breaksBefore` is LeaseBreakCount() from before
// the lease was taken: a break signalled while it was taken is then asked about too.
void NoteWriteLeaseTaken(int fd, std::uint64_t breaksBefore);

// Records SIGINT, SIGTERM and SIGHUP from now on, instead of ending the process at once. System
// calls that a signal interrupts are restarted.
void RecordInterrupts();
// Records SIGPIPE as an interrupt too: for a front end whose report goes to a pipe that may close.
void RecordBrokenPipe();
// Records SIGIO as a lease break. Must be in place before the first lease is taken: the default
// action of SIGIO ends the process.
void RecordLeaseBreaks();

// A descriptor that becomes readable each time an interrupting signal arrives (one byte per
// signal, to be read by the owner), for an event loop that is to notice the signal while it waits.
// Made once, on the first call.
int InterruptWakeDescriptor();

// Records `signal` as if its handler had run: for a failure that means the same, such as a write
// to a closed pipe that returned EPIPE. The first recorded signal stays.
void RecordInterrupt(int signal);

// Forgets the lease break: before a new lease is taken.
void ForgetLeaseBreak();
// Forgets everything recorded (for tests that run several batches in one process).
void ForgetInterrupts();

// Ends the process by `signal` with its default action, so that the caller sees the same status
// as if nothing had caught it (a shell's 128 + n).
[[noreturn]] void EndBySignal(int signal);

// Marks the time a batch runs: a front end that notices a signal outside it ends at once, one that
// notices it inside leaves the stopping to the engine's safe points.
class BatchUnderway {
  public:
    BatchUnderway();
    ~BatchUnderway();
    BatchUnderway(const BatchUnderway&) = delete;
    BatchUnderway& operator=(const BatchUnderway&) = delete;
};

bool IsBatchUnderway();

}  // namespace platform
