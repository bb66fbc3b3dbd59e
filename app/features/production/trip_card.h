#pragma once

#include <async/lifetime.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>

#include <functional>
#include <optional>
#include <string>

#include "data/concrete/domain/plan_keys.h"
#include "data/production/production_data.h"

namespace app {

// The pages a trip card opens above the board: the trip's delivery note (plant scope) and
// its photos and videos, adding offered when the flag is set. The board gives them.
struct TripPages {
  std::function<void(const std::string& tripId)> openNote;
  std::function<void(const TripMediaScope& scope, bool mayAdd)> openMedia;
};

// The board's card of one truck trip: its state, title and time (in the day's `timezone`),
// what it carries for whom, truck and driver, the order it was diverted from, its quality
// chips, the arrival estimate with the truck's last position, the phase durations, the
// next dispatch step (operators only, disabled while `busy`) and the actions. Everything
// is computed when it is built; the board rebuilds it. A trip with an empty id offers no
// action that addresses it. Widget names: trip-card-<id>, trip-status, trip-title,
// trip-time, trip-main, trip-truck, trip-diverted, trip-eta, trip-position, trip-durations,
// prod-next-<id>, prod-divert-<id>, prod-note-<id>, qc-batch-<id>, prod-media-<id>.
class TripCard : public Gtk::Box {
 public:
  using Clock = std::function<Glib::DateTime()>;

  // The container must outlive the card. `onDivert` empty: no divert button.
  TripCard(fw::ProviderContainer& container, BoardTrip trip, std::string timezone, bool canOperate, bool busy,
           std::function<void(std::string toStatus)> onAct, std::function<void()> onDivert, TripPages pages = {},
           Clock clock = {});

  const BoardTrip& trip() const { return trip_; }

 private:
  void build();
  void openPosition();

  fw::ProviderContainer& container_;
  BoardTrip trip_;
  std::string timezone_;
  bool canOperate_;
  bool busy_;
  std::function<void(std::string)> onAct_;
  std::function<void()> onDivert_;
  TripPages pages_;
  Clock clock_;
  std::string positionAddress_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
