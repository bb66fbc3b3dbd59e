#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/datetime.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>
#include <ui/modal_layer.h>
#include <ui/segmented_choice.h>
#include <ui/text_field.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "components/more_details.h"
#include "components/view_slot.h"
#include "data/lab/sample_detail.h"
#include "data/lab/sample_draft.h"
#include "data/production/production_data.h"

namespace fw {
class Router;
}

namespace app {

// The trips a sample may be taken from, in the board's order: never a cancelled one;
// with a chosen trip only that one; otherwise, for a search text (trimmed, lower-cased),
// those whose delivery note number or mix code contains it or whose trip number is it.
std::vector<BoardTrip> tripsOffered(const std::vector<BoardTrip>& trips, const std::optional<std::string>& chosen,
                                    const std::string& search);

// The screen of "/more/lab/new": a new sample on one of a day's loads, its fresh values
// and the specimens to cast at 7 and 28 days. One sample id per opening is the sample's id
// and the key of every save, so a save whose answer was lost is not recorded twice. A
// fresh value that is typed but is not a number stops the save under its field. A
// created sample shows the backend's verdict, then the screen closes.
// Widget names: qc-sample-create, qc-create-bar, qc-location (qc-location-site,
// qc-location-plant), qc-trip-search, qc-trip-day, qc-trips, qc-trip-<id>,
// qc-trip-change, qc-slump, qc-temp, qc-kind (qc-kind-cube, qc-kind-cylinder),
// qc-count-7 / qc-count-28 with -minus, -plus, -value, qc-sample-details, qc-air,
// qc-density, qc-sampled-by, qc-notes, qc-sample-error, qc-sample-save.
class SampleCreateScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  SampleCreateScreen(fw::ProviderContainer& container, fw::Router& router);

  const std::string& sampleId() const { return sampleId_; }
  const std::optional<std::string>& chosenTrip() const { return chosen_; }
  void chooseTrip(std::optional<std::string> tripId);
  void setDay(const Glib::Date& day);
  std::string day() const;
  std::int64_t count(int age) const { return age == 7 ? count7_ : count28_; }
  void step(int age, int by);
  void save();
  bool saving() const { return saving_; }
  Glib::ustring error() const { return error_.get_text(); }
  fw::ui::TextField& field(const std::string& key);

 private:
  static fw::Task<void> sending(SampleCreateScreen* self, fw::LifetimeToken alive, SampleDraft draft);
  static fw::Task<void> pickingDay(SampleCreateScreen* self, fw::LifetimeToken alive);
  void build();
  void showTrips(const std::string& language);
  void showCounts();
  void showError(const std::string& text);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string language_;
  std::string sampleId_;
  Glib::DateTime day_;
  std::string location_ = "site";
  std::optional<std::string> chosen_;
  std::string kind_ = "cube";
  std::int64_t count7_ = 1;
  std::int64_t count28_ = 2;
  bool saving_ = false;
  fw::ui::AppBar bar_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 10};
  fw::ui::SegmentedChoice location_choice_;
  Gtk::Label tripTitle_;
  Gtk::Box searchRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::TextField search_;
  fw::ui::ActionButton dayButton_;
  ViewSlot trips_;
  fw::ui::ActionButton change_;
  Gtk::Label freshTitle_;
  Gtk::Box freshRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::TextField slump_;
  fw::ui::TextField temperature_;
  Gtk::Label specimensTitle_;
  fw::ui::SegmentedChoice kindChoice_;
  Gtk::Box count7Row_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Box count28Row_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label count7Label_;
  Gtk::Label count28Label_;
  fw::ui::IconButton minus7_;
  fw::ui::IconButton plus7_;
  fw::ui::IconButton minus28_;
  fw::ui::IconButton plus28_;
  Gtk::Label count7Value_;
  Gtk::Label count28Value_;
  Gtk::Box detailRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::TextField air_;
  fw::ui::TextField density_;
  fw::ui::TextField sampledBy_;
  fw::ui::TextField notes_;
  MoreDetails details_;
  Gtk::Label error_;
  fw::ui::ActionButton save_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// The verdict on a created sample: its number, the fresh conformity, the values outside
// their limits, how many specimens were created and whether a non-conformity was opened;
// "qcOk" closes it. Widget names: qc-sample-result, qc-result-fresh, qc-result-failure-<n>,
// qc-result-specimens, qc-nc-opened or qc-no-nc, qc-result-ok.
class SampleResultDialog : public fw::ui::ModalLayer {
 public:
  SampleResultDialog(const SampleDetail& detail, const std::string& language);

 private:
  Gtk::Box lines_{Gtk::ORIENTATION_VERTICAL, 6};
  fw::ui::ActionButton ok_;
};

}  // namespace app
