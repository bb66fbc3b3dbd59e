#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>

#include "components/tappable_card.h"
#include "data/documents/fleet_document.h"

namespace fw {
class Router;
}

namespace app {

// One paper in a list: the kind's label, the pending badge while it has an unsent
// change, the expiry chip (red "expired", else the expiry in teal); the owner line (a
// truck link for a vehicle paper, else grey text); the number in monospace. The whole
// card runs `onTap`.
// Widget names: doc-card-<id>, doc-card-kind, doc-card-expiry, doc-card-owner,
// doc-card-number.
class DocumentCard : public TappableCard {
 public:
  // The container and the router must outlive the card.
  DocumentCard(fw::ProviderContainer& container, fw::Router& router, FleetDocument document,
               std::function<void()> onTap);

 private:
  void fill(Gtk::Box& column, const std::string& language) override;

  fw::Router& router_;
  FleetDocument document_;
};

}  // namespace app
