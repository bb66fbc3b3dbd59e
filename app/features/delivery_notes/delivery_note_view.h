#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <functional>
#include <string>

#include "components/trip_media_grid.h"
#include "data/concrete/domain/delivery_note_data.h"
#include "data/concrete/domain/plan_keys.h"
#include "data/concrete/service/trip_media.h"

namespace app {

// A quantity as the note writes it: without decimals when whole, else with one decimal,
// halves away from zero; locale-free.
std::string noteQuantityText(double value);

// The customer's row: the name, and on a new line "NIF " and the tax id when there is one.
std::string noteCustomerText(const DeliveryNoteData& note);

// The volume row in `language`: the volume and its unit, " · ", the word for cumulated,
// the cumulated volume, " / ", the ordered volume and its unit and, when the note knows
// either part of it, " · " and the rotation.
std::string noteVolumeText(const DeliveryNoteData& note, std::string_view language);

// The trip's media under the note: a thin progress bar while they load,
// "mediaLoadFailed" when they fail, "mediaEmpty" when there are none, else the embedded
// grid. Widget names: bl-media (bl-media-loading, bl-media-failed, bl-media-empty).
class DeliveryNoteMediaSection : public Gtk::Box {
 public:
  DeliveryNoteMediaSection(fw::ProviderContainer& container, TripMediaScope scope, OpenTripMedia open);

 private:
  void build();

  fw::ProviderContainer& container_;
  TripMediaScope scope_;
  OpenTripMedia open_;
  fw::WidgetRef ref_;
};

// The loaded note, top to bottom: the plant's name, "Delivery note · number · date", the
// rows (customer, site, mix, volume, truck, driver on the plant side, dispatch note when
// there is one), `editCard` when given, the batch weights and the trip's media. Widget
// names: bl-view, bl-plant, bl-heading, bl-row-<customer|site|mix|volume|truck|driver|notes>
// (each value bl-value-<…>), bl-weights, bl-weight (one per weight), bl-no-recipe.
class DeliveryNoteView : public Gtk::Box {
 public:
  DeliveryNoteView(fw::ProviderContainer& container, const DeliveryNoteData& note, TripMediaScope scope,
                   Gtk::Widget* editCard, OpenTripMedia open);
};

}  // namespace app
