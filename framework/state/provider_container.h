#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "async/broadcast.h"
#include "async/lifetime.h"
#include "state/element_base.h"
#include "state/override.h"
#include "state/provider_key.h"
#include "state/readable.h"
#include "state/value_equality.h"

namespace fw {

// Holds the state of every provider read through it. Providers are global descriptions;
// their values live here, created on first read, shared by every reader, and disposed
// with the container in the reverse order of their creation. The composition root owns
// the one root container and passes it to the screens; it must outlive them.
//
// Work that can wait (recomputing stale providers that someone listens to, disposing
// providers nobody listens to any more) runs in one flush on a later turn of the loop.
class ProviderContainer {
 public:
  explicit ProviderContainer(std::vector<Override> overrides = {});
  ~ProviderContainer();
  ProviderContainer(const ProviderContainer&) = delete;
  ProviderContainer& operator=(const ProviderContainer&) = delete;

  // The current value, with no subscription. An auto-dispose provider read only this way
  // is disposed at the next flush.
  template <Readable R>
  typename R::Value read(const R& readable) {
    auto& element = readable.elementIn(*this);
    if (element.mayDispose()) scheduleDisposeCheck(element.key());
    return readable.valueIn(element);
  }

  // Calls `onChange(previous, next)` after every change, `previous` being the value this
  // listener saw last. With `fireImmediately`, it is first called at once with no previous
  // value. The subscription keeps the provider alive.
  template <Readable R, class F>
  [[nodiscard]] Subscription listen(const R& readable, F onChange, bool fireImmediately = false);

  // Marks a provider (or every member of a family) for recomputation from scratch: an
  // asynchronous value shows loading again. Nothing happens to a provider not created yet.
  template <class P>
  void invalidate(const P& provider) {
    if constexpr (requires { provider.origin(); }) {
      invalidateFamily(provider.origin());
    } else {
      invalidateKey(provider.key());
    }
  }

  // Recomputes at once and returns the new value; an asynchronous value keeps its previous
  // data visible while it reloads.
  template <Readable R>
  typename R::Value refresh(const R& readable) {
    auto& element = readable.elementIn(*this);
    if (element.built()) element.rebuildNow();
    return read(readable);
  }

  // Whether the provider currently has state in this container.
  template <class P>
  bool exists(const P& provider) const {
    return find(provider.key()) != nullptr;
  }

  // The element of a provider, created (not yet built) on first use.
  template <class P>
  typename P::Element& elementFor(const P& provider);

  LifetimeToken lifetimeToken() const { return lifetime_.token(); }

 private:
  friend class detail::ElementBase;

  detail::ElementBase* find(const ProviderKey& key) const;
  detail::ElementBase& adopt(std::unique_ptr<detail::ElementBase> element);
  const Override* overrideFor(const ProviderKey& key) const;
  void invalidateKey(const ProviderKey& key);
  void invalidateFamily(const void* origin);
  void scheduleRefresh(const ProviderKey& key);
  void scheduleDisposeCheck(const ProviderKey& key);
  void schedule(std::deque<ProviderKey>& queue, const ProviderKey& key);
  void flush();
  void refreshPending();
  void disposePending();
  std::uint64_t nextOrder() { return ++lastOrder_; }

  std::vector<Override> overrides_;
  std::unordered_map<ProviderKey, std::unique_ptr<detail::ElementBase>> elements_;
  std::deque<ProviderKey> refreshQueue_;
  std::deque<ProviderKey> disposeQueue_;
  std::uint64_t lastOrder_ = 0;
  bool flushPosted_ = false;
  bool disposing_ = false;
  Lifetime lifetime_;
};

template <class P>
typename P::Element& ProviderContainer::elementFor(const P& provider) {
  using Element = typename P::Element;
  if (auto* found = find(provider.key())) return static_cast<Element&>(*found);
  if (disposing_) throw std::logic_error("provider container is being disposed");
  const Override* replacement = overrideFor(provider.key());
  auto created = replacement ? replacement->create(*this, provider.key()) : provider.createElement(*this);
  return static_cast<Element&>(adopt(std::move(created)));
}

template <Readable R, class F>
Subscription ProviderContainer::listen(const R& readable, F onChange, bool fireImmediately) {
  using Value = typename R::Value;
  auto& element = readable.elementIn(*this);
  element.ensureFresh();
  std::shared_ptr<std::optional<Value>> last;
  try {
    last = std::make_shared<std::optional<Value>>(readable.valueIn(element));
  } catch (...) {
    if (element.mayDispose()) scheduleDisposeCheck(element.key());
    throw;
  }
  auto callback = std::make_shared<F>(std::move(onChange));  // one callback for both paths
  Subscription subscription = element.addListener([readable, &element, last, callback] {
    Value next = readable.valueIn(element);
    if constexpr (R::selective) {
      if (*last && sameValue(**last, next)) return;
    }
    std::optional<Value> previous = std::exchange(*last, next);
    (*callback)(previous, next);
  });
  if (fireImmediately) (*callback)(std::optional<Value>(), **last);
  return subscription;
}

}  // namespace fw
