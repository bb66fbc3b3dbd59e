#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <string>

#include "components/view_slot.h"

namespace fw {
class Router;
}

namespace app {

struct QualityComplaint;

// One of the customer's complaints, read-only: the status, its fields, the company's
// answer (or that it is awaited) and the day it was closed. The title is its number once
// loaded. Widget names: qm-client-complaint-screen, qm-client-complaint-bar,
// qm-client-status, qm-field, qm-client-response, qm-client-response-text,
// qm-client-responded-on.
class ClientComplaintScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  ClientComplaintScreen(fw::ProviderContainer& container, fw::Router& router, std::string id);

 private:
  void build();
  Gtk::Widget& complaintView(const QualityComplaint& complaint, const std::string& language, const std::string& zone);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string id_;
  fw::ui::AppBar& bar_;
  ViewSlot body_;
  fw::WidgetRef ref_;
};

}  // namespace app
