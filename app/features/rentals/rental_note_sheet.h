#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/label.h>
#include <gtkmm/textview.h>
#include <state/provider_container.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/icon_button.h>
#include <ui/segmented_choice.h>
#include <ui/text_field.h>

#include <optional>
#include <string>
#include <vector>

#include "components/customer_picker_field.h"
#include "data/sites/construction_site.h"
#include "features/rentals/rental_note_form.h"

namespace app {

// Writes one rental note: for a booking (its customer, site, engin and day are the
// booking's) or with no booking (the engin, customer, day and site chosen here). The
// basis, quantity, hours, price, VAT and remarks are typed, the amounts follow each key,
// and the note is written and, by default, issued. While it writes, everything but the
// customer picker is disabled. It closes its modal with true once a note is written; the
// close button closes it with false.
// Widget names: bon-sheet, bon-close, bon-booking-line, bon-hint, bon-pump, bon-customer,
// bon-date, bon-date-text, bon-site, bon-basis (bon-basis-day, bon-basis-volume),
// bon-days, bon-volume, bon-hours, bon-price, bon-tva (each a text field with
// <key>-entry, and <key>-help below), bon-notes, bon-issue, bon-error, bon-total-ht,
// bon-total-tva, bon-total-ttc, bon-save.
class RentalNoteSheet : public Gtk::Box {
 public:
  RentalNoteSheet(fw::ProviderContainer& container, std::string rangeKey, std::optional<PumpBooking> booking,
                  std::optional<ApiVehicle> pump, std::vector<ApiVehicle> pumps);

  const RentalNoteForm& form() const { return form_; }
  bool busy() const { return busy_; }

 private:
  void build();
  void refresh();
  void showPrice();
  void fillPumps();
  void fillSites(const std::vector<ConstructionSite>& sites);
  void pickDay();
  void save();
  static fw::Task<void> runPickDay(RentalNoteSheet* self, fw::LifetimeToken alive);
  static fw::Task<void> runSave(RentalNoteSheet* self, fw::LifetimeToken alive, RentalNoteDraft draft);

  fw::ProviderContainer& container_;
  std::string rangeKey_;
  RentalNoteForm form_;
  std::string language_;
  bool busy_ = false;
  bool filling_ = false;

  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label title_;
  fw::ui::IconButton close_;
  Gtk::Label bookingLine_;
  Gtk::Label hint_;
  Gtk::Label pumpLabel_;
  Gtk::ComboBoxText pumpChoice_;
  Gtk::Box customerSlot_{Gtk::ORIENTATION_VERTICAL, 0};
  CustomerPickerField customer_;
  Gtk::Button date_;
  Gtk::Label dateTitle_;
  Gtk::Label dateText_;
  Gtk::Box siteSlot_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Label siteLabel_;
  Gtk::ComboBoxText siteChoice_;
  fw::ui::SegmentedChoice basis_{"bon-basis"};
  fw::ui::TextField days_;
  Gtk::Label daysHelp_;
  fw::ui::TextField volume_;
  Gtk::Label volumeHelp_;
  fw::ui::TextField hours_;
  Gtk::Label hoursHelp_;
  fw::ui::TextField price_;
  Gtk::Label priceHelp_;
  fw::ui::TextField tva_;
  Gtk::Label tvaHelp_;
  Gtk::Label notesLabel_;
  Gtk::TextView notes_;
  Gtk::CheckButton issue_;
  Gtk::Label error_;
  Gtk::Box totals_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Label ht_;
  Gtk::Label tvaTotal_;
  Gtk::Label ttc_;
  Gtk::Label htLabel_;
  Gtk::Label tvaTotalLabel_;
  Gtk::Label ttcLabel_;
  fw::ui::ActionButton save_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

// The sheet in a modal over the window of `context`; true when it closed after writing
// a note, false when it was closed or dismissed otherwise.
fw::Task<bool> showRentalNoteSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string rangeKey,
                                   std::optional<PumpBooking> booking = std::nullopt,
                                   std::optional<ApiVehicle> pump = std::nullopt, std::vector<ApiVehicle> pumps = {});

}  // namespace app
