/*
 * Runs the builder, publishes the resulting pointer as the element's value and publishes it again
 * on each signal from the notifier. The base calls releaseComputation() before a rebuild and on
 * disposal, so the old notifier is disposed before its successor is built.
 */
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "async/broadcast.h"
#include "state/change_notifier.h"
#include "state/element.h"
#include "state/ref.h"

namespace fw::detail {

// The element of a change notifier provider: its value is the notifier itself, and every
// notifyListeners() counts as a change.
template <class N>
class ChangeNotifierElement final : public Element<std::shared_ptr<N>> {
  static_assert(std::is_base_of_v<ChangeNotifier, N>, "the notifier must be a ChangeNotifier");

 public:
  using Build = std::function<std::shared_ptr<N>(Ref&)>;

  ChangeNotifierElement(ProviderContainer& container, ProviderKey key, Build build, Lifespan lifespan)
      : Element<std::shared_ptr<N>>(container, std::move(key), lifespan), build_(std::move(build)) {}
  // Calls release() directly, since a base destructor could no longer reach this class's override.
  ~ChangeNotifierElement() override { release(); }

  const std::shared_ptr<N>& notifier() { return this->value(); }

 protected:
  void compute(Ref& ref, bool) override {
    std::shared_ptr<N> built;
    try {
      built = build_(ref);
      if (!built) throw std::logic_error("a change notifier provider built no notifier");
    } catch (...) {
      // Kept as state: value() rethrows it until a later build succeeds.
      this->setError(std::current_exception());
      return;
    }
    notifier_ = built;
    // The pointer is the same on every signal, so an equality check would see no change;
    // forceState skips that check.
    subscription_ = built->subscribe([this] { this->forceState(notifier_); });
    this->forceState(std::move(built));
  }
  void releaseComputation() override { release(); }

 private:
  void release() {
    subscription_.cancel();
    // The pointer is shared, so another holder may already have disposed it.
    if (notifier_ && notifier_->mounted()) notifier_->dispose();
    notifier_.reset();
  }

  Build build_;
  std::shared_ptr<N> notifier_;
  Subscription subscription_;
};

}  // namespace fw::detail
