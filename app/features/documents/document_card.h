#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <state/widget_ref.h>

#include <functional>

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
class DocumentCard : public Gtk::Button {
 public:
  // The container and the router must outlive the card.
  DocumentCard(fw::ProviderContainer& container, fw::Router& router, FleetDocument document,
               std::function<void()> onTap);

 private:
  void build();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  FleetDocument document_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 6};
  fw::WidgetRef ref_;
};

}  // namespace app
