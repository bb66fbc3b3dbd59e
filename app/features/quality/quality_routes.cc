/*
 * Declares the two route trees of the quality screens and the builders that create a screen when
 * its route is opened. Each builder makes a managed widget from the container captured at
 * declaration and the router handed in at the call.
 */
#include "features/quality/quality_routes.h"

#include <gtkmm.h>
#include <router/route_match.h>
#include <router/router.h>

#include "features/quality/client_complaint_form_screen.h"
#include "features/quality/client_complaint_screen.h"
#include "features/quality/client_complaints_screen.h"
#include "features/quality/nc_detail_screen.h"
#include "features/quality/nc_list_screen.h"
#include "features/quality/report_nc_screen.h"
#include "features/quality/staff_complaint_screen.h"

namespace app {

namespace {

// Captures a pointer, not a copy, so the builder can be used only as long as the container lives.
template <class S>
fw::PageBuilder page(fw::ProviderContainer& container) {
  return [container = &container](fw::Router& router, const fw::RouteMatch&) -> Gtk::Widget* {
    return Gtk::make_managed<S>(*container, router);
  };
}

// For screens whose constructor also takes the id; the route's path must name its parameter "id"
// to match the lookup here.
template <class S>
fw::PageBuilder pageWithId(fw::ProviderContainer& container) {
  return [container = &container](fw::Router& router, const fw::RouteMatch& match) -> Gtk::Widget* {
    return Gtk::make_managed<S>(*container, router, match.pathParameter("id"));
  };
}

}  // namespace

fw::Route qualityNcRoute(fw::ProviderContainer& container) {
  // "nc/new" also fits the pattern "nc/:id", so the fixed path is listed first.
  return fw::Route::page("/quality", page<NcListScreen>(container),
                         {fw::Route::page("nc/new", page<ReportNcScreen>(container)),
                          fw::Route::page("nc/:id", pageWithId<NcDetailScreen>(container)),
                          fw::Route::page("complaints/new", page<StaffComplaintScreen>(container))});
}

fw::Route clientComplaintRoute(fw::ProviderContainer& container) {
  // Here too "new" stands ahead of ":id", which would accept it as an id.
  return fw::Route::page("complaints", page<ClientComplaintsScreen>(container),
                         {fw::Route::page("new", page<ClientComplaintFormScreen>(container)),
                          fw::Route::page(":id", pageWithId<ClientComplaintScreen>(container))});
}

}  // namespace app
