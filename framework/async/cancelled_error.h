#pragma once

#include <giomm/cancellable.h>

#include <exception>
#include <stdexcept>

namespace fw {

// Thrown at the suspension point of a task whose cancellable was cancelled.
class CancelledError : public std::runtime_error {
 public:
  CancelledError() : std::runtime_error("cancelled") {}
};

using Cancellable = Glib::RefPtr<Gio::Cancellable>;

inline void throwIfCancelled(const Cancellable& cancellable) {
  if (cancellable && cancellable->is_cancelled()) throw CancelledError();
}

// Whether a failure is a cancellation, which is no fault: nothing to show, nothing to log.
inline bool isCancellation(const std::exception_ptr& failure) {
  if (!failure) return false;
  try {
    std::rethrow_exception(failure);
  } catch (const CancelledError&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace fw
