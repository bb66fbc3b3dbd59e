/*
 * Assembles the application's route table and hands it out through routeTableProvider. Small
 * reader functions take arguments from a RouteMatch, Screens::screen binds them to a screen type
 * as a page builder, and one function per area lists its paths. appRoutes joins those lists for
 * one container. Nothing here creates a widget while the table is built: each builder runs later,
 * with the router and the match of that navigation. The builders keep the container's address, so
 * the container must outlive the routes.
 */
#include "shell/shell/app_routes.h"

#include <gtkmm.h>
#include <router/route_match.h>
#include <router/router.h>

#include <chrono>
#include <functional>
#include <utility>

#include "data/auth/mfa_enrollment_required.h"
#include "data/supply/supply_drafts.h"
#include "features/admin/admin_pages.h"
#include "features/alerts/alerts_screen.h"
#include "features/alerts/fleet_alerts_screen.h"
#include "features/auth/forgot_password_screen.h"
#include "features/auth/login_screen.h"
#include "features/auth/mfa_enroll_screen.h"
#include "features/auth/mfa_screen.h"
#include "features/auth/no_access_screen.h"
#include "features/auth/org_selection_screen.h"
#include "features/auth/reset_password_screen.h"
#include "features/auth/splash_screen.h"
#include "features/calls/call_agreement_screen.h"
#include "features/calls/call_screen.h"
#include "features/chat/conversation_thread_screen.h"
#include "features/chat/conversations_screen.h"
#include "features/client/client_company_screen.h"
#include "features/client/client_home_screen.h"
#include "features/client/client_order_screen.h"
#include "features/client/client_site_pin_screen.h"
#include "features/client/client_track_screen.h"
#include "features/concrete_trips/order_screen.h"
#include "features/concrete_trips/plan_screen.h"
#include "features/concrete_trips/trip_media_screen.h"
#include "features/crm/clients_screen.h"
#include "features/crm/follow_ups_screen.h"
#include "features/crm/inbox_screen.h"
#include "features/crm/leads_screen.h"
#include "features/crm/pipeline_screen.h"
#include "features/crm/quotes_screen.h"
#include "features/delivery_notes/delivery_note_screen.h"
#include "features/devices/device_inventory_screen.h"
#include "features/devices/fix_connection_screen.h"
#include "features/devices/installation_wizard_screen.h"
#include "features/devices/installations_screen.h"
#include "features/documents/documents_screen.h"
#include "features/documents/papers_to_renew_screen.h"
#include "features/fleet/driver_file_screen.h"
#include "features/fleet/drivers_screen.h"
#include "features/fleet/fleet_list_screen.h"
#include "features/fleet/vehicle_create_screen.h"
#include "features/fleet/vehicle_file_screen.h"
#include "features/fleet/vehicle_page/vehicle_detail_screen.h"
#include "features/home/driver_day_screen.h"
#include "features/home/driver_profile_screen.h"
#include "features/home/home_dashboard_screen.h"
#include "features/home/home_tab_screen.h"
#include "features/lab/batch_weights_screen.h"
#include "features/lab/lab_home_screen.h"
#include "features/lab/quality_status_screen.h"
#include "features/lab/sample_create_screen.h"
#include "features/lab/sample_detail_screen.h"
#include "features/live_map/live_map_screen.h"
#include "features/live_tracking/alert_details_screen.h"
#include "features/live_tracking/live_vehicle_screen.h"
#include "features/live_tracking/route_playback_screen.h"
#include "features/missions/mission_detail_screen.h"
#include "features/missions/missions_screen.h"
#include "features/more/more_screen.h"
#include "features/production/planning_home_screen.h"
#include "features/production/stats_screen.h"
#include "features/profile/app_settings_screen.h"
#include "features/profile/notification_settings_screen.h"
#include "features/profile/offline_state_screen.h"
#include "features/profile/papers_review_screen.h"
#include "features/profile/profile_security_screen.h"
#include "features/purchase_office/orders_screen.h"
#include "features/purchase_office/receipts_screen.h"
#include "features/purchase_office/valuation_screen.h"
#include "features/supplier_register/suppliers_screen.h"
#include "features/purchasing/count_screens.h"
#include "features/purchasing/purchase_flow_screens.h"
#include "features/purchasing/request_detail_screen.h"
#include "features/purchasing/request_form_screen.h"
#include "features/purchasing/request_lists_screen.h"
#include "features/quality/quality_routes.h"
#include "features/receiving/quality_check_screen.h"
#include "features/receiving/receive_screens.h"
#include "features/reports/driver_rendement_screen.h"
#include "features/reports/reports_screen.h"
#include "features/reports/speed_infractions_screen.h"
#include "features/sites/base_edit_screen.h"
#include "features/sites/bases_screen.h"
#include "features/sites/geofences_screen.h"
#include "features/sites/sites_screen.h"
#include "features/supplier_invoices/invoices_screen.h"
#include "features/supplier_quotes/quotes_screen.h"
#include "features/suppliers/stock_screens.h"
#include "features/suppliers/supplier_360_screen.h"
#include "features/suppliers/supplier_directory_screen.h"
#include "features/supply/supply_dashboard_screen.h"
#include "features/supply/supply_hub_screen.h"
#include "features/sync/sync_screen.h"
#include "features/trips/trip_history_screen.h"
#include "navigation/router/route_table_provider.h"
#include "shell/shell/app_shell.h"

