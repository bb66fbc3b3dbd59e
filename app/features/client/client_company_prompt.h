#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/icon.h>

namespace fw {
class Router;
}

namespace app {

// The card that asks the customer to complete its company data: shown only while the
// profile is loaded and its company is not complete; a click pushes "/client/company".
// Widget names: client-company-prompt (the card's button), client-company-prompt-title,
// client-company-prompt-body.
class ClientCompanyPrompt : public Gtk::Box {
 public:
  static constexpr const char* kKey = "client-company-prompt";

  // The container and the router must outlive the card.
  ClientCompanyPrompt(fw::ProviderContainer& container, fw::Router& router);

 private:
  void build();

  fw::Router& router_;
  Gtk::Button card_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 12};
  fw::ui::Icon icon_;
  Gtk::Box texts_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label title_;
  Gtk::Label body_;
  fw::ui::Icon chevron_;
  fw::WidgetRef ref_;
};

}  // namespace app
