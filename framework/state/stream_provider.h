#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "async/broadcast.h"
#include "state/async_value.h"
#include "state/override.h"
#include "state/provider_base.h"
#include "state/stream_element.h"

namespace fw {

// An AsyncValue<T> holding the latest event of the stream its builder returns.
template <class T>
class StreamProvider : public ProviderBase<detail::StreamElement<T>> {
  using Base = ProviderBase<detail::StreamElement<T>>;

 public:
  using Result = Broadcast<T>;

  explicit StreamProvider(std::function<Broadcast<T>(Ref&)> build, Lifespan lifespan = Lifespan::keepAlive)
      : Base(std::move(build), lifespan) {}
  StreamProvider(detail::FamilyMember member, std::function<Broadcast<T>(Ref&)> build)
      : Base(std::move(member), std::move(build)) {}

  Override overrideWith(std::function<Broadcast<T>(Ref&)> build) const { return this->replaceWith(std::move(build)); }
  // A state fixed from the start, with no stream at all.
  Override overrideWithValue(AsyncValue<T> value) const {
    return Override(
        this->key(), false,
        [value = std::move(value), lifespan = this->lifespan()](ProviderContainer& container, const ProviderKey& key) {
          return std::make_unique<detail::StreamElement<T>>(container, key, value, lifespan);
        });
  }
};

}  // namespace fw
