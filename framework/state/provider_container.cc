/*
 * Keeps provider elements in a map by key and runs their deferred work. Refresh and dispose
 * requests go into two queues of keys, and the first request posts one flush to the main loop. The
 * flush drains refreshes before dispose checks and repeats until both queues are empty, since
 * either kind of work may queue more. Queues hold keys, not pointers, so an element gone by then
 * is skipped.
 */
#include "state/provider_container.h"

#include <algorithm>
#include <exception>

#include "async/main_loop.h"
#include "log/debug_log.h"

namespace fw {

namespace {

// Two whole-family overrides clash on the same origin, two single ones on the same full key; a
// family's override and one for its member may coexist.
bool sameTarget(const Override& a, const Override& b) {
  if (a.wholeFamily() != b.wholeFamily()) return false;
  return a.wholeFamily() ? a.key().origin == b.key().origin : a.key() == b.key();
}

}  // namespace

ProviderContainer::ProviderContainer(std::vector<Override> overrides) : overrides_(std::move(overrides)) {
  for (std::size_t i = 0; i < overrides_.size(); ++i)
    for (std::size_t j = i + 1; j < overrides_.size(); ++j)
      if (sameTarget(overrides_[i], overrides_[j])) throw std::logic_error("a provider is overridden twice");
}

ProviderContainer::~ProviderContainer() {
  // Set before any hook runs: from here schedule() ignores requests and elementFor() throws
  // instead of creating an element.
  disposing_ = true;
  std::vector<detail::ElementBase*> all;
  all.reserve(elements_.size());
  for (auto& [key, element] : elements_) all.push_back(element.get());
  // Later providers may use earlier ones while they are disposed, never the reverse.
  std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->order() > b->order(); });
  for (auto* element : all) element->dispose();
  elements_.clear();
}

detail::ElementBase* ProviderContainer::find(const ProviderKey& key) const {
  auto it = elements_.find(key);
  return it == elements_.end() ? nullptr : it->second.get();
}

detail::ElementBase& ProviderContainer::adopt(std::unique_ptr<detail::ElementBase> element) {
  auto& slot = elements_[element->key()];
  slot = std::move(element);
  return *slot;
}

const Override* ProviderContainer::overrideFor(const ProviderKey& key) const {
  const Override* familyWide = nullptr;
  for (const auto& candidate : overrides_) {
    if (!candidate.matches(key)) continue;
    if (!candidate.wholeFamily()) return &candidate;  // a member's own override wins
    // Only a fallback, since the member's own override may come later in the list.
    familyWide = &candidate;
  }
  return familyWide;
}

void ProviderContainer::invalidateKey(const ProviderKey& key) {
  if (auto* element = find(key)) element->markDirty();
}

void ProviderContainer::invalidateFamily(const void* origin) {
  std::vector<detail::ElementBase*> members;
  for (auto& [key, element] : elements_)
    if (key.origin == origin) members.push_back(element.get());
  for (auto* member : members) member->markDirty();
}

void ProviderContainer::scheduleRefresh(const ProviderKey& key) { schedule(refreshQueue_, key); }

void ProviderContainer::scheduleDisposeCheck(const ProviderKey& key) { schedule(disposeQueue_, key); }

void ProviderContainer::schedule(std::deque<ProviderKey>& queue, const ProviderKey& key) {
  if (disposing_) return;
  queue.push_back(key);
  if (flushPosted_) return;
  flushPosted_ = true;
  postToMain([this, alive = lifetime_.token()] {
    if (alive) flush();
  });
}

void ProviderContainer::flush() {
  // Cleared before draining, so a key queued meanwhile posts another flush; if the loop below has
  // already handled that key, the extra flush finds nothing to do.
  flushPosted_ = false;
  while (!refreshQueue_.empty() || !disposeQueue_.empty()) {
    refreshPending();
    disposePending();
  }
}

void ProviderContainer::refreshPending() {
  while (!refreshQueue_.empty()) {
    // Taken off the queue before the refresh, so a provider that throws is logged once and the
    // keys behind it still get their turn.
    const ProviderKey key = std::move(refreshQueue_.front());
    refreshQueue_.pop_front();
    auto* element = find(key);
    if (!element) continue;
    try {
      element->ensureFresh();
    } catch (const std::exception& e) {
      debugLog("provider refresh failed: ", e.what());
    }
  }
}

void ProviderContainer::disposePending() {
  while (!disposeQueue_.empty()) {
    const ProviderKey key = std::move(disposeQueue_.front());
    disposeQueue_.pop_front();
    auto* element = find(key);
    // Asked again here because the answer may have changed since the check was queued; a key
    // queued twice finds no element the second time.
    if (!element || !element->mayDispose()) continue;
    // Still in the map while its hooks run, so that one reading it gets a clear error; by
    // key afterwards, since the hooks may have added other providers.
    element->dispose();
    elements_.erase(key);
  }
}

}  // namespace fw
