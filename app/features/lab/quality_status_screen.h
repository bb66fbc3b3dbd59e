#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>

#include <string>

#include "components/view_slot.h"
#include "data/lab/plant_quality_status.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/production/quality": what holds production back right now. A refresh
// button, a pull and the retry button of a failed load reload it. Its sections, in
// order: the all-clear card (only when clear and without any time-limit row), the
// equipment out of calibration then overdue, the held mixes, the held loads and the
// time-limit cards. Widget names: qc-status-screen, qc-status-bar, qc-status-refresh,
// qc-status-list, qc-all-clear, qc-section-<name> (calibration, held-mixes, held-loads,
// time-limits), qc-calibration-<id> (its chevron -open), qc-held-mix-<id>, qc-held-trip-<id>, qc-limit-<trip id>.
class QualityStatusScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  QualityStatusScreen(fw::ProviderContainer& container, fw::Router& router);

  // Reloads the status and completes when its next answer is in (or failed).
  static fw::Task<void> refresh(QualityStatusScreen* self);

 private:
  void build();
  void showStatus(const PlantQualityStatus& status, const std::string& language, bool mayOpenCalibration);
  // A calibration card; for a user who may read the calibrations, a button that opens
  // the equipment's calibration sheet, with a chevron.
  Gtk::Widget& calibrationCard(const CalibrationWarning& warning, const std::string& language, bool tappable);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  fw::ui::IconButton refresh_;
  ViewSlot body_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
