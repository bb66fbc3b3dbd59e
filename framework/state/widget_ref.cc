/*
 * Runs a widget's rebuild callback and tracks the elements it watches. A change goes from an
 * element's listener to scheduleRebuild(), which posts a task to the main loop or, while held,
 * only notes that a rebuild is due. The task calls rebuild(), which starts an empty watch list
 * that the callback fills again.
 */
#include "state/widget_ref.h"

#include <exception>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "async/main_loop.h"
#include "log/debug_log.h"

namespace fw {

WidgetRef::WidgetRef(ProviderContainer& container, std::function<void()> rebuild)
    : Ref(container), rebuild_(std::move(rebuild)), containerAlive_(container.lifetimeToken()) {}

WidgetRef::~WidgetRef() {
  watches_.clear();
  auto hooks = std::exchange(disposeHooks_, {});
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
    try {
      (*it)();
    } catch (const std::exception& e) {
      debugLog("widget dispose hook failed: ", e.what());
    }
  }
}

void WidgetRef::rebuild() {
  // Cleared first, so that a task already posted returns without rebuilding, while a change during
  // this rebuild can still schedule the next one.
  scheduled_ = false;
  auto previous = std::exchange(watches_, {});
  try {
    rebuild_();
  } catch (...) {
    // Still listening to everything it listened to, so that a later change retries.
    std::move(previous.begin(), previous.end(), std::back_inserter(watches_));
    throw;
  }
  // `previous` goes now, after the new watches exist: a provider still watched is not
  // left without listeners in between.
}

void WidgetRef::watchElement(detail::ElementBase& element, std::function<bool()> changed) {
  const bool filtered = static_cast<bool>(changed);
  // A second plain watch of an element would add nothing; filtered ones each compare their own
  // selection, so all are kept.
  if (!filtered) {
    for (const auto& watch : watches_)
      if (watch.element == &element && !watch.filtered) return;
  }
  auto subscription = element.addListener([this, changed = std::move(changed)] {
    // The filter runs even while held and moves its last value on: a selection going 1, 2, 1
    // counts as two changes, so a rebuild follows the release.
    if (!changed || changed()) scheduleRebuild();
  });
  watches_.push_back(Watch{&element, filtered, std::move(subscription)});
}

void WidgetRef::addDisposeHook(std::function<void()> hook) { disposeHooks_.push_back(std::move(hook)); }

void WidgetRef::requestKeepAlive() {
  throw std::logic_error("keepAlive() belongs to a provider's ref, not a widget's");
}

void WidgetRef::hold(bool held) {
  if (held == held_) return;
  held_ = held;
  if (!held_ && std::exchange(dueOnRelease_, false)) scheduleRebuild();
}

void WidgetRef::scheduleRebuild() {
  if (held_) {
    dueOnRelease_ = true;
    return;
  }
  if (scheduled_) return;
  scheduled_ = true;
  postToMain([this, alive = lifetime_.token()] {
    if (alive) runScheduledRebuild();
  });
}

void WidgetRef::runScheduledRebuild() {
  if (!scheduled_ || !containerAlive_) return;
  // The hold may have begun after this task was posted; the rebuild becomes a due one, which
  // hold(false) schedules again.
  if (held_) {
    scheduled_ = false;
    dueOnRelease_ = true;
    return;
  }
  try {
    rebuild();
  } catch (const std::exception& e) {
    debugLog("widget rebuild failed: ", e.what());
  } catch (...) {
    debugLog("widget rebuild failed: ", "unknown failure");
  }
}

}  // namespace fw
