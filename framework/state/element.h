#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "state/element_base.h"
#include "state/value_equality.h"

namespace fw::detail {

// An element with a value of type T, or the failure of the builder that should have made
// one. Listeners are told only when the value changes (see sameValue).
template <class T>
class Element : public ElementBase {
 public:
  using Value = T;
  using ElementBase::ElementBase;

  // Valid until the next change; rethrows the builder's failure.
  const T& value() {
    ensureFresh();
    if (error_) std::rethrow_exception(error_);
    if (!state_) throw std::logic_error("provider has no value");
    return *state_;
  }

 protected:
  const std::optional<T>& current() const { return state_; }

  void setState(T next) {
    if (state_ && !error_ && sameValue(*state_, next)) return;
    forceState(std::move(next));
  }
  // For a change that == cannot see: the same notifier, told that its insides changed.
  void forceState(T next) {
    state_ = std::move(next);
    error_ = nullptr;
    notifyListeners();
  }
  void setError(std::exception_ptr error) {
    error_ = std::move(error);
    notifyListeners();
  }

 private:
  std::optional<T> state_;
  std::exception_ptr error_;
};

}  // namespace fw::detail
