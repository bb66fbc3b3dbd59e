#pragma once

#include <giomm/cancellable.h>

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

}  // namespace fw
