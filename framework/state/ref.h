#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "async/broadcast.h"
#include "async/cancelled_error.h"
#include "state/element_base.h"
#include "state/provider_container.h"
#include "state/readable.h"
#include "state/selected.h"

namespace fw {

// What a provider's builder and a widget use to reach other providers. `watch` reads and
// subscribes: the builder is run again, or the widget rebuilt, when the value changes.
// `read` only reads. What a watch means is up to the owner (a provider's computation or a
// widget), which implements the three hooks below.
class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref() = default;

  template <Readable R>
  typename R::Value watch(const R& readable);

  // Watches only the part that `selector` picks out of the value.
  template <Readable R, class F>
  auto watch(const R& readable, F&& selector) {
    return watch(select(readable, std::forward<F>(selector)));
  }

  template <Readable R>
  typename R::Value read(const R& readable) {
    return container_->read(readable);
  }

  // `onChange(previous, next)`; see ProviderContainer::listen.
  template <Readable R, class F>
  [[nodiscard]] Subscription listen(const R& readable, F onChange, bool fireImmediately = false) {
    return container_->listen(readable, std::move(onChange), fireImmediately);
  }

  template <class P>
  void invalidate(const P& provider) {
    container_->invalidate(provider);
  }

  template <Readable R>
  typename R::Value refresh(const R& readable) {
    return container_->refresh(readable);
  }

  // Runs when the owner's state is disposed: hooks run in the reverse order of their
  // registration. This is where timers are cancelled and resources closed.
  void onDispose(std::function<void()> hook) { addDisposeHook(std::move(hook)); }

  // The cancellable that is cancelled when the owner's state is disposed, as a dispose
  // hook would: the requests that a provider's computation (or a widget) starts take it,
  // so that they end in flight when it goes. One for each computation.
  Cancellable cancellable() {
    if (!cancellable_ || cancellable_->is_cancelled()) {
      cancellable_ = Gio::Cancellable::create();
      onDispose([cancellable = cancellable_] { cancellable->cancel(); });
    }
    return cancellable_;
  }
  // `given` when there is one, else the owner's above.
  Cancellable cancellable(Cancellable given) { return given ? std::move(given) : cancellable(); }

  // Keeps an auto-dispose provider alive, until it is recomputed, after its last listener
  // goes.
  void keepAlive() { requestKeepAlive(); }

  ProviderContainer& container() const { return *container_; }

 protected:
  explicit Ref(ProviderContainer& container) : container_(&container) {}

  // `changed` (empty for a plain watch) tells, after the element changed, whether this
  // watcher must react.
  virtual void watchElement(detail::ElementBase& element, std::function<bool()> changed) = 0;
  virtual void addDisposeHook(std::function<void()> hook) = 0;
  virtual void requestKeepAlive() = 0;

 private:
  ProviderContainer* container_;
  Cancellable cancellable_;
};

template <Readable R>
typename R::Value Ref::watch(const R& readable) {
  using Value = typename R::Value;
  auto& element = readable.elementIn(*container_);
  // Built before subscribing, so that the first build is not taken for a change.
  element.ensureFresh();
  if constexpr (!R::selective) {
    watchElement(element, {});
    return readable.valueIn(element);
  } else {
    auto last = std::make_shared<std::optional<Value>>();
    watchElement(element, [readable, &element, last] { return detail::selectionChanged(readable, element, *last); });
    *last = readable.valueIn(element);
    return **last;
  }
}

}  // namespace fw
