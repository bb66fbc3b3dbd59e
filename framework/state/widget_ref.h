#pragma once

#include <functional>
#include <vector>

#include "async/broadcast.h"
#include "async/lifetime.h"
#include "state/element_base.h"
#include "state/ref.h"

namespace fw {

// The Ref of a widget, owned by the widget as a value member. A watched value's change
// schedules one call of `rebuild` on a later turn of the loop, however many changes come
// in between. Each rebuild starts a fresh set of watches (what the rebuild watches is what
// the widget depends on), and destroying the WidgetRef ends them all, so a destroyed
// widget is never rebuilt. The container must outlive the widget.
class WidgetRef final : public Ref {
 public:
  WidgetRef(ProviderContainer& container, std::function<void()> rebuild);
  ~WidgetRef() override;

  // Runs the rebuild now, for the widget's first build; a scheduled one is then skipped.
  void rebuild();
  bool rebuildScheduled() const { return scheduled_; }
  // While held (the widget is not on screen, say), a watched value's change runs no
  // rebuild: the watches stay as they are and one rebuild follows the release, on a later
  // turn, when a change came meanwhile.
  void hold(bool held);
  bool held() const { return held_; }

 protected:
  void watchElement(detail::ElementBase& element, std::function<bool()> changed) override;
  void addDisposeHook(std::function<void()> hook) override;
  void requestKeepAlive() override;

 private:
  struct Watch {
    detail::ElementBase* element = nullptr;
    bool filtered = false;
    Subscription subscription;
  };

  void scheduleRebuild();
  void runScheduledRebuild();

  std::function<void()> rebuild_;
  std::vector<Watch> watches_;
  std::vector<std::function<void()>> disposeHooks_;
  bool scheduled_ = false;
  bool held_ = false;
  bool dueOnRelease_ = false;
  LifetimeToken containerAlive_;
  Lifetime lifetime_;
};

}  // namespace fw
