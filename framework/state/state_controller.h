#pragma once

#include <utility>

#include "state/state_notifier.h"

namespace fw {

// The notifier of a state provider: a value that anyone holding it may set.
template <class T>
class StateController final : public StateNotifier<T> {
 public:
  using StateNotifier<T>::StateNotifier;

  void set(T value) { this->setState(std::move(value)); }

  template <class F>
  void update(F&& change) {
    set(std::forward<F>(change)(this->state()));
  }
};

}  // namespace fw
