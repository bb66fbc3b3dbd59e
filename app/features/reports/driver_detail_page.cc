/*
 * Builds the detail screen for one driver as a managed widget, passing on everything but the route
 * match, which stays unused.
 */
#include "features/reports/driver_detail_page.h"

#include <gtkmm/widget.h>

#include "features/reports/driver_detail_screen.h"

namespace app {

Gtk::Widget* driverDetailPage(fw::ProviderContainer& container, fw::Router& router, const fw::RouteMatch&,
                              const RendementDriverParams& params, const std::string& name) {
  return Gtk::make_managed<DriverDetailScreen>(container, router, params, name);
}

}  // namespace app
