#pragma once

#include <string>

#include "data/quality/non_conformity.h"
#include "features/quality/qm_record_screen.h"

namespace fw {
class Router;
}

namespace app {

// One non-conformity, read-only: its status and severity, its fields, its actions and,
// when there is one, its history, then a hint that changes are made elsewhere. The title is
// its number once loaded. Widget names: qm-nc-detail-screen, qm-nc-detail-bar,
// qm-nc-detail, qm-field, qm-no-actions, qm-action-<n> with qm-action-<n>-done or
// qm-action-<n>-open, qm-history-heading, qm-history-<n>, qm-read-only-hint.
class NcDetailScreen : public QmRecordScreen<NcDetail> {
 public:
  // The container and the router must outlive the screen.
  NcDetailScreen(fw::ProviderContainer& container, fw::Router& router, std::string id);

 private:
  std::string titleOf(const NcDetail& record) const override;
  Gtk::Widget& view(const NcDetail& detail, const std::string& language, const std::string& zone) override;
};

}  // namespace app
