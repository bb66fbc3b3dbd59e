#pragma once

#include <concepts>
#include <exception>
#include <optional>
#include <utility>

#include "state/value_equality.h"

namespace fw {

class ProviderContainer;

// Anything a Ref can watch, read or listen to: a provider, a provider's notifier, or a
// selected part of either. It finds its element in a container and reads its value from
// it. A selective readable is only "changed" when its value differs by ==.
template <class R>
concept Readable = requires(const R& readable, ProviderContainer& container) {
  typename R::Value;
  requires std::same_as<decltype(R::selective), const bool>;
  { readable.valueIn(readable.elementIn(container)) } -> std::convertible_to<typename R::Value>;
};

namespace detail {

// Re-reads a selective readable after its element changed; true when the reader must
// react. A value that cannot be read counts as a change, so that the reader sees the error.
template <class R, class E>
bool selectionChanged(const R& readable, E& element, std::optional<typename R::Value>& last) {
  try {
    auto next = readable.valueIn(element);
    if (last && sameValue(*last, next)) return false;
    last = std::move(next);
  } catch (...) {
    last.reset();
  }
  return true;
}

}  // namespace detail
}  // namespace fw
