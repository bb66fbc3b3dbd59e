#pragma once

#include <type_traits>
#include <utility>

#include "state/readable.h"

namespace fw {

// The notifier behind a notifier provider, for calling its methods. Watching it reacts only
// when the provider builds a new notifier, not when the notifier's value changes.
template <class P>
class NotifierOf {
 public:
  using Element = typename P::Element;
  using Value = std::decay_t<decltype(std::declval<Element&>().notifier())>;
  static constexpr bool selective = true;

  explicit NotifierOf(P provider) : provider_(std::move(provider)) {}

  Element& elementIn(ProviderContainer& container) const { return provider_.elementIn(container); }
  Value valueIn(Element& element) const { return element.notifier(); }
  const ProviderKey& key() const { return provider_.key(); }

 private:
  P provider_;
};

}  // namespace fw