namespace app {

namespace {

using fw::Route;
// The conversation of a thread route, and whether it is shown as a chat bubble.
std::string threadId(const fw::RouteMatch& match) { return match.pathParameter("id"); }
// Readers with a fixed answer: the route that was matched decides the value, not its parameters.
// They take a match because Screens::screen calls every reader with one.
bool inBubble(const fw::RouteMatch&) { return true; }
bool inShell(const fw::RouteMatch&) { return false; }

// The extra travels with the navigation and is no part of the path. A null pointer here means
// there is no text to read, and the screen then receives an empty optional. The text is copied, so
// the page does not depend on the match staying alive.
std::optional<std::string> extraText(const fw::RouteMatch& match) {
  if (const auto* text = match.extra<std::string>()) return *text;
  return std::nullopt;
}

// The call of "/call": the query's "id", else a text given as the navigation's extra.
std::optional<std::string> callIdOf(const fw::RouteMatch& match) {
  // The query wins over the extra: "/call?id=7" opened with the extra "9" gives "7", and "/call"
  // with the same extra gives "9". With neither, the screen gets an empty optional.
  auto id = match.queryParameter("id");
  if (!id) id = extraText(match);
  return id;
}

// The path parameter "id" of a record's route.
std::string idOf(const fw::RouteMatch& match) { return match.pathParameter("id"); }

// The agreement review asks again 5 s after each "not ready" and waits 120 s at most.
std::chrono::milliseconds agreementPoll(const fw::RouteMatch&) { return std::chrono::seconds(5); }
// With 5 s between two questions, 120 s leaves room for about 24 of them. A change to one of the
// two values changes that count.
std::chrono::milliseconds agreementWait(const fw::RouteMatch&) { return std::chrono::seconds(120); }

// Builds the pages of one container.
class Screens {
 public:
  // Keeps an address and nothing else, so a copy of this object is cheap and refers to the same
  // container.
  explicit Screens(fw::ProviderContainer& container) : container_(&container) {}

  // A built screen, over the container and the router, with the arguments that `read`
  // takes from the navigation.
  template <class S, class... Read>
  fw::PageBuilder screen(Read... read) const {
    // Captures the container's address and copies of the readers, but not `this`, because the
    // builder is run long after the Screens object in appRoutes has gone. The readers run at each
    // build and their results follow the container and the router in the order given:
    // screen<ConversationThreadScreen>(threadId, inBubble) on "/chat/bubble/5" constructs the
    // screen with (container, router, "5", true). A reader's return type must therefore suit the
    // constructor parameter at its position.
    return [container = container_, read...](fw::Router& router, const fw::RouteMatch& match) -> Gtk::Widget* {
      return Gtk::make_managed<S>(*container, router, read(match)...);
    };
  }

