#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/icon.h>
#include <ui/loading_spinner.h>

namespace fw {
class Router;
}

namespace app {

// Tells the user that the server cannot be reached. The retry reads the profile again
// from the server (its cache emptied first) and, with an organisation in effect, that
// organisation's vehicles; it counts as done only when the server answered, and then
// closes the screen where something lies below it. A retry while one runs is ignored.
// The last-sync line shows when the last pull ended, or that none has yet.
// Widget names: offline-state, offline-state-bar, off-icon, off-message, off-sync,
// off-error, off-retry (with off-retry-spinner inside while it runs), off-login.
class OfflineStateScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  OfflineStateScreen(fw::ProviderContainer& container, fw::Router& router);

  bool retrying() const { return retrying_; }
  bool failed() const { return failed_; }

 private:
  void build();
  void retry();
  void refreshRetry();
  static fw::Task<void> reload(OfflineStateScreen* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  bool retrying_ = false;
  bool failed_ = false;
  fw::ui::AppBar bar_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 14};
  fw::ui::Icon icon_;
  Gtk::Label message_;
  Gtk::Label sync_;
  Gtk::Label error_;
  fw::ui::ActionButton retry_;
  fw::ui::LoadingSpinner spinner_{18};
  fw::ui::ActionButton login_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
