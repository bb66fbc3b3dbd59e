#pragma once

#include <functional>
#include <optional>
#include <variant>

#include "async/broadcast.h"
#include "async/lifetime.h"

namespace fw {

// An object with state of its own shape that says itself when it changed, by calling
// notifyListeners(). Its provider hands out the object itself as the value.
class ChangeNotifier {
 public:
  ChangeNotifier() = default;
  virtual ~ChangeNotifier() = default;
  ChangeNotifier(const ChangeNotifier&) = delete;
  ChangeNotifier& operator=(const ChangeNotifier&) = delete;

  [[nodiscard]] Subscription subscribe(std::function<void()> listener);

  bool mounted() const { return lifetime_.has_value(); }
  LifetimeToken lifetimeToken() const { return lifetime_ ? lifetime_->token() : LifetimeToken(); }

  // Overriders call this one too.
  virtual void dispose();

 protected:
  void notifyListeners();

 private:
  Broadcast<std::monostate> changes_;
  std::optional<Lifetime> lifetime_{std::in_place};
};

}  // namespace fw
