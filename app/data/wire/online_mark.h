#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <exception>
#include <type_traits>
#include <utility>

namespace fw {
class ProviderContainer;
class Ref;
}  // namespace fw

namespace app::wire {

// Keeps the application's online flag current for a loader that reads the server: an
// answer sets it, a connectivity failure clears it, any other failure leaves it alone.
// The flag is a hint for the interface, so a failure to reach it (the container gone
// while the request was out) is ignored.
class OnlineMark {
 public:
  explicit OnlineMark(fw::Ref& ref);
  // For a client that lives in the container and sends outside any provider's computation.
  explicit OnlineMark(fw::ProviderContainer& container);

  void answered() const noexcept;
  // Clears the flag when `failure` is a connectivity error of the HTTP client.
  void failed(const std::exception_ptr& failure) const noexcept;

 private:
  void set(bool online) const noexcept;

  fw::ProviderContainer* container_;
  fw::LifetimeToken alive_;
};

// Awaits `task` and marks the flag by its outcome; the outcome itself passes unchanged.
template <class T>
fw::Task<T> markingOnline(OnlineMark mark, fw::Task<T> task) {
  std::exception_ptr failure;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      mark.answered();
      co_return;
    } else {
      T value = co_await std::move(task);
      mark.answered();
      co_return value;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  mark.failed(failure);
  std::rethrow_exception(failure);
}

}  // namespace app::wire
