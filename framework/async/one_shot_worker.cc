/*
 * Runs a plain function on a detached thread and brings its bytes or exception back through a
 * Resolver to the coroutine awaiting on the main loop.
 */
#include "async/one_shot_worker.h"

#include <exception>
#include <thread>
#include <utility>

#include "async/callback_awaiter.h"

namespace fw {

namespace {

void startThread(ByteWork work, std::string input, Resolver<std::string> resolver) {
  try {
    std::thread([work, resolver, bytes = std::move(input)]() mutable {
      // Nothing may leave a thread's body: every outcome goes back through the resolver.
      try {
        resolver.resolve(work(std::move(bytes)));
      } catch (...) {
        resolver.reject(std::current_exception());
      }
    }).detach();
  } catch (...) {
    // The thread's lambda holds a copy of the resolver, so this one can still report a failed
    // start.
    resolver.reject(std::current_exception());
  }
}

}  // namespace

Task<std::string> runOneShot(ByteWork work, std::string input) {
  // Points into this coroutine's frame; startThread takes the bytes out during the co_await,
  // before the thread exists.
  std::string* bytes = &input;
  auto waiting =
      awaitCallback<std::string>([work, bytes](Resolver<std::string> resolver) {
        startThread(work, std::move(*bytes), std::move(resolver));
      });
  std::string output = co_await waiting;
  co_return output;
}

}  // namespace fw
