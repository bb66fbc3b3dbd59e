#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/action_button.h>
#include <ui/chip.h>
#include <ui/dropdown.h>
#include <ui/text_field.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/fleet_form_input.h"
#include "components/ops_sheet.h"
#include "data/lab/outcome_draft.h"
#include "data/lab/sample_detail.h"

namespace Gtk {
class Widget;
}

namespace app {

// The outcome of a delivered load: one chip per outcome, for a partial return the
// returned volume (at most the trip volume), for a rejected or returned load the line
// that the whole load came back, the reason and the disposition of a return, notes, the
// error line, "qcSkip" and "qcSave". Switching back to "delivered" hides the return
// fields and keeps what they hold; they are not sent.
//
// One "Idempotency-Key" serves every save of the sheet, so a save whose answer was lost
// and that is tried again is recorded once; a new key is made only after a definite
// refusal (a status from 400 to 499 other than 401, 408 and 429), when the corrected
// outcome is another request.
//
// Widget names: delivery-outcome-sheet, qc-outcome-<value>, qc-returned-volume,
// qc-returned-volume-hint, qc-whole-load, qc-return-reason, qc-return-disposition,
// qc-outcome-notes, qc-outcome-error, qc-outcome-skip, qc-outcome-save.
class DeliveryOutcomeSheet : public OpsSheet {
 public:
  static constexpr const char* kKey = "delivery-outcome-sheet";

  // The container must outlive the sheet.
  DeliveryOutcomeSheet(fw::ProviderContainer& container, std::string tripId, double tripVolumeM3);

  void choose(const std::string& outcome);
  const std::string& chosen() const { return outcome_; }
  void save();
  bool busy() const { return busy_; }
  const std::string& idempotencyKey() const { return key_; }
  Glib::ustring error() const { return error_.get_text(); }

  // The draft of what the sheet holds now.
  OutcomeDraft draft() const;

 private:
  static fw::Task<void> send(DeliveryOutcomeSheet* self, fw::LifetimeToken alive, OutcomeDraft draft);
  void showChosen();
  void setBusy(bool busy);
  void showError(const std::string& text);

  fw::ProviderContainer& container_;
  std::string tripId_;
  double tripVolumeM3_;
  std::string language_;
  std::string outcome_ = "delivered";
  std::string key_;
  bool busy_ = false;
  bool choosing_ = false;
  Gtk::Box chips_{Gtk::ORIENTATION_HORIZONTAL, 6};
  std::vector<std::pair<std::string, fw::ui::Chip*>> chipOf_;
  Gtk::Box returnFields_{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Box volumeRow_{Gtk::ORIENTATION_HORIZONTAL, 6};
  fw::ui::TextField volume_;
  Gtk::Label unit_;
  Gtk::Label volumeHint_;
  Gtk::Label wholeLoad_;
  fw::ui::Dropdown reason_;
  fw::ui::Dropdown disposition_;
  FleetFormInput notes_;
  Gtk::Label error_;
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton skip_;
  fw::ui::ActionButton save_;
  fw::Lifetime lifetime_;
};

// Whether a refusal is definite, so that a corrected save is another request: a status
// from 400 to 499 other than 401, 408 and 429.
bool definiteRefusal(std::optional<int> status);

// Opens the outcome sheet over the window of `context` for the trip, with its volume in
// m³ as the bound of a partial return; gives the answer of a saved outcome, or none when
// the sheet was skipped or dismissed.
fw::Task<std::optional<OutcomeResult>> showDeliveryOutcomeSheet(Gtk::Widget& context, fw::ProviderContainer& container,
                                                                std::string tripId, double tripVolumeM3);

}  // namespace app
