#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "data/reports/rendement_report.h"

namespace fw {
class ProviderContainer;
class Router;
class RouteMatch;
}  // namespace fw

namespace app {

// The page that a driver card of the productivity report opens: that driver's detail for
// the report's very period.
Gtk::Widget* driverDetailPage(fw::ProviderContainer& container, fw::Router& router, const fw::RouteMatch& match,
                              const RendementDriverParams& params, const std::string& name);

}  // namespace app
