#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <optional>
#include <string>

#include "components/view_slot.h"

namespace fw {
class Router;
}

namespace app {

struct InstallationDetail;
struct InstallationReadiness;
struct InstallationStatusSnapshot;

// Helps when an installed tracker does not come online: what the server knows of the
// installation (device, SIM, target server, readiness, status and last command), a fixed
// checklist for the person at the vehicle, and the repairs: verify again, send the server
// settings again by SMS (copied on the desktop), complete, back to the wizard, support,
// and the way back to the original server after a confirmation. Every reload comes from
// the user or from an action's recheck; nothing polls.
// Widget names: fix-screen, fix-bar, fix-locked, fix-column; cards fix-header,
// fix-backup, fix-readiness, fix-status (each with <card>-loading or <card>-failed while
// it has no data), fix-diagnosis (rows fix-diag-1 to fix-diag-13), fix-preview
// (fix-preview-body), fix-actions; buttons fix-recover, fix-recheck, fix-verify,
// fix-repreview, fix-complete, fix-wizard, fix-support; lines fix-reason, fix-error,
// fix-success, fix-busy; the support dialog fix-support-dialog with fix-support-id and
// fix-support-target.
class FixConnectionScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  FixConnectionScreen(fw::ProviderContainer& container, fw::Router& router, std::string installationId);

  bool busy() const { return busy_; }

  static fw::Task<void> retryVerify(FixConnectionScreen* self);
  static fw::Task<void> repreview(FixConnectionScreen* self);
  static fw::Task<void> complete(FixConnectionScreen* self);
  static fw::Task<void> recover(FixConnectionScreen* self);
  void recheck();
  void backToWizard();
  void support();

 private:
  void build();
  Gtk::Widget& headerCard(const InstallationDetail& detail, const std::string& language);
  Gtk::Widget& backupCard(const InstallationDetail& detail, const std::string& language);
  Gtk::Widget& readinessCard(const InstallationReadiness& readiness, const std::string& language);
  Gtk::Widget& statusCard(const InstallationStatusSnapshot& status, const std::string& language);
  Gtk::Widget& diagnosisCard(const std::string& language);
  Gtk::Widget& previewCard(const std::string& language);
  Gtk::Widget& actionsCard(const std::string& language);
  void startBusy();
  void endBusy();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string id_;
  bool busy_ = false;
  std::optional<std::string> error_;
  std::optional<std::string> success_;
  std::optional<std::string> preview_;
  std::string reason_;
  std::string message_;
  fw::ui::AppBar& bar_;
  ViewSlot body_;
  // Kept across rebuilds, so that an action's answer does not scroll the page back up.
  Gtk::ScrolledWindow scroller_;
  ViewSlot cards_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
