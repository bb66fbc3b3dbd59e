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

struct NcDetail;

// One non-conformity, read-only: its status and severity, its fields, its actions and,
// when there is one, its history, then a hint that changes are made elsewhere. The title is
// its number once loaded. Widget names: qm-nc-detail-screen, qm-nc-detail-bar,
// qm-nc-detail, qm-field, qm-no-actions, qm-action-<n> with qm-action-<n>-done or
// qm-action-<n>-open, qm-history-heading, qm-history-<n>, qm-read-only-hint.
class NcDetailScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  NcDetailScreen(fw::ProviderContainer& container, fw::Router& router, std::string id);

 private:
  void build();
  Gtk::Widget& detailView(const NcDetail& detail, const std::string& language, const std::string& zone);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string id_;
  fw::ui::AppBar& bar_;
  ViewSlot body_;
  fw::WidgetRef ref_;
};

}  // namespace app
