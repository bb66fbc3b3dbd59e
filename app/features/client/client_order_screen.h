#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>

#include <string>

#include "data/client/client_order.h"

namespace fw {
class Router;
}

namespace app {

// One order as the customer sees it, at "/client/orders/<id>": its site, its summary, its
// progress, a prompt to pin a site that is not on the map, why it was cancelled, the
// withdrawal while the plant has not approved it or else "order again", and one tile per
// trip with its estimate and its photos, delivery note and truck.
// Widget names: client-order, client-order-bar, client-order-refresh, client-order-loading,
// client-order-error, client-order-site, client-order-summary, client-order-progress,
// client-order-m3, client-order-pin-prompt, client-order-pin, client-cancel-reason (its
// -text), client-order-cancel, client-order-again, client-trip-<id> (its -line, -status,
// -eta), client-media-<id>, client-bl-<id>, client-track-<id>; in the dialog
// client-order-cancel-keep and client-order-cancel-confirm.
class ClientOrderScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  ClientOrderScreen(fw::ProviderContainer& container, fw::Router& router, std::string id);

 private:
  void build();
  Gtk::Widget* body(const ClientOrder& order, const std::string& zone);
  Gtk::Widget* tripTile(const ClientTrip& trip, const std::string& zone);
  void openMedia(const std::string& tripId);
  void openDeliveryNote(const std::string& tripId);
  // Takes what it needs before the dialog: the screen may be gone after it.
  static fw::Task<void> withdrawing(ClientOrderScreen* self);
  static fw::Task<void> orderingAgain(ClientOrderScreen* self, ClientOrder order, std::string zone,
                                      fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string id_;
  std::string language_;
  std::string shownKey_;
  fw::ui::AppBar bar_;
  fw::ui::IconButton refresh_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
