// SPDX-License-Identifier: MIT
#pragma once
// Failures of platform operations and the program's one pending error.
//
// A platform operation that fails throws PlatformError: a number and a Japanese description, as
// the original platform reported its run-time errors. Procedures that run under the
// continue-on-error convention wrap each step with ContinueOnError(), which records the failure
// as the pending error and lets the next step run. The pending error is a single object owned by
// the application; a report shows its description and clears it.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/step_ref.h"

namespace platform {

// Error numbers, as the original platform numbered its run-time errors.
enum class ErrorNumber : int32_t {
    UserInterrupt = 18,  // a signal stopped the batch (Ctrl-C, a logout, a closed report)
    Overflow = 6,
    OutOfMemory = 7,
    BadFileName = 52,
    FileNotFound = 53,
    FileAlreadyOpen = 55,
    DeviceIo = 57,
    FileExists = 58,
    DiskFull = 61,
    InputPastEnd = 62,
    TooManyFiles = 67,
    PermissionDenied = 70,
    DiskNotReady = 71,
    PathFileAccess = 75,
    PathNotFound = 76,
    Unexpected = 51,
    NameTooLong = 32756,  // the file-open dialog's selection does not fit its buffer
    Cancel = 32755,       // the file-open dialog was cancelled
};

// The Japanese description of an error number ("ファイルが見つかりません。" for 53, ...).
std::u16string DescriptionOf(ErrorNumber number);

class PlatformError : public std::exception {
  public:
    // `detail` (usually the path concerned) is added on a line of its own after the description.
    explicit PlatformError(ErrorNumber number, const std::u16string& detail = {});
    PlatformError(ErrorNumber number, std::u16string description, const std::u16string& detail);

    ErrorNumber number() const { return number_; }
    const std::u16string& description() const { return description_; }
    const char* what() const noexcept override { return "platform error"; }

  private:
    ErrorNumber number_;
    std::u16string description_;
};

// Maps an errno value of the host to the error the original platform would have reported.
PlatformError FromErrno(int err, const std::u16string& detail = {});

// The one pending error, and beside it every failure since the last Clear(): a new failure
// replaces the pending one, as the original platform kept only the last, but none is forgotten,
// so that a report can tell the user of each.
class PendingError {
  public:
    bool IsPending() const { return pending_; }
    ErrorNumber Number() const { return number_; }
    const std::u16string& Description() const { return description_; }
    // The descriptions of all failures since the last Clear(), oldest first; the last is the
    // pending one.
    const std::vector<std::u16string>& All() const { return all_; }
    // The number of each failure of All(), in the same order.
    const std::vector<ErrorNumber>& AllNumbers() const { return allNumbers_; }

    void Set(const PlatformError& error);
    void Clear();

  private:
    bool pending_ = false;
    ErrorNumber number_ = ErrorNumber::Unexpected;
    std::u16string description_;
    std::vector<std::u16string> all_;
    std::vector<ErrorNumber> allNumbers_;
};

// Runs one step under continue-on-error: a PlatformError thrown by the step becomes the pending
// error and false is returned; anything else propagates. True when the step completed.
bool ContinueOnError(PendingError& pending, StepRef step);

}  // namespace platform
