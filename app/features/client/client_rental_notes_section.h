#pragma once

#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <string>

#include "data/rentals/rental_notes.h"

namespace app {

// The customer's rental notes under its pump bookings: nothing while they load, after a
// failure or without notes; else the heading with their total and one card per note,
// whose share button hands the printed note to the desktop.
// Widget names: client-bons, client-bons-total, client-bon-<id> (its -title, -subtitle),
// client-bon-share-<id>.
class ClientRentalNotesSection : public Gtk::Box {
 public:
  // The container must outlive the section.
  explicit ClientRentalNotesSection(fw::ProviderContainer& container);

 private:
  void build();
  Gtk::Widget* card(const RentalNote& note);
  // Reads the window's snack bar before the first wait, and the section no more after it.
  static fw::Task<void> sharing(ClientRentalNotesSection* self, std::string id);

  fw::ProviderContainer& container_;
  std::string language_;
  std::string shownKey_;
  fw::WidgetRef ref_;
};

}  // namespace app