  // For the page and route factories of other features, which take the container itself and return
  // something ready to be listed.
  fw::ProviderContainer& container() const { return *container_; }

  fw::ShellBuilder shell() const {
    // As in screen(), the address is copied into the lambda so that it does not lean on this
    // object. The body is the widget the router wants framed, and the AppShell made here is
    // managed, so the widget it is added to takes over its deletion.
    return [container = container_](fw::Router& router, Gtk::Widget& body) -> Gtk::Widget* {
      return Gtk::make_managed<AppShell>(*container, router, body);
    };
  }

 private:
  fw::ProviderContainer* container_;
};

// Pages outside the navigation shell, so no AppShell is built around them.
std::vector<Route> authRoutes(const Screens& s) {
  std::vector<Route> routes;
  routes.push_back(Route::page("/splash", s.screen<SplashScreen>()));
  routes.push_back(Route::page("/login", s.screen<LoginScreen>()));
  routes.push_back(Route::page("/forgot", s.screen<ForgotPasswordScreen>()));
  // The token stays optional: "/reset?token=abc" passes "abc", while a bare "/reset" still opens
  // the screen, with an empty optional.
  routes.push_back(Route::page(
      "/reset", s.screen<ResetPasswordScreen>([](const fw::RouteMatch& m) { return m.queryParameter("token"); })));
  routes.push_back(Route::page("/mfa", s.screen<MfaScreen>(extraText)));
  routes.push_back(Route::page("/mfa-enroll", s.screen<MfaEnrollScreen>([](const fw::RouteMatch& m) {
    // Copied out of the extra, since the match owns the original. When "/mfa-enroll" is reached
    // without such an extra, by its path alone for example, the requirement stays empty and the
    // screen has to cope with that.
    std::optional<MfaEnrollmentRequired> requirement;
    if (const auto* enrollment = m.extra<MfaEnrollmentRequired>()) requirement = *enrollment;
    return requirement;
  })));
  routes.push_back(Route::page("/orgs", s.screen<OrgSelectionScreen>()));
  routes.push_back(Route::page("/no-access", s.screen<NoAccessScreen>()));
  return routes;
}

std::vector<Route> callRoutes(const Screens& s) {
  std::vector<Route> routes;
  // The same screen as the shell's "/chat/:id", listed here at the top level so that the thread
  // appears without the AppShell. The extra path segment keeps the two apart: "/chat/bubble/5" has
  // three segments and "/chat/:id" has two.
  routes.push_back(Route::page("/chat/bubble/:id", s.screen<ConversationThreadScreen>(threadId, inBubble)));
  routes.push_back(Route::page("/call", s.screen<CallScreen>(callIdOf)));
  routes.push_back(
      Route::page("/calls/:id/agreement", s.screen<CallAgreementScreen>(idOf, agreementPoll, agreementWait)));
  return routes;
}

// Children of "/more/installations", with paths relative to it. One wizard serves both "new" and
// ":id": an empty optional means that no installation was named, a filled one carries its id.
std::vector<Route> installationRoutes(const Screens& s) {
  std::vector<Route> children;
  // Listed ahead of ":id", whose parameter the word "new" would fit as well. The same order is
  // kept wherever the two stand side by side in this table.
  children.push_back(Route::page(
      "new", s.screen<InstallationWizardScreen>([](const fw::RouteMatch&) { return std::optional<std::string>(); })));
  // The nested "fix" page has no parameter of its own and reads the one of this level:
  // "/more/installations/7/fix" gives FixConnectionScreen the id "7".
  children.push_back(Route::page(":id", s.screen<InstallationWizardScreen>([](const fw::RouteMatch& m) {
    return std::optional<std::string>(m.pathParameter("id"));
  }),
                                 {Route::page("fix", s.screen<FixConnectionScreen>(idOf))}));
  return children;
}

// Children of "/more/plan". The two trip pages have three segments, such as "trip/42/media", so
// the one-segment ":id" of an order does not compete with them.
std::vector<Route> planRoutes(const Screens& s) {
  std::vector<Route> children;
  // The plant side; adding follows the user's permissions.
  children.push_back(
      Route::page("trip/:tripId/media", s.screen<TripMediaScreen>(
                                            [](const fw::RouteMatch& m) {
                                              // The parameter is named "tripId" here, so idOf
                                              // would not find it. The name in the path and the
                                              // name in the reader must be changed together, as
                                              // the compiler does not link them.
                                              return TripMediaScope{m.pathParameter("tripId"), false};
                                            },
                                            [](const fw::RouteMatch&) { return std::optional<bool>(); })));
  // "/more/plan/trip/42/note" constructs the note screen with "42" and false, the same arguments
  // that deliveryNotePage gives for that trip.
  children.push_back(
      Route::page("trip/:tripId/note",
                  s.screen<DeliveryNoteScreen>([](const fw::RouteMatch& m) { return m.pathParameter("tripId"); },
                                               [](const fw::RouteMatch&) { return false; })));
  children.push_back(
      Route::page(":id", s.screen<ConcreteOrderScreen>([](const fw::RouteMatch& m) { return m.pathParameter("id"); })));
  return children;
}

// Everything below "/more", with paths relative to it: "devices" answers to "/more/devices". They
// belong to the shell's last branch, so these pages appear inside the AppShell.
std::vector<Route> moreChildren(const Screens& s) {
  std::vector<Route> c;
  c.push_back(Route::page("devices", s.screen<DeviceInventoryScreen>()));
  c.push_back(Route::page("documents", s.screen<DocumentsScreen>()));
  // A new alert from a link or a tap opens over the same page, its filters and tab kept.
  c.push_back(
      Route::page("alerts",
                  s.screen<FleetAlertsScreen>([](const fw::RouteMatch& m) { return m.queryParameter("alertId"); }))
          .updatedOnQuery([](Gtk::Widget& page, const fw::RouteMatch& m) {
            // Called with the page that is already open, which arrives as a plain widget, hence
            // the cast; a widget of another type is left alone. A query without "alertId" passes
            // an empty optional, which replaces the earlier id instead of keeping it.
            if (auto* alerts = dynamic_cast<FleetAlertsScreen*>(&page)) alerts->setAlertId(m.queryParameter("alertId"));
          }));
  // The list and the file of one driver: "/more/drivers/8" builds DriverFileScreen with "8".
  // driverFilePage makes the page of a driver through that screen's own factory and takes the id
  // from its caller.
  c.push_back(Route::page(
      "drivers", s.screen<DriversScreen>(),
      {Route::page(":id", s.screen<DriverFileScreen>([](const fw::RouteMatch& m) { return m.pathParameter("id"); }))}));
  c.push_back(Route::page("reports", s.screen<ReportsScreen>()));
  c.push_back(Route::page("rendement", s.screen<DriverRendementScreen>()));
  // Both arguments are optional and of the same type, so swapping the readers would compile and
  // filter by the wrong thing. The order is driver, then vehicle; "?vehicle=3" alone gives an
  // empty driver and "3".
  c.push_back(Route::page("infractions", s.screen<SpeedInfractionsScreen>(
                                             [](const fw::RouteMatch& m) { return m.queryParameter("driver"); },
                                             [](const fw::RouteMatch& m) { return m.queryParameter("vehicle"); })));
  // These three builders come from the admin feature's factories, which need the container, and
  // not from screen().
  c.push_back(Route::page("users", usersScreenPage(s.container())));
  c.push_back(Route::page("roles", rolesScreenPage(s.container())));
  c.push_back(Route::page("new-people", newPeopleScreenPage(s.container())));
  c.push_back(Route::page("papers", s.screen<PapersReviewScreen>(),
                          {Route::page("renew", s.screen<PapersToRenewScreen>([](const fw::RouteMatch& m) {
                            NotificationData params;
                            // Copies the parameters that are present and leaves no key for the
                            // others: "?entityType=a&entityId=7" yields two entries, not four with
                            // blanks. The names serve both as query parameters and as keys for
                            // RenewTarget::fromParams, so a renamed one has to change on both
                            // sides.
                            for (const char* name : {"entityType", "entityId", "documentType", "documentId"})
                              if (std::optional<std::string> value = m.queryParameter(name)) params[name] = *value;
                            return RenewTarget::fromParams(params);
                          }))}));
  // Has no page of its own. The target is a full path, unlike the relative ones around it, and has
  // to follow if "installations" or its "new" child is renamed.
  c.push_back(Route::redirecting(
      "add-device", [](const fw::RouteMatch&) { return std::optional<std::string>("/more/installations/new"); }));
  c.push_back(Route::page("installations", s.screen<InstallationsScreen>(), installationRoutes(s)));
  c.push_back(Route::page("driver", s.screen<DriverProfileScreen>()));
  c.push_back(Route::page("sites", s.screen<SitesScreen>()));
  // One edit screen for both children: "new" passes an empty optional and "/more/bases/4" passes
  // "4".
  c.push_back(Route::page(
      "bases", s.screen<BasesScreen>(),
      {Route::page("new", s.screen<BaseEditScreen>([](const fw::RouteMatch&) { return std::optional<std::string>(); })),
       Route::page(":id", s.screen<BaseEditScreen>([](const fw::RouteMatch& m) {
         return std::optional<std::string>(m.pathParameter("id"));
       }))}));
  c.push_back(Route::page("geofences", s.screen<GeofencesScreen>()));
  c.push_back(Route::page("clients", s.screen<ClientsScreen>()));
  c.push_back(Route::page("inbox", s.screen<CrmInboxScreen>()));
  c.push_back(Route::page("leads", s.screen<LeadsScreen>()));
  c.push_back(Route::page("pipeline", s.screen<PipelineScreen>()));
  c.push_back(Route::page("quotes", s.screen<QuotesScreen>()));
  c.push_back(Route::page("follow-ups", s.screen<FollowUpsScreen>()));
  c.push_back(Route::page("plan", s.screen<ConcretePlanScreen>(), planRoutes(s)));
  // Samples sit under their own "samples" segment, so "/more/lab/samples/new" would be read as a
  // sample whose id is "new", while "/more/lab/new" opens the creation form.
  c.push_back(Route::page("lab", s.screen<LabHomeScreen>(),
                          {Route::page("new", s.screen<SampleCreateScreen>()),
                           Route::page("samples/:id", s.screen<SampleDetailScreen>([](const fw::RouteMatch& m) {
                             return m.pathParameter("id");
                           }))}));
  c.push_back(Route::page("notif-settings", s.screen<NotificationSettingsScreen>()));
  c.push_back(Route::page("profile", s.screen<ProfileSecurityScreen>()));
  c.push_back(Route::page("settings", s.screen<AppSettingsScreen>()));
  c.push_back(Route::page("offline", s.screen<OfflineStateScreen>()));
  c.push_back(Route::page("sync", s.screen<SyncScreen>()));
  return c;
}

// The home tab over its start screens.
fw::PageBuilder homeTab(const Screens& s) {
  // Captures a copy of `s`: the reference points to a local of appRoutes, which has returned by
  // the time the tab is built.
  return [s](fw::Router& router, const fw::RouteMatch&) -> Gtk::Widget* {
    // Wraps a generic lambda into a function that makes its screen when called. `built` may refer
    // to `s` because it does not outlive this call, but the function it returns does, so that one
    // takes the container's address and a copy of `make`.
    auto built = [&s](auto make) {
      return [container = &s.container(), make](fw::Router& r) -> Gtk::Widget* { return make(*container, r); };
    };
    // Each field receives a maker and not a widget, so filling in five of them creates no screen.
    // The tab is given them all and can call the one it needs, with the router passed at that
    // moment.
    HomeStartPages pages;
    pages.dashboard = built([](auto& c, auto& r) { return Gtk::make_managed<HomeDashboardScreen>(c, r); });
    pages.driverDay = built([](auto& c, auto& r) { return Gtk::make_managed<DriverDayScreen>(c, r); });
    pages.plan = built([](auto& c, auto& r) { return Gtk::make_managed<ConcretePlanScreen>(c, r); });
    pages.installations = built([](auto& c, auto& r) { return Gtk::make_managed<InstallationsScreen>(c, r); });
    pages.more = built([](auto& c, auto& r) { return Gtk::make_managed<MoreScreen>(c, r); });
    return Gtk::make_managed<HomeTabScreen>(s.container(), router, std::move(pages));
  };
}

// Four branches in the order home, map, chat, more, each pairing its routes with the path of its
// first page. That path is written twice, in the route and as the branch's second member, and the
// two must stay equal.
Route navigationShell(const Screens& s) {
  std::vector<fw::ShellBranch> branches;
  branches.push_back({{Route::page("/home", homeTab(s))}, "/home"});
  // The map takes a plain string, so a missing "vehicle" becomes "" and cannot be told from an
  // empty one.
  branches.push_back({{Route::page("/map", s.screen<LiveMapScreen>([](const fw::RouteMatch& m) {
                        return m.queryParameter("vehicle").value_or("");
                      }))},
                      "/map"});
  std::vector<Route> chat;
  // The thread is nested in the conversation list, and inShell passes false where the bubble route
  // passes true.
  chat.push_back(Route::page("/chat", s.screen<ConversationsScreen>(),
                             {Route::page(":id", s.screen<ConversationThreadScreen>(threadId, inShell))}));
  branches.push_back({std::move(chat), "/chat"});
  branches.push_back({{Route::page("/more", s.screen<MoreScreen>(), moreChildren(s))}, "/more"});
  return Route::shell(std::move(branches), s.shell());
}

// Full-screen areas beside the shell. "/alerts" here and "/more/alerts" in the shell are different
// screens: this one opens an alert by path, the other takes it from the query.
std::vector<Route> operationsRoutes(const Screens& s) {
  std::vector<Route> r;
  r.push_back(
      Route::page("/alerts", s.screen<AlertsScreen>(), {Route::page(":id", s.screen<AlertDetailsScreen>(idOf))}));
  // "batch" takes its trip from the query, as in "/production/batch?trip=12"; without one the
  // screen gets "", not an empty optional.
  r.push_back(Route::page("/production", s.screen<PlanningHomeScreen>(),
                          {Route::page("quality", s.screen<QualityStatusScreen>()),
                           Route::page("batch", s.screen<BatchWeightsScreen>([](const fw::RouteMatch& m) {
                             return m.queryParameter("trip").value_or("");
                           })),
                           Route::page("stats", s.screen<StatsScreen>())}));
  r.push_back(Route::page("/missions", s.screen<MissionsScreen>(),
                          {Route::page(":id", s.screen<MissionsDetailScreen>(
                                                  [](const fw::RouteMatch& m) { return m.pathParameter("id"); }))}));
  return r;
}

Route clientRoute(const Screens& s) {
  std::vector<Route> c;
  // The path "/client/orders/3/trips/9" carries both ids, but the tracking screen is given "9"
  // alone. The order's id matters to the parent page.
  c.push_back(Route::page(
      "orders/:id", s.screen<ClientOrderScreen>([](const fw::RouteMatch& m) { return m.pathParameter("id"); }),
      {Route::page("trips/:tripId",
                   s.screen<ClientTrackScreen>([](const fw::RouteMatch& m) { return m.pathParameter("tripId"); }))}));
  c.push_back(Route::page("company", s.screen<ClientCompanyScreen>()));
  // The pin screen serves two paths: "sites/new" names no site and passes an empty optional, while
  // "/client/sites/5/pin" passes "5".
  c.push_back(Route::page("sites/new", s.screen<ClientSitePinScreen>([](const fw::RouteMatch&) {
    return std::optional<std::string>();
  })));
  c.push_back(Route::page("sites/:id/pin", s.screen<ClientSitePinScreen>([](const fw::RouteMatch& m) {
    return std::optional<std::string>(m.pathParameter("id"));
  })));
  // The factory returns a whole route, path included, so it is appended as it is. Its path has to
  // fit under "/client".
  c.push_back(clientComplaintRoute(s.container()));
  return Route::page("/client", s.screen<ClientHomeScreen>(), std::move(c));
}

// The initial line of a new purchase request: the navigation's extra when it is a draft
// line, else none.
std::optional<supply::RequestDraftLine> draftLineOf(const fw::RouteMatch& match) {
  // Copied, as the form may edit the line after the match has gone. A request form opened by its
  // path alone starts without one.
  if (const auto* draft = match.extra<supply::RequestDraftLine>()) return *draft;
  return std::nullopt;
}

// Whether a request's detail was opened to decide on it.
bool fromApprovals(const fw::RouteMatch&) { return true; }
// RequestDetailScreen is listed three times, under "serve", "requests" and "approvals". The last
// passes true and the other two pass false, so the way in decides, whatever the request's id.
bool notFromApprovals(const fw::RouteMatch&) { return false; }

// Children of "/supply", relative to it. Paths under it that look like those elsewhere, such as
// "quotes", do not clash: "/more/quotes" and "/supply/quotes" are separate screens.
Route supplyRoute(const Screens& s) {
  std::vector<Route> c;
  c.push_back(Route::page("dashboard", s.screen<supply::SupplyDashboardScreen>()));
  c.push_back(Route::page("stock", s.screen<suppliers::StockListScreen>(),
                          {Route::page(":id", s.screen<suppliers::StockItemScreen>(idOf))}));
  // The parameter is "orderId", which idOf does not read, so this route brings its own reader. The
  // check page below does the same for "receiptId".
  c.push_back(Route::page("receive", s.screen<supply::ExpectedOrdersScreen>(),
                          {Route::page(":orderId", s.screen<supply::ReceiveOrderScreen>([](const fw::RouteMatch& m) {
                            return m.pathParameter("orderId");
                          }))}));
  c.push_back(Route::page("check/:receiptId", s.screen<supply::QualityCheckScreen>([](const fw::RouteMatch& m) {
    return m.pathParameter("receiptId");
  })));
  c.push_back(Route::page("counts", s.screen<supply::CountsScreen>(),
                          {Route::page(":id", s.screen<supply::CountScreen>(
                                                  [](const fw::RouteMatch& m) { return m.pathParameter("id"); }))}));
  c.push_back(Route::page("serve", s.screen<supply::ServeListScreen>(),
                          {Route::page(":id", s.screen<supply::RequestDetailScreen>(idOf, notFromApprovals))}));
  c.push_back(Route::page("buy", s.screen<supply::BuyListScreen>(),
                          {Route::page(":id", s.screen<supply::BuyFormScreen>(idOf))}));
  // "new" goes first for the reason given with the installations. Its line comes from the
  // navigation's extra, so it does not show in the path and is not restored from it.
  c.push_back(Route::page("requests", s.screen<supply::MyRequestsScreen>(),
                          {Route::page("new", s.screen<supply::RequestFormScreen>(draftLineOf)),
                           Route::page(":id", s.screen<supply::RequestDetailScreen>(idOf, notFromApprovals))}));
  c.push_back(Route::page("directory", s.screen<suppliers::SupplierDirectoryScreen>(),
                          {Route::page(":id", s.screen<suppliers::Supplier360Screen>(idOf))}));
  c.push_back(Route::page("suppliers", s.screen<office::OfficeSuppliersScreen>()));
  // The list and the single order are one screen class. The list route passes no third argument
  // and leaves it to the constructor's default; the ":id" route passes a filled optional. Quotes,
  // receipts and invoices below follow the same pattern.
  c.push_back(
      Route::page("orders", s.screen<office::OfficeOrdersScreen>(),
                  {Route::page(":id", s.screen<office::OfficeOrdersScreen>([](const fw::RouteMatch& m) {
                     return std::optional<std::string>(m.pathParameter("id"));
                   }))}));
  c.push_back(
      Route::page("quotes", s.screen<office::OfficeQuotesScreen>(),
                  {Route::page(":id", s.screen<office::OfficeQuotesScreen>([](const fw::RouteMatch& m) {
                     return std::optional<std::string>(m.pathParameter("id"));
                   }))}));
  c.push_back(Route::page("receipts", s.screen<office::OfficeReceiptsScreen>(),
                          {Route::page(":id", s.screen<office::OfficeReceiptsScreen>([](const fw::RouteMatch& m) {
                            return std::optional<std::string>(m.pathParameter("id"));
                          }))}));
  c.push_back(Route::page("invoices", s.screen<office::OfficeInvoicesScreen>(),
                          {Route::page(":id", s.screen<office::OfficeInvoicesScreen>([](const fw::RouteMatch& m) {
                            return std::optional<std::string>(m.pathParameter("id"));
                          }))}));
  c.push_back(Route::page("valuation", s.screen<office::OfficeValuationScreen>()));
  // The one place where a request is opened to be decided on: "/supply/approvals/6" and
  // "/supply/requests/6" show the same request, with true and false as the last argument.
  c.push_back(Route::page("approvals", s.screen<supply::ApprovalsScreen>(),
                          {Route::page(":id", s.screen<supply::RequestDetailScreen>(idOf, fromApprovals))}));
  return Route::page("/supply", s.screen<supply::SupplyHubScreen>(), std::move(c));
}

// A vehicle's "file" and "live" pages are nested under its ":id" and read that same parameter, so
// "/vehicles/12/live" builds the live screen with "12".
std::vector<Route> fleetRoutes(const Screens& s) {
  std::vector<Route> r;
  r.push_back(Route::page("/vehicles", s.screen<FleetListScreen>(),
                          {Route::page("new", s.screen<VehicleCreateScreen>()),
                           Route::page(":id", s.screen<VehicleDetailScreen>(idOf),
                                       {Route::page("file", s.screen<VehicleFileScreen>(idOf)),
                                        Route::page("live", s.screen<LiveVehicleScreen>(idOf))})}));
  r.push_back(Route::page("/trips", s.screen<TripHistoryScreen>()));
  // A sibling of "/trips" and not its child, hence the full path. What to play back arrives as a
  // text extra; opened by path alone, the screen gets an empty optional.
  r.push_back(Route::page("/trips/playback", s.screen<RoutePlaybackScreen>(extraText)));
  return r;
}

template <class T>
void append(std::vector<T>& to, std::vector<T> more) {
  // `more` is taken by value, so a temporary list is moved in and its items are moved on, without
  // copying a route and its nested children. An empty list adds nothing.
  for (auto& item : more) to.push_back(std::move(item));
}

}  // namespace

// `screens` is a local, which works because the builders copy the container's address or the whole
// Screens object and none refers back to it. The order of the calls is the order of the top-level
// routes. The non-conformity route comes ready-made from its factory, so it takes the container
// directly.
std::vector<fw::Route> appRoutes(fw::ProviderContainer& container) {
  const Screens screens(container);
  std::vector<Route> routes = authRoutes(screens);
  append(routes, callRoutes(screens));
  routes.push_back(navigationShell(screens));
  append(routes, operationsRoutes(screens));
  routes.push_back(clientRoute(screens));
  routes.push_back(qualityNcRoute(container));
  routes.push_back(supplyRoute(screens));
  append(routes, fleetRoutes(screens));
  return routes;
}

// For a driver whose id the caller already has, with no route to read it from.
fw::PageBuilder driverFilePage(fw::ProviderContainer& container, std::string driverId) {
  return DriverFileScreen::page(container, std::move(driverId));
}

fw::PageBuilder deliveryNotePage(fw::ProviderContainer& container, std::string tripId) {
  // The id is fixed when the builder is made and the match is ignored. The lambda keeps its own
  // string and passes it on without moving it, so the builder can be run again for the same trip.
  return
      [container = &container, tripId = std::move(tripId)](fw::Router& router, const fw::RouteMatch&) -> Gtk::Widget* {
        return Gtk::make_managed<DeliveryNoteScreen>(*container, router, tripId, false);
      };
}

// Puts three functions into the table, not finished routes: appRoutes runs when someone calls it
// with a container. The values are matched to RouteTable's members by position, and the two page
// functions have the same signature, so swapping them would compile.
fw::Override appRouteTableOverride() {
  return routeTableProvider.overrideWithValue(RouteTable{appRoutes, driverFilePage, deliveryNotePage});
}

}  // namespace app
