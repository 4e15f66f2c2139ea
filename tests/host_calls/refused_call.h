// SPDX-License-Identifier: MIT
#pragma once
// A call of the program that the host refuses, seen through the link-time wrappers: while a
// RefusedCall lives, every call it names fails with its error and never reaches the host.
//
//   "fchown group"            fchown that sets the group alone
//   "fchown owner"            fchown that sets the owner alone
//   "fsetxattr <name>"        fsetxattr of an attribute whose name begins with <name>
//   "fsync directory"         fsync of a directory
#include <string>

namespace host_calls {

class RefusedCall {
  public:
    RefusedCall(std::string call, int err);
    ~RefusedCall();
    RefusedCall(const RefusedCall&) = delete;
    RefusedCall& operator=(const RefusedCall&) = delete;

    // How many calls were refused.
    int Count() const;
};

// For the wrappers: true (errno set) when `call` is refused now.
bool Refuses(const std::string& call);

}  // namespace host_calls
