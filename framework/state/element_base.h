#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "async/broadcast.h"
#include "async/lifetime.h"
#include "state/lifespan.h"
#include "state/provider_key.h"

namespace fw {

class ProviderContainer;
class Ref;

namespace detail {

class ElementRef;

// One provider's life inside one container, apart from its value type: when it is built
// and rebuilt, who listens to it, what it depends on, and how it is disposed.
//
// Freshness is pulled, not pushed. A change marks the direct dependents dirty and their
// own dependents stale (something below them may have changed); nothing is recomputed
// until it is read, or until the container's next flush for elements that someone
// outside the graph listens to. A dependent whose inputs turn out unchanged is never
// recomputed, and a diamond of dependencies computes each element once.
class ElementBase {
 public:
  ElementBase(ProviderContainer& container, ProviderKey key, Lifespan lifespan);
  virtual ~ElementBase();
  ElementBase(const ElementBase&) = delete;
  ElementBase& operator=(const ElementBase&) = delete;

  const ProviderKey& key() const { return key_; }
  bool built() const { return built_; }
  std::uint64_t order() const { return order_; }

  // Builds on first use and recomputes when a dependency changed. Builder failures are
  // kept as the element's state; this throws only for a provider that depends on itself
  // or one read after its disposal.
  void ensureFresh();
  // Recomputes at once, keeping previous data visible where the kind has data.
  void rebuildNow();
  // The next read recomputes from scratch.
  void markDirty();

  // `onChange` runs after every change of the value. `dependent` is the element whose
  // computation this listener belongs to, if any.
  [[nodiscard]] Subscription addListener(std::function<void()> onChange, ElementBase* dependent = nullptr);
  bool hasListeners() const { return !listeners_->entries.empty(); }
  bool mayDispose() const;
  void dispose();

  // Called through the running computation's Ref.
  void addDependency(ElementBase& target, std::function<bool()> changed);
  void addDisposeHook(std::function<void()> hook);
  void keepAlive() { keepAlive_ = true; }

 protected:
  virtual void compute(Ref& ref, bool keepPrevious) = 0;
  // Ends what the previous computation started: its task, stream or notifier.
  virtual void releaseComputation() {}
  void notifyListeners();
  std::uint64_t generation() const { return generation_; }
  bool dirty() const { return dirty_; }
  LifetimeToken lifetimeToken() const { return lifetime_.token(); }

 private:
  struct Listener {
    std::function<void()> onChange;
    ElementBase* dependent = nullptr;
    bool live = true;
  };
  struct Listeners {
    ElementBase* owner = nullptr;  // cleared when the element goes
    std::list<std::shared_ptr<Listener>> entries;
  };
  struct Dependency {
    ElementBase* target = nullptr;
    bool filtered = false;
    Subscription subscription;
  };

  void build(bool keepPrevious);
  void endComputation();
  void markStale();
  void propagateStale();
  void scheduleIfListened();
  void listenerRemoved();

  ProviderContainer* container_;
  ProviderKey key_;
  bool autoDispose_;
  std::shared_ptr<Listeners> listeners_;
  std::vector<Dependency> dependencies_;  // of the current computation only
  std::vector<std::function<void()>> disposeHooks_;
  std::unique_ptr<ElementRef> ref_;
  std::uint64_t generation_ = 0;
  std::uint64_t order_ = 0;
  bool built_ = false;
  bool building_ = false;
  bool dirty_ = false;
  bool stale_ = false;
  bool pendingNotify_ = false;
  bool keepAlive_ = false;
  bool disposed_ = false;
  Lifetime lifetime_;
};

}  // namespace detail
}  // namespace fw
