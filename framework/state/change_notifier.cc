/*
 * Sends payload-free change signals to subscribers through a broadcast until disposal ends the
 * lifetime; notifying after that throws.
 */
#include "state/change_notifier.h"

#include <stdexcept>
#include <utility>

namespace fw {

Subscription ChangeNotifier::subscribe(std::function<void()> listener) {
  return changes_.subscribe([listener = std::move(listener)](const std::monostate&) { listener(); });
}

void ChangeNotifier::dispose() {
  // mounted() is false from here on, so notifyListeners() throws.
  lifetime_.reset();
  changes_ = Broadcast<std::monostate>();
}

void ChangeNotifier::notifyListeners() {
  if (!mounted()) throw std::logic_error("change notifier notified after it was disposed");
  changes_.emit(std::monostate{});
}

}  // namespace fw
