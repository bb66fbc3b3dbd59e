#pragma once

#include <gtkmm/box.h>
#include <ui/app_bar.h>
#include <ui/dropdown.h>

#include <string>

#include "features/quality/qm_submit.h"
#include "features/quality/qm_text_input.h"
#include "features/quality/qm_widgets.h"

namespace fw {
class Router;
}

namespace app {

// The complaint a customer made to staff, recorded at "/quality/complaints/new": the
// customer's name (required, up to 200), the delivery note (up to 40), the category
// ("quality" at first), the channel ("phone" at first, of the five offered) and the
// description (required, up to 4000), sent through the quality submit path. Closes back,
// else to "/quality"; no list is reloaded.
// Widget names: qm-staff-complaint-screen, qm-staff-complaint-bar, qm-cp-customer,
// qm-cp-note, qm-cp-category, qm-cp-channel, qm-cp-description, qm-cp-submit.
class StaffComplaintScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  StaffComplaintScreen(fw::ProviderContainer& container, fw::Router& router);
  ~StaffComplaintScreen() override;

  void submit();
  const QmSubmit& submitPath() const { return submit_; }

 private:
  void showBusy(bool busy);
  bool validate();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string language_;
  fw::ui::AppBar& bar_;
  QmTextInput customer_;
  QmTextInput note_;
  fw::ui::Dropdown category_;
  fw::ui::Dropdown channel_;
  QmTextInput description_;
  QmSubmitButton button_;
  QmSubmit submit_;
};

}  // namespace app
