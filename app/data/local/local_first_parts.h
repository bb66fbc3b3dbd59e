#pragma once

#include <memory>

namespace app {

class LocalStore;

// What a local-first repository works with: the offline store it serves from and queues
// into, its server form (the remote twin), which gets every operation the store cannot
// serve with the caller's own arguments, and its clock. A feature whose local form needs
// more (an API client of its own, a question to the store) derives its parts from these.
//
// The local-first repository implements the feature's repository interface itself rather
// than through a base that forwards every operation: which operations the store serves,
// and when, differs from feature to feature and from operation to operation, and an
// operation without a local form forwards to `remote` in one line. Each task copies these
// parts (or a shared pointer to them) so that no task reaches back into the repository.
template <class Remote, class Clock>
struct LocalFirstParts {
  std::shared_ptr<LocalStore> store;
  std::shared_ptr<Remote> remote;
  Clock clock;
};

}  // namespace app
