#include "state/element_base.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "log/debug_log.h"
#include "state/element_ref.h"
#include "state/provider_container.h"

namespace fw::detail {

namespace {

// A failing hook or listener must not stop the others, nor reach the code that merely
// changed a value; it is logged instead.
template <class F>
void runGuarded(const char* prefix, const F& function) {
  try {
    function();
  } catch (const std::exception& e) {
    debugLog(prefix, e.what());
  } catch (...) {
    debugLog(prefix, "unknown failure");
  }
}

}  // namespace

ElementBase::ElementBase(ProviderContainer& container, ProviderKey key, Lifespan lifespan)
    : container_(&container),
      key_(std::move(key)),
      autoDispose_(lifespan == Lifespan::autoDispose),
      listeners_(std::make_shared<Listeners>()),
      ref_(std::make_unique<ElementRef>(container, *this)) {
  listeners_->owner = this;
}

ElementBase::~ElementBase() {
  listeners_->owner = nullptr;
  for (auto& entry : listeners_->entries) entry->live = false;
}

void ElementBase::ensureFresh() {
  if (disposed_) throw std::logic_error("provider read after it was disposed");
  if (building_) throw std::logic_error("a provider depends on itself");
  if (!built_) return build(false);
  if (stale_) {
    stale_ = false;
    for (std::size_t i = 0; i < dependencies_.size() && !dirty_; ++i) dependencies_[i].target->ensureFresh();
  }
  if (dirty_) build(false);
}

void ElementBase::rebuildNow() {
  if (disposed_) throw std::logic_error("provider refreshed after it was disposed");
  if (building_) throw std::logic_error("a provider depends on itself");
  build(true);
}

void ElementBase::build(bool keepPrevious) {
  dirty_ = false;
  stale_ = false;
  if (built_) endComputation();
  // The old dependencies stay subscribed until the new computation has subscribed again,
  // so that a provider still in use is not disposed in between.
  std::vector<Dependency> previous = std::exchange(dependencies_, {});
  ++generation_;
  keepAlive_ = false;
  building_ = true;
  try {
    compute(*ref_, keepPrevious);
  } catch (...) {
    building_ = false;
    throw;
  }
  building_ = false;
  if (!built_) {
    built_ = true;
    order_ = container_->nextOrder();
  }
  previous.clear();
  if (std::exchange(pendingNotify_, false)) notifyListeners();
}

void ElementBase::endComputation() {
  auto hooks = std::exchange(disposeHooks_, {});
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) runGuarded("provider dispose hook failed: ", *it);
  releaseComputation();
}

void ElementBase::markDirty() {
  if (!built_ || dirty_ || disposed_) return;
  dirty_ = true;
  propagateStale();
  scheduleIfListened();
}

void ElementBase::markStale() {
  if (!built_ || dirty_ || stale_ || disposed_) return;
  stale_ = true;
  propagateStale();
  scheduleIfListened();
}

void ElementBase::propagateStale() {
  const auto entries = listeners_->entries;
  for (const auto& entry : entries)
    if (entry->live && entry->dependent) entry->dependent->markStale();
}

// Dependents pull on their own; only a listener outside the graph (a widget, a listen)
// needs the container to recompute this element for it.
void ElementBase::scheduleIfListened() {
  for (const auto& entry : listeners_->entries) {
    if (entry->live && !entry->dependent) {
      container_->scheduleRefresh(key_);
      return;
    }
  }
}

void ElementBase::notifyListeners() {
  if (building_) {
    pendingNotify_ = true;  // listeners see the value once the computation is complete
    return;
  }
  const auto entries = listeners_->entries;
  for (const auto& entry : entries)
    if (entry->live) runGuarded("provider listener failed: ", entry->onChange);
}

Subscription ElementBase::addListener(std::function<void()> onChange, ElementBase* dependent) {
  auto entry = std::make_shared<Listener>(Listener{std::move(onChange), dependent, true});
  listeners_->entries.push_back(entry);
  std::weak_ptr<Listeners> weak = listeners_;
  return Subscription([weak, entry] {
    entry->live = false;
    auto listeners = weak.lock();
    if (!listeners) return;
    listeners->entries.remove(entry);
    if (listeners->owner) listeners->owner->listenerRemoved();
  });
}

void ElementBase::listenerRemoved() {
  if (mayDispose()) container_->scheduleDisposeCheck(key_);
}

bool ElementBase::mayDispose() const {
  return autoDispose_ && !keepAlive_ && !building_ && !disposed_ && listeners_->entries.empty();
}

void ElementBase::dispose() {
  if (disposed_) return;
  disposed_ = true;  // a hook that reads this provider gets an error, not a rebuild
  if (built_) endComputation();
  dependencies_.clear();
  listeners_->owner = nullptr;
  for (auto& entry : listeners_->entries) entry->live = false;
  listeners_->entries.clear();
}

void ElementBase::addDependency(ElementBase& target, std::function<bool()> changed) {
  const bool filtered = static_cast<bool>(changed);
  if (!filtered) {
    for (const auto& dependency : dependencies_)
      if (dependency.target == &target && !dependency.filtered) return;
  }
  const std::uint64_t generation = generation_;
  auto subscription = target.addListener(
      [this, generation, changed = std::move(changed)] {
        if (generation != generation_) return;  // a listener of an earlier computation
        if (changed && !changed()) return;
        markDirty();
      },
      this);
  dependencies_.push_back(Dependency{&target, filtered, std::move(subscription)});
}

void ElementBase::addDisposeHook(std::function<void()> hook) { disposeHooks_.push_back(std::move(hook)); }

}  // namespace fw::detail
