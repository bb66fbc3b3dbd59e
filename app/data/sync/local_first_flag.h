#pragma once

#include <state/state_notifier.h>

#include <memory>
#include <optional>

#include "base/session/session_storage.h"

namespace app {

// The local-first switch: on, the feature repositories work against the offline store;
// off, the store is closed and they work against the server.
class LocalFirstFlag : public fw::StateNotifier<bool>, public std::enable_shared_from_this<LocalFirstFlag> {
 public:
  // Starts with `initial` (the value read at start-up), or on when there is none; only
  // then is the saved value read and adopted, when it arrives while the switch is alive.
  // A failed read keeps it on.
  static std::shared_ptr<LocalFirstFlag> create(SessionStorage storage, std::optional<bool> initial);

  // Changes the switch at once, then saves it; a failure to save is ignored.
  void set(bool value);

 private:
  LocalFirstFlag(SessionStorage storage, bool initial);
  static fw::Task<void> adoptSaved(std::weak_ptr<LocalFirstFlag> weak, SessionStorage storage);
  static fw::Task<void> save(SessionStorage storage, bool value);

  SessionStorage storage_;
};

}  // namespace app
