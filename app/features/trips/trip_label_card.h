#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/card.h>
#include <ui/dropdown.h>

#include <async/lifetime.h>
#include <async/task.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "data/tracking/trip_labels.h"

namespace app {

// The purpose of one of the last seven days of a vehicle in the organisation's calendar:
// a drop-down of the days (today, yesterday, then "EEE d MMM"), and under it the purpose
// of the chosen day, to change for a member with "gps.history.manage" and as text for the
// others. The seven days and the query are fixed by the card's reference instant, taken
// when it is made. Nothing is shown without an organisation.
// Widget names: trip-label, trip-label-title, trip-label-day (and its -combo),
// trip-label-loading, trip-label-failed, trip-label-purpose with trip-label-business,
// trip-label-personal and trip-label-none, trip-label-readonly.
class TripLabelCard : public fw::ui::Card {
 public:
  static constexpr const char* kKey = "trip-label";
  static constexpr int kDays = 7;
  static constexpr int kMiddayOffsetSeconds = 43200;

  // The container must outlive the card.
  TripLabelCard(fw::ProviderContainer& container, std::string vehicleId);
  ~TripLabelCard() override;

  // The day of `index` (0 today) written "yyyy-MM-dd", and the query of the list.
  std::string dayText(int index) const;
  std::optional<TripLabelQuery> query() const { return query_; }
  bool busy() const { return busy_; }

  // The drop-down's text of a day: "EEE d MMM" in the language with ASCII digits.
  static std::string dayName(std::chrono::year_month_day day, std::string_view language);

 private:
  void build();
  void onDayChosen();
  void onPurposeChosen(int index);
  std::optional<TripLabel> labelOfSelectedDay(const std::vector<TripLabel>& labels) const;
  static fw::Task<void> change(TripLabelCard* self, fw::LifetimeToken alive, std::optional<TripLabel> label,
                               std::string purpose);

  fw::ProviderContainer& container_;
  std::string vehicleId_;
  std::chrono::system_clock::time_point reference_;
  std::vector<std::chrono::year_month_day> days_;
  std::optional<TripLabelQuery> query_;
  std::string zone_;
  int selected_ = 0;
  bool busy_ = false;
  bool filling_ = false;
  std::optional<TripLabel> current_;
  std::exception_ptr loggedFailure_;
  Gtk::Label title_;
  fw::ui::Dropdown days_dropdown_;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
