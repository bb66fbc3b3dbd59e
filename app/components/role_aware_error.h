#pragma once

#include <gtkmm/box.h>

#include <exception>
#include <functional>

namespace fw {
class ProviderContainer;
}

namespace app {

// What a detail section shows for a failed load: RoleLockedView for a refusal for want of
// permission, otherwise the LiveError layout with the ApiFailure's message when it has
// one, else "Could not load live data…"; for a record the server does not know (404), a
// plain line saying so, without a retry. Widget name: role-aware-error, holding the one view.
class RoleAwareError : public Gtk::Box {
 public:
  static constexpr const char* kKey = "role-aware-error";

  // The container must outlive the view.
  RoleAwareError(fw::ProviderContainer& container, const std::exception_ptr& error, std::function<void()> retry);

  bool locked() const { return locked_; }

 private:
  bool locked_ = false;
};

}  // namespace app
