#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/datetime.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/chip.h>
#include <ui/date_picker.h>
#include <ui/segmented_choice.h>
#include <ui/text_field.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/busy_button.h"
#include "components/ops_sheet.h"
#include "components/view_slot.h"
#include "data/lab/calibration_record.h"
#include "data/scanner/document_scan_result.h"

namespace Gtk {
class Widget;
}

namespace fw {
class Router;
}

namespace app {

// One scale's or instrument's calibrations: its name, for a user with
// "calibration.manage" the form of a new calibration (day, internal or external, who,
// certificate number, result), and the history with, for such a user, a certificate and a
// delete button per record. A saved calibration goes on to the certificate scan; a delete
// asks first. Widget names: calibration-sheet, cal-equipment, cal-form, cal-date (the day
// picker's), cal-performed-by (cal-internal, cal-external), cal-performer, cal-cert-number,
// cal-result-<value>, cal-save, cal-error, cal-history, cal-history-loading,
// cal-history-message, cal-record-<id> (with -line, -details, -cert, -delete, -verified).
class CalibrationSheet : public OpsSheet {
 public:
  static constexpr const char* kKey = "calibration-sheet";
  // Opens the document scanner and gives what it closes with.
  using ScanOpener = std::function<fw::Task<std::optional<DocumentScanResult>>()>;

  // The container must outlive the sheet.
  CalibrationSheet(fw::ProviderContainer& container, std::string equipmentId, std::string equipmentName,
                   ScanOpener openScanner);

  void record();
  void attachCertificate(std::string recordId);
  void deleteRecord(std::string recordId);

  // The calibration moment the form sends; a picked day sets it to that day's start.
  const Glib::DateTime& calibrationDate() const { return date_; }
  void pickDay(const Glib::Date& day);
  bool busy() const { return busy_; }
  Glib::ustring error() const { return error_.get_text(); }
  fw::ui::DatePicker& datePicker() { return datePicker_; }

 private:
  static fw::Task<void> save(CalibrationSheet* self, fw::LifetimeToken alive, std::string performer,
                             std::optional<std::string> certificate);
  static fw::Task<void> attach(CalibrationSheet* self, fw::LifetimeToken alive, std::string recordId);
  static fw::Task<void> erase(CalibrationSheet* self, fw::LifetimeToken alive, std::string recordId);
  void buildHistory();
  Gtk::Widget& recordRow(const CalibrationRecord& record, bool manage, const std::string& zone);
  void chooseResult(const std::string& result);
  void setBusy(bool busy);
  void showError(const std::string& text);
  void showSnack(const std::string& key);

  fw::ProviderContainer& container_;
  std::string equipmentId_;
  std::string language_;
  ScanOpener openScanner_;
  Glib::DateTime date_;
  std::string result_ = "pass";
  bool busy_ = false;
  bool choosing_ = false;
  Gtk::Label equipment_;
  Gtk::Box form_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box dateRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::DatePicker datePicker_;
  fw::ui::SegmentedChoice performedBy_;
  fw::ui::TextField performer_;
  fw::ui::TextField certificate_;
  Gtk::Box chips_{Gtk::ORIENTATION_HORIZONTAL, 6};
  std::vector<std::pair<std::string, fw::ui::Chip*>> chipOf_;
  BusyButton save_;
  Gtk::Label error_;
  Gtk::Label historyHeading_;
  ViewSlot history_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// Opens the calibration sheet of one piece of equipment over the window of `context`,
// its certificate scans through the document scanner of `router`; completes when the
// sheet closes. The container and the router must outlive the sheet.
fw::Task<void> showCalibrationSheet(Gtk::Widget& context, fw::ProviderContainer& container, fw::Router& router,
                                    std::string equipmentId, std::string equipmentName);

}  // namespace app
