/*
 * Computes a plain provider's value by calling its builder synchronously; an exception from the
 * builder is stored as the element's error instead of leaving compute().
 */
#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "state/element.h"
#include "state/ref.h"

namespace fw::detail {

// The element of a plain provider: the value its builder returns.
template <class T>
class ValueElement final : public Element<T> {
 public:
  using Build = std::function<T(Ref&)>;

  ValueElement(ProviderContainer& container, ProviderKey key, Build build, Lifespan lifespan)
      : Element<T>(container, std::move(key), lifespan), build_(std::move(build)) {}

 protected:
  // The flag, which a stream element uses to keep old data while loading, has no use here: there
  // is no loading state.
  void compute(Ref& ref, bool) override {
    try {
      this->setState(build_(ref));
    } catch (...) {
      this->setError(std::current_exception());
    }
  }

 private:
  Build build_;
};

}  // namespace fw::detail
