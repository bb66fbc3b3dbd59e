/*
 * Suspends a coroutine on a GLib timeout that a cancellable can cut short. Expiry and cancellation
 * both arrive at onTimeout() on the main loop, which releases the source and the handler and then
 * resumes the waiter. await_resume() tells the two apart by looking at the cancellable.
 */
#include "async/sleep.h"

#include <glib.h>

namespace fw {

namespace {

class SleepAwaiter {
 public:
  SleepAwaiter(std::chrono::milliseconds delay, Cancellable cancellable)
      : delay_(delay), cancellable_(std::move(cancellable)) {}
  SleepAwaiter(const SleepAwaiter&) = delete;
  SleepAwaiter& operator=(const SleepAwaiter&) = delete;
  // A frame destroyed while asleep ends here, so neither GLib nor the cancellable calls back into
  // a dead awaiter.
  ~SleepAwaiter() { release(); }

  bool await_ready() const { return cancellable_ && cancellable_->is_cancelled(); }

  void await_suspend(std::coroutine_handle<> h) {
    waiter_ = h;
    auto ms = delay_.count() < 0 ? 0 : delay_.count();
    source_ = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(ms), &SleepAwaiter::onTimeout, this, nullptr);
    if (cancellable_) cancelHandler_ = cancellable_->connect([this] { onCancelled(); });
  }

  void await_resume() const { throwIfCancelled(cancellable_); }

 private:
  static gboolean onTimeout(gpointer data) {
    auto* self = static_cast<SleepAwaiter*>(data);
    // The return value removes this source, so release() must not.
    self->source_ = 0;
    self->wake();
    return G_SOURCE_REMOVE;
  }

  // The cancelled signal may come from inside cancel() on any stack; wake on the loop.
  void onCancelled() {
    if (source_) g_source_remove(source_);
    // Disconnecting the handler from inside its own signal would deadlock in GIO, so that waits
    // for the idle turn.
    source_ = g_idle_add_full(G_PRIORITY_DEFAULT, &SleepAwaiter::onTimeout, this, nullptr);
  }

  void wake() {
    // Comes before the resume, which may destroy this awaiter; nothing may touch members
    // afterwards.
    release();
    if (auto w = std::exchange(waiter_, {})) w.resume();
  }

  void release() {
    if (source_) g_source_remove(source_);
    source_ = 0;
    if (cancellable_ && cancelHandler_) {
      auto id = std::exchange(cancelHandler_, 0);
      cancellable_->disconnect(id);
    }
  }

  std::chrono::milliseconds delay_;
  Cancellable cancellable_;
  std::coroutine_handle<> waiter_;
  guint source_ = 0;
  gulong cancelHandler_ = 0;
};

}  // namespace

Task<void> sleepFor(std::chrono::milliseconds delay, Cancellable cancellable) {
  co_await SleepAwaiter(delay, std::move(cancellable));
}

}  // namespace fw
