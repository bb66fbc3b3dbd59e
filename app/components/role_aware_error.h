#pragma once

#include <gtkmm/box.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "components/failure_text.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// What a detail section shows for a failed load: RoleLockedView for a refusal for want of
// permission, otherwise the LiveError layout with the ApiFailure's message when it has
// one, else "Could not load live data…"; for a 404, a plain line that the server does not
// have it (a record: removed; a list: not offered), without a retry. Widget name:
// role-aware-error, holding the one view.
class RoleAwareError : public Gtk::Box {
 public:
  static constexpr const char* kKey = "role-aware-error";

  // The container must outlive the view.
  RoleAwareError(fw::ProviderContainer& container, const std::exception_ptr& error, std::function<void()> retry,
                 LoadedSubject subject = LoadedSubject::list);

  bool locked() const { return locked_; }

 private:
  bool locked_ = false;
};

// The view for content that failed to load and is not refused for want of a role:
// LiveEmpty with notFoundKey(subject) for a 404, else LiveError with `retry` and `message`
// (its own text without one). Managed.
Gtk::Widget& loadFailureView(fw::ProviderContainer& container, const std::exception_ptr& error,
                             std::function<void()> retry, LoadedSubject subject, std::optional<std::string> message);

}  // namespace app
