#pragma once

#include <memory>

namespace fw {

// A weak view of an object's life: a coroutine started by a widget takes a token and
// tests it after every co_await before touching the widget.
class LifetimeToken {
 public:
  LifetimeToken() = default;
  explicit LifetimeToken(std::weak_ptr<const bool> alive) : alive_(std::move(alive)) {}
  explicit operator bool() const { return !alive_.expired(); }

 private:
  std::weak_ptr<const bool> alive_;
};

// Owned by the object whose life the tokens follow (a value member, destroyed with it).
class Lifetime {
 public:
  Lifetime() : alive_(std::make_shared<const bool>(true)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  LifetimeToken token() const { return LifetimeToken(alive_); }

 private:
  std::shared_ptr<const bool> alive_;
};

}  // namespace fw
