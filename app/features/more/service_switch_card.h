#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>
#include <state/widget_ref.h>
#include <ui/icon.h>
#include <ui/loading_spinner.h>

namespace app {

// The signed-in user's service switch: in service (green, notifications arrive) or out
// of it (amber, the server holds them, with their count). A tap anywhere on the card, or
// on its switch, asks the server for the other state; while that runs a spinner stands in
// for the switch and the card takes no tap. It shows "in service, nothing waiting" while
// the status has no value, and takes no tap then either.
// Widget names: service-switch (the whole card, a button), service-switch-title,
// service-switch-hint, service-switch-control, service-switch-busy.
class ServiceSwitchCard : public Gtk::Button {
 public:
  static constexpr const char* kKey = "service-switch";
  static constexpr const char* kTitleKey = "service-switch-title";

  // The container must outlive the card.
  explicit ServiceSwitchCard(fw::ProviderContainer& container);
  ~ServiceSwitchCard() override;

  bool busy() const { return busy_; }
  bool shownInService() const { return shownInService_; }

 protected:
  void on_clicked() override;

 private:
  void build();
  bool onSwitchState(bool wanted);
  void requestChange(bool inService);
  static fw::Task<void> change(ServiceSwitchCard* self, fw::LifetimeToken alive, bool inService);

  fw::ProviderContainer& container_;
  bool busy_ = false;
  bool loaded_ = false;
  bool shownInService_ = true;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 12};
  fw::ui::Icon icon_;
  Gtk::Box texts_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label title_;
  Gtk::Label hint_;
  Gtk::Switch control_;
  fw::ui::LoadingSpinner spinner_{20};
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
