// SPDX-License-Identifier: MIT
#include "platform/interrupts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace interrupt_record {
std::atomic<unsigned> word{0};
}  // namespace interrupt_record

namespace {

static_assert(std::atomic<unsigned>::is_always_lock_free,
              "the record is written by a signal handler");

std::atomic<int> wakeWriter{-1};
std::atomic<int> wakeReader{-1};
std::atomic<int> batches{0};

void KeepFirstSignal(int signal) {
    unsigned seen = interrupt_record::word.load(std::memory_order_relaxed);
    while ((seen & interrupt_record::kSignalMask) == 0 &&
           !interrupt_record::word.compare_exchange_weak(
               seen, seen | (static_cast<unsigned>(signal) & interrupt_record::kSignalMask),
               std::memory_order_relaxed)) {
    }
}

extern "C" void OnInterrupt(int signal) {
    const int savedErrno = errno;
    KeepFirstSignal(signal);
    const int writer = wakeWriter.load(std::memory_order_relaxed);
    if (writer >= 0) {
        const char byte = static_cast<char>(signal);
        // A full pipe already wakes its reader; the byte may be dropped.
        (void)!::write(writer, &byte, 1);
    }
    errno = savedErrno;
}

// How many lease breaks were signalled. The signal does not say whose lease it was (naming the
// descriptor would take a call per lease, F_SETSIG), so a descriptor asks the kernel about its
// own lease, and only after a break came that it has not asked about yet.
std::atomic<std::uint64_t> leaseBreaks{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free,
              "the breaks are counted by a signal handler");
// Per descriptor below kRecordedDescriptors: 0 when no write lease is noted for it, kFoundBroken
// once its lease was found broken (it stays so), else 1 + the count of breaks when its lease was
// found whole last (taken, or asked about).
constexpr int kRecordedDescriptors = 4096;
constexpr std::uint64_t kFoundBroken = UINT64_MAX;
std::atomic<std::uint64_t> leaseWholeAt[kRecordedDescriptors];

bool Recorded(int fd) {
    return fd >= 0 && fd < kRecordedDescriptors;
}

extern "C" void OnLeaseBreak(int /*signal*/, siginfo_t* /*info*/, void* /*context*/) {
    leaseBreaks.fetch_add(1, std::memory_order_relaxed);
    interrupt_record::word.fetch_or(interrupt_record::kLeaseBroken, std::memory_order_relaxed);
}

void Install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    (void)::sigaction(signal, &action, nullptr);
}

}  // namespace

void RecordInterrupts() {
    Install(SIGINT, OnInterrupt);
    Install(SIGTERM, OnInterrupt);
    Install(SIGHUP, OnInterrupt);
}

void RecordBrokenPipe() {
    Install(SIGPIPE, OnInterrupt);
}

void RecordLeaseBreaks() {
    struct sigaction action {};
    action.sa_sigaction = OnLeaseBreak;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    (void)::sigaction(SIGIO, &action, nullptr);
}

int InterruptWakeDescriptor() {
    if (wakeReader.load() >= 0) return wakeReader.load();
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    wakeReader.store(ends[0]);
    wakeWriter.store(ends[1]);
    return ends[0];
}

void RecordInterrupt(int signal) {
    KeepFirstSignal(signal);
}

void ForgetLeaseBreak() {
    interrupt_record::word.fetch_and(~interrupt_record::kLeaseBroken, std::memory_order_relaxed);
}

// A lease whose break is pending reads as the type it is to be left with (F_RDLCK or F_UNLCK),
// and as F_UNLCK once the kernel has taken it away: anything but F_WRLCK is a break.
bool LeaseBrokenOn(int fd) {
    if (!Recorded(fd)) return LeaseBroken();
    const std::uint64_t wholeAt = leaseWholeAt[fd].load(std::memory_order_relaxed);
    if (wholeAt == kFoundBroken) return true;
    if (wholeAt == 0) return false;
    // Read before the question, so that a break signalled while it is asked is asked about again.
    const std::uint64_t breaks = leaseBreaks.load(std::memory_order_relaxed);
    if (wholeAt == breaks + 1) return false;
    if (::fcntl(fd, F_GETLEASE) == F_WRLCK) {
        leaseWholeAt[fd].store(breaks + 1, std::memory_order_relaxed);
        return false;
    }
    leaseWholeAt[fd].store(kFoundBroken, std::memory_order_relaxed);
    return true;
}

void ForgetLeaseBreakOn(int fd) {
    if (!Recorded(fd)) return;
    leaseWholeAt[fd].store(0, std::memory_order_relaxed);
}

std::uint64_t LeaseBreakCount() {
    return leaseBreaks.load(std::memory_order_relaxed);
}

void NoteWriteLeaseTaken(int fd, std::uint64_t breaksBefore) {
    if (!Recorded(fd)) return;
    leaseWholeAt[fd].store(breaksBefore + 1, std::memory_order_relaxed);
}

void ForgetInterrupts() {
    interrupt_record::word.store(0, std::memory_order_relaxed);
    for (std::atomic<std::uint64_t>& at : leaseWholeAt) at.store(0, std::memory_order_relaxed);
}

void EndBySignal(int signal) {
    (void)std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    (void)::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    (void)std::raise(signal);
    // A signal whose default action does not end the process (none of those recorded) or one
    // that stays blocked by the caller's own mask still ends it with the shell's status.
    std::_Exit(128 + signal);
}

BatchUnderway::BatchUnderway() {
    batches.fetch_add(1);
}

BatchUnderway::~BatchUnderway() {
    batches.fetch_sub(1);
}

bool IsBatchUnderway() {
    return batches.load() > 0;
}

}  // namespace platform
