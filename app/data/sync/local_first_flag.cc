#include "data/sync/local_first_flag.h"

#include <async/spawn.h>
#include <log/debug_log.h>

#include <exception>
#include <utility>

namespace app {

namespace {
constexpr const char* kLogPrefix = "local-first switch: ";
}

LocalFirstFlag::LocalFirstFlag(SessionStorage storage, bool initial)
    : fw::StateNotifier<bool>(initial), storage_(std::move(storage)) {}

std::shared_ptr<LocalFirstFlag> LocalFirstFlag::create(SessionStorage storage, std::optional<bool> initial) {
  std::shared_ptr<LocalFirstFlag> flag(new LocalFirstFlag(storage, initial.value_or(true)));
  if (!initial) fw::spawn(adoptSaved(flag, std::move(storage)), kLogPrefix);
  return flag;
}

fw::Task<void> LocalFirstFlag::adoptSaved(std::weak_ptr<LocalFirstFlag> weak, SessionStorage storage) {
  bool saved = true;
  try {
    saved = co_await storage.readLocalFirstEnabled();
  } catch (const std::exception&) {
    // Read again only because the start could not read it, which it logged: the same
    // refusal once more says nothing new, and the switch stays on.
    co_return;
  }
  auto self = weak.lock();
  if (self && self->mounted()) self->setState(saved);
}

void LocalFirstFlag::set(bool value) {
  if (mounted()) setState(value);
  fw::spawn(save(storage_, value), kLogPrefix);
}

fw::Task<void> LocalFirstFlag::save(SessionStorage storage, bool value) {
  try {
    co_await storage.saveLocalFirstEnabled(value);
  } catch (const std::exception& e) {
    // The switch keeps its new state for this run.
    fw::debugLog(kLogPrefix, std::string("the switch could not be saved: ") + e.what());
  }
}

}  // namespace app
