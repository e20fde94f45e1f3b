#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace parleon {

// The typing of one message as a coroutine that hands the event loop back between its steps:
// `co_yield milliseconds` waits that long (at least 1 ms) before the typing goes on, and a
// `co_yield` of another TypingSteps runs those steps, waits included, as its own. Nothing runs
// before the first Next().
class TypingSteps {
 public:
  struct promise_type {
    int wait_ms = 0;
    std::unique_ptr<TypingSteps> inner;  // the steps of a co_yield of steps, while they run

    TypingSteps get_return_object() { return TypingSteps(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(int milliseconds) noexcept {
      wait_ms = milliseconds;
      return {};
    }
    std::suspend_always yield_value(TypingSteps steps) {
      inner = std::make_unique<TypingSteps>(std::move(steps));
      return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };

  TypingSteps(TypingSteps&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  TypingSteps& operator=(TypingSteps&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~TypingSteps() {
    if (handle_) handle_.destroy();
  }

  // Runs the typing up to its next wait and returns the wait; nullopt once the typing has ended.
  std::optional<int> Next() {
    while (handle_ && !handle_.done()) {
      promise_type& promise = handle_.promise();
      if (promise.inner) {
        if (const std::optional<int> wait = promise.inner->Next()) return wait;
        promise.inner.reset();
      }
      handle_.resume();
      if (!handle_.done() && !promise.inner) return promise.wait_ms;
    }
    return std::nullopt;
  }

 private:
  using Handle = std::coroutine_handle<promise_type>;
  explicit TypingSteps(Handle handle) : handle_(handle) {}

  Handle handle_;
};

}  // namespace parleon
