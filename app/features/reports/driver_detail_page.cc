#include "features/reports/driver_detail_page.h"

#include <gtkmm/widget.h>
#include <router/route_match.h>

#include "navigation/router/pending_screen.h"

namespace app {

Gtk::Widget* driverDetailPage(fw::ProviderContainer& container, fw::Router& router, const fw::RouteMatch& match,
                              const RendementDriverParams& params, const std::string& name) {
  return Gtk::make_managed<PendingScreen>(
      container, router, "DriverDetailScreen", match,
      std::vector<ScreenArgument>{{"driverId", params.driverId}, {"from", params.params.from},
                                  {"to", params.params.to}, {"name", name}});
}

}  // namespace app
