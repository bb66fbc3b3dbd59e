#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/quality/client_delivery_choice.h"
#include "features/quality/qm_submit.h"
#include "features/quality/qm_text_input.h"
#include "features/quality/qm_widgets.h"

namespace fw {
class Router;
}

namespace fw::ui {
class Chip;
class Dropdown;
}  // namespace fw::ui

namespace app {

// A customer's new complaint at "/client/complaints/new": the category chips ("quality" at
// first); once the customer's deliveries have loaded, and only when there are some, a
// picker whose first item is no delivery; the delivery note (up to 40) while no delivery is
// picked, keeping its text while hidden; the description (required, up to 4000). Sent
// through the quality submit path without an organisation; a success reloads the list and
// closes back, else to "/client/complaints".
// Widget names: qm-client-form-screen, qm-client-form-bar, qm-client-cat-<value>,
// qm-client-delivery, qm-client-note, qm-client-description, qm-client-submit.
class ClientComplaintFormScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  ClientComplaintFormScreen(fw::ProviderContainer& container, fw::Router& router);
  ~ClientComplaintFormScreen() override;

  void submit();
  // Picks the delivery of `tripId`, or none for an empty id, as the picker does.
  void pickDelivery(const std::string& tripId);
  const std::optional<ClientDeliveryChoice>& chosen() const { return chosen_; }
  const QmSubmit& submitPath() const { return submit_; }

 private:
  void build();
  void showPicker(const std::vector<ClientDeliveryChoice>& deliveries);
  void showBusy(bool busy);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string language_;
  fw::ui::AppBar& bar_;
  Gtk::Label categoryCaption_;
  Gtk::Box categories_{Gtk::ORIENTATION_HORIZONTAL, 8};
  std::map<std::string, fw::ui::Chip*> categoryChips_;
  Gtk::Box pickerSlot_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::ui::Dropdown* picker_ = nullptr;
  QmTextInput note_;
  QmTextInput description_;
  QmSubmitButton button_;
  std::string category_ = "quality";
  std::vector<ClientDeliveryChoice> deliveries_;
  std::optional<ClientDeliveryChoice> chosen_;
  bool drawing_ = false;
  bool busy_ = false;
  QmSubmit submit_;
  fw::WidgetRef ref_;
};

}  // namespace app
