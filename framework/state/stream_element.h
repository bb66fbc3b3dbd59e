#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "async/broadcast.h"
#include "state/async_value.h"
#include "state/element.h"
#include "state/ref.h"

namespace fw::detail {

// The element of a stream provider: loading until the stream's first event, then the
// latest event. It holds the stream, so one made by the builder alone stays open.
template <class T>
class StreamElement final : public Element<AsyncValue<T>> {
 public:
  using Build = std::function<Broadcast<T>(Ref&)>;

  StreamElement(ProviderContainer& container, ProviderKey key, Build build, Lifespan lifespan)
      : Element<AsyncValue<T>>(container, std::move(key), lifespan), build_(std::move(build)) {}
  // A fixed state in place of a stream, for overrides.
  StreamElement(ProviderContainer& container, ProviderKey key, AsyncValue<T> fixed, Lifespan lifespan)
      : Element<AsyncValue<T>>(container, std::move(key), lifespan), fixed_(std::move(fixed)) {}

 protected:
  void compute(Ref& ref, bool keepPrevious) override {
    if (fixed_) return this->setState(*fixed_);
    const auto& previous = this->current();
    auto loading = AsyncValue<T>::loading();
    this->setState(keepPrevious && previous ? loading.withPrevious(*previous) : loading);
    try {
      stream_ = build_(ref);
    } catch (...) {
      return this->setState(AsyncValue<T>::error(std::current_exception()));
    }
    subscription_ = stream_->subscribe([this](const T& event) { this->setState(AsyncValue<T>::data(event)); });
  }
  void releaseComputation() override {
    subscription_.cancel();
    stream_.reset();
  }

 private:
  Build build_;
  std::optional<AsyncValue<T>> fixed_;
  std::optional<Broadcast<T>> stream_;
  Subscription subscription_;
};

}  // namespace fw::detail
