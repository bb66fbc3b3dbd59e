#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "async/task.h"
#include "state/async_value.h"
#include "state/future_element.h"
#include "state/override.h"
#include "state/provider_base.h"

namespace fw {

// An AsyncValue<T> fed by the task its builder returns. The builder's Ref and arguments
// outlive the task: the task is destroyed before its computation ends.
template <class T>
class FutureProvider : public ProviderBase<detail::FutureElement<T>> {
  using Base = ProviderBase<detail::FutureElement<T>>;

 public:
  using Result = Task<T>;

  explicit FutureProvider(std::function<Task<T>(Ref&)> build, Lifespan lifespan = Lifespan::keepAlive)
      : Base(std::move(build), lifespan) {}
  FutureProvider(detail::FamilyMember member, std::function<Task<T>(Ref&)> build)
      : Base(std::move(member), std::move(build)) {}

  Override overrideWith(std::function<Task<T>(Ref&)> build) const { return this->replaceWith(std::move(build)); }
  // A state fixed from the start (data, loading or an error), with no task at all.
  Override overrideWithValue(AsyncValue<T> value) const {
    return Override(
        this->key(), false,
        [value = std::move(value), lifespan = this->lifespan()](ProviderContainer& container, const ProviderKey& key) {
          return std::make_unique<detail::FutureElement<T>>(container, key, value, lifespan);
        });
  }
};

}  // namespace fw
