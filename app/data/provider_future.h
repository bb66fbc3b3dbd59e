#pragma once

#include <async/cancelled_error.h>
#include <async/completer.h>
#include <async/task.h>
#include <state/async_value.h>
#include <state/provider_container.h>

#include <optional>

namespace app {

namespace detail {
template <class V>
struct AsyncValueData;
template <class D>
struct AsyncValueData<fw::AsyncValue<D>> {
  using Type = D;
};
}  // namespace detail

// Waits until an asynchronous provider has settled and gives its data, or rethrows its
// error. A value that is loading (also while it refreshes with old data) is waited for.
// The provider is listened to, and so kept alive, for as long as the wait lasts. The wait
// ends with fw::CancelledError when `cancellable` is cancelled or, without one, when the
// container goes.
template <class P>
fw::Task<typename detail::AsyncValueData<typename P::Value>::Type> awaitSettled(fw::ProviderContainer& container,
                                                                                P provider,
                                                                                fw::Cancellable cancellable = {}) {
  using Data = typename detail::AsyncValueData<typename P::Value>::Type;
  using Value = fw::AsyncValue<Data>;
  fw::Completer<Data> settled;
  auto subscription = container.listen(
      provider,
      [settled](const std::optional<Value>&, const Value& next) mutable {
        if (next.isLoading() || settled.isCompleted()) return;
        if (next.hasError())
          settled.fail(next.exception());
        else
          settled.complete(*next.valueOrNull());
      },
      true);
  if (!cancellable) cancellable = container.lifetimeToken().cancellable();
  co_return co_await settled.wait(std::move(cancellable));
}

}  // namespace app
