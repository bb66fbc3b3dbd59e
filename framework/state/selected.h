#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "state/readable.h"

namespace fw {

// A part of another readable's value. Watching it reacts only when that part changes
// (compared by ==), however often the whole value changes.
template <class R, class F>
class Selected {
 public:
  using Element =
      std::remove_reference_t<decltype(std::declval<const R&>().elementIn(std::declval<ProviderContainer&>()))>;
  using Value = std::decay_t<std::invoke_result_t<const F&, const typename R::Value&>>;
  static constexpr bool selective = true;

  Selected(R source, F selector) : source_(std::move(source)), selector_(std::move(selector)) {}

  Element& elementIn(ProviderContainer& container) const { return source_.elementIn(container); }
  Value valueIn(Element& element) const { return std::invoke(selector_, source_.valueIn(element)); }

 private:
  R source_;
  F selector_;
};

template <Readable R, class F>
Selected<R, std::decay_t<F>> select(R source, F&& selector) {
  return Selected<R, std::decay_t<F>>(std::move(source), std::forward<F>(selector));
}

}  // namespace fw
