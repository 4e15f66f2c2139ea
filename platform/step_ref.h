// SPDX-License-Identifier: MIT
#pragma once
// A step handed to a call that runs it before it returns, by reference: unlike std::function, it
// never copies the callable (a lambda that captures more than a pointer or two would go to the
// heap there, once for every step of every file).
#include <memory>
#include <type_traits>

namespace platform {

class StepRef {
  public:
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, StepRef>>>
    StepRef(F&& step)  // implicit, as std::function is: any callable converts
        : step_(const_cast<void*>(static_cast<const void*>(std::addressof(step)))),
          run_([](void* s) { (*static_cast<std::remove_reference_t<F>*>(s))(); }) {}

    void operator()() const { run_(step_); }

  private:
    void* step_;  // the caller's callable, alive until the call that takes this returns
    void (*run_)(void*);
};

}  // namespace platform
