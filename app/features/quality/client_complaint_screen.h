#pragma once

#include <string>

#include "data/quality/quality_complaint.h"
#include "features/quality/qm_record_screen.h"

namespace fw {
class Router;
}

namespace app {

// One of the customer's complaints, read-only: the status, its fields, the company's
// answer (or that it is awaited) and the day it was closed. The title is its number once
// loaded. Widget names: qm-client-complaint-screen, qm-client-complaint-bar,
// qm-client-status, qm-field, qm-client-response, qm-client-response-text,
// qm-client-responded-on.
class ClientComplaintScreen : public QmRecordScreen<QualityComplaint> {
 public:
  // The container and the router must outlive the screen.
  ClientComplaintScreen(fw::ProviderContainer& container, fw::Router& router, std::string id);

 private:
  std::string titleOf(const QualityComplaint& record) const override;
  Gtk::Widget& view(const QualityComplaint& complaint, const std::string& language, const std::string& zone) override;
};

}  // namespace app
