#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

// The home dashboard's reminder of the papers to renew of the effective organisation:
// a red line with the number expired or expiring soon (missing papers are not counted)
// that opens "/more/papers/renew". It takes no room when that number is 0 or the member
// may not open the board. Widget names: home-papers-to-renew, home-papers-to-renew-text.
class PapersToRenewHomeLine : public Gtk::Box {
 public:
  // The container and the router must outlive the line.
  PapersToRenewHomeLine(fw::ProviderContainer& container, fw::Router& router);

 private:
  void build();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::WidgetRef ref_;
};

}  // namespace app
