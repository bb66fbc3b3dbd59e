#include "data/sync/local_first_flag.h"

#include <async/spawn.h>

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
  } catch (const std::exception&) {
    // The switch keeps its new state for this run.
  }
}

}  // namespace app
