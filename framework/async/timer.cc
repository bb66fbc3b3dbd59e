/*
 * Wraps a GLib timeout in a movable handle. The handle owns a heap State whose address GLib holds,
 * and cancel() is what frees it, also for the destructor and move assignment. fire() and cancel()
 * cooperate through the alive flag, so a callback may end its own timer.
 */
#include "async/timer.h"

#include <glib.h>

#include <utility>

namespace fw {

struct Timer::State {
  std::function<void()> callback;
  bool repeat = false;
  guint source = 0;
  bool* alive = nullptr;  // set while the callback runs, so that it may destroy its own timer

  static gboolean fire(gpointer data) {
    auto* self = static_cast<State*>(data);
    bool alive = true;
    self->alive = &alive;
    // A one-shot already counts as inactive while its callback runs.
    if (!self->repeat) self->source = 0;
    auto callback = self->callback;  // the callback may replace or destroy the timer
    callback();
    // Once alive is false the State has been deleted, so self must not be read again.
    if (!alive) return G_SOURCE_REMOVE;
    self->alive = nullptr;
    return self->repeat && self->source ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
  }
};

Timer::Timer(std::chrono::milliseconds delay, std::function<void()> callback, bool repeat)
    : state_(new State{std::move(callback), repeat, 0, nullptr}) {
  // A negative delay such as -20 becomes 0 instead of wrapping to a huge unsigned one.
  auto ms = delay.count() < 0 ? 0 : delay.count();
  state_->source = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(ms), &State::fire, state_, nullptr);
}

Timer Timer::oneShot(std::chrono::milliseconds delay, std::function<void()> callback) {
  return Timer(delay, std::move(callback), false);
}

Timer Timer::periodic(std::chrono::milliseconds interval, std::function<void()> callback) {
  return Timer(interval, std::move(callback), true);
}

// Only the pointer changes hands; the State stays where GLib expects it.
Timer::Timer(Timer&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}

Timer& Timer::operator=(Timer&& other) noexcept {
  if (this != &other) {
    cancel();
    state_ = std::exchange(other.state_, nullptr);
  }
  return *this;
}

Timer::~Timer() { cancel(); }

void Timer::cancel() {
  if (!state_) return;
  // Emptying the handle first makes a second cancel() a no-op.
  State* s = std::exchange(state_, nullptr);
  if (s->alive) *s->alive = false;  // inside its own callback: GLib removes the source on return
  else if (s->source) g_source_remove(s->source);
  delete s;
}

bool Timer::active() const { return state_ && state_->source != 0; }

}  // namespace fw
