#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "async/broadcast.h"
#include "state/element.h"
#include "state/ref.h"
#include "state/state_notifier.h"

namespace fw::detail {

// The element of a state notifier provider: it owns the notifier its builder makes and
// mirrors the notifier's value. A new computation disposes the old notifier first.
template <class N, class T>
class NotifierElement final : public Element<T> {
  static_assert(std::is_base_of_v<StateNotifier<T>, N>, "the notifier must be a StateNotifier<T>");

 public:
  using Build = std::function<std::shared_ptr<N>(Ref&)>;

  NotifierElement(ProviderContainer& container, ProviderKey key, Build build, Lifespan lifespan)
      : Element<T>(container, std::move(key), lifespan), build_(std::move(build)) {}
  ~NotifierElement() override { release(); }

  const std::shared_ptr<N>& notifier() {
    this->value();  // builds it, or rethrows why it could not be built
    return notifier_;
  }

 protected:
  void compute(Ref& ref, bool) override {
    try {
      notifier_ = build_(ref);
      if (!notifier_) throw std::logic_error("a notifier provider built no notifier");
    } catch (...) {
      this->setError(std::current_exception());
      return;
    }
    subscription_ = notifier_->subscribe([this](const T& next) { this->setState(next); });
    // Always told: even with an equal value, the notifier itself is a new one.
    this->forceState(notifier_->state());
  }
  void releaseComputation() override { release(); }

 private:
  void release() {
    subscription_.cancel();
    if (notifier_ && notifier_->mounted()) notifier_->dispose();
    notifier_.reset();
  }

  Build build_;
  std::shared_ptr<N> notifier_;
  Subscription subscription_;
};

}  // namespace fw::detail
