#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>

#include <string>

#include "data/client/client_pumps.h"

namespace app {

// The pump service on the orders tab: the button that asks for a pump (after a sent
// request the bookings reload and "pumpRequested" shows), one card per running booking,
// then the rental notes.
// Widget names: client-pump-entry, client-request-pump, client-pump-<id> (its -title,
// -subtitle, -status).
class ClientPumpEntry : public Gtk::Box {
 public:
  // The container must outlive the block.
  ClientPumpEntry(fw::ProviderContainer& container, std::string timeZone);

  void setTimeZone(std::string timeZone);
  // The title of a booking's card: its date, its start on the zone's clock and its hours
  // in `language`.
  static std::string titleOf(const ClientPumpBooking& booking, const std::string& zone, const std::string& language);

 private:
  void build();
  Gtk::Widget* card(const ClientPumpBooking& booking);
  static fw::Task<void> requesting(ClientPumpEntry* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  std::string zone_;
  std::string language_;
  std::string shownKey_;
  fw::ui::ActionButton request_;
  Gtk::Box cards_{Gtk::ORIENTATION_VERTICAL, 8};
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
