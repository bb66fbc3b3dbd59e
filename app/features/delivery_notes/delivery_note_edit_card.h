#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/datetime.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/text_field.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/plan_picker.h"
#include "data/concrete/domain/concrete_plan.h"
#include "data/concrete/domain/delivery_note_data.h"
#include "data/concrete/domain/plan_keys.h"
#include "json/json.h"

namespace app {

// A dosage as the edit card writes it: two decimals with a decimal comma; none is empty.
std::string noteDosageText(std::optional<double> value);

// The six ticks printed on the note.
struct NoteTicks {
  bool cpj = false;
  bool crs = false;
  bool plasticiser = false;
  bool accelerator = false;
  bool waterRepellent = false;
  bool pumpRequired = false;
  bool operator==(const NoteTicks&) const = default;
};

// The card that corrects a planned trip's delivery note: truck, driver and mix, volume,
// departure day and time on the organisation's clock, notes, the six printed ticks, the
// two dosages and the water/cement ratio, then Back and Save. Its fields keep their values
// while it is hidden, until the next `start` fills them again from a note.
//
// Saving reads the volume ("," as "."), which must be above 0; sends a newly chosen truck
// or driver through the dispatch gate (an accepted override reason goes with the edit,
// nothing goes when the gate stops); writes the trip with its delivery-note block; then
// reads the note again and reloads the plan screens, and calls `onSaved`. A refusal's
// message (else "planSaveFailed") shows under the form.
//
// Widget names: bl-edit-card, bl-trucks, bl-drivers, bl-mixes, bl-volume,
// bl-departure-day, bl-departure-time (their values bl-departure-day-value,
// bl-departure-time-value), bl-notes, bl-print-cpj, bl-print-crs, bl-print-plasticiser,
// bl-print-accelerator, bl-print-water-repellent, bl-print-pump, bl-cement-dosage,
// bl-plasticiser-dosage, bl-water-cement, bl-error, bl-back, bl-save.
class DeliveryNoteEditCard : public Gtk::Box {
 public:
  using Clock = std::function<Glib::DateTime()>;

  // The container must outlive the card; `onClose` hides it (Back or a saved edit).
  DeliveryNoteEditCard(fw::ProviderContainer& container, TripMediaScope scope, std::function<void()> onClose,
                       Clock clock = {});

  // Fills every field from the note and clears the error.
  void start(const DeliveryNoteData& note);

  std::string volumeText() const { return volume_.text(); }
  std::string notesText() const { return notes_.text(); }
  std::string cementDosageText() const { return cementDosage_.text(); }
  std::string plasticiserDosageText() const { return plasticiserDosage_.text(); }
  std::string waterCementText() const { return waterCement_.text(); }
  const std::optional<Glib::DateTime>& departure() const { return departure_; }
  const NoteTicks& ticks() const { return ticks_; }
  const std::string& vehicleId() const { return vehicleId_; }
  const std::string& driverId() const { return driverId_; }
  const std::string& mixId() const { return mixId_; }
  const std::string& errorText() const { return error_; }
  bool saving() const { return saving_; }

  void setDriverId(std::string id);
  void setVehicleId(std::string id);
  // The wall-clock day or time chosen on the organisation's clock (see the pickers).
  void chooseDay(const Glib::Date& day);
  void chooseTime(int hour, int minute);
  void pickDay();
  void pickTime();
  void save();

 private:
  void build();
  void buildPickers(const std::string& language, const std::optional<std::string>& orgId);
  void showTicks();
  std::string zone() const;
  static fw::Task<void> runSave(DeliveryNoteEditCard* self, fw::LifetimeToken alive);
  static fw::Task<void> saveSteps(DeliveryNoteEditCard* self, fw::LifetimeToken alive);
  static fw::Task<void> runPickDay(DeliveryNoteEditCard* self, fw::LifetimeToken alive);
  static fw::Task<void> runPickTime(DeliveryNoteEditCard* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  TripMediaScope scope_;
  std::function<void()> onClose_;
  Clock clock_;

  std::string date_;  // the note's plan day
  std::optional<std::string> startVehicleId_;
  std::optional<std::string> startDriverId_;
  std::optional<Glib::DateTime> departure_;
  NoteTicks ticks_;
  std::string vehicleId_;
  std::string driverId_;
  std::string mixId_;
  std::string error_;
  bool saving_ = false;
  // The pickers' lists are the staff's: nothing is asked for them before an edit starts.
  bool started_ = false;
  bool running_ = false;
  bool settingTicks_ = false;

  PlanPicker trucks_;
  PlanPicker drivers_;
  PlanPicker mixes_;
  fw::ui::TextField volume_;
  Gtk::Button dayButton_;
  Gtk::Label dayValue_;
  Gtk::Button timeButton_;
  Gtk::Label timeValue_;
  fw::ui::TextField notes_;
  Gtk::Label printFields_;
  std::vector<std::pair<Gtk::Switch*, bool NoteTicks::*>> switches_;
  Gtk::Box dosages_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::TextField cementDosage_;
  fw::ui::TextField plasticiserDosage_;
  fw::ui::TextField waterCement_;
  Gtk::Label errorLine_;
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton back_;
  fw::ui::ActionButton saveButton_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
