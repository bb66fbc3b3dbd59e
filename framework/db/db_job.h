#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "async/callback_awaiter.h"
#include "async/main_loop.h"
#include "db/connection.h"

namespace fw {

// One unit of work queued on a database's worker. It runs there with the connection (or
// fails with the opening's error) and delivers its outcome on the main loop.
class DbJob {
 public:
  virtual ~DbJob() = default;
  virtual void run(Connection& connection) = 0;
  virtual void fail(std::exception_ptr error) = 0;
};

namespace detail {

// Runs a function with the connection and settles the awaiting task with its result.
// The settling is itself posted to the main loop: the resolver's state belongs to the
// main thread, which may still be inside the awaiter's suspension when the worker ends.
template <class R, class F>
class DbCallJob final : public DbJob {
 public:
  DbCallJob(F fn, Resolver<R> resolver) : fn_(std::move(fn)), resolver_(std::move(resolver)) {}

  void run(Connection& connection) override {
    try {
      if constexpr (std::is_void_v<R>) {
        fn_(connection);
        postToMain([resolver = resolver_] { resolver.resolve(); });
      } else {
        // Shared, so that a move-only result fits in the copyable posted function.
        auto box = std::make_shared<std::optional<R>>(fn_(connection));
        postToMain([resolver = resolver_, box] { resolver.resolve(std::move(**box)); });
      }
    } catch (...) {
      fail(std::current_exception());
    }
  }

  void fail(std::exception_ptr error) override {
    postToMain([resolver = resolver_, error] { resolver.reject(error); });
  }

 private:
  F fn_;
  Resolver<R> resolver_;
};

}  // namespace detail

}  // namespace fw
