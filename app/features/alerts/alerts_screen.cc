/*
 * Builds the inbox page by turning up to three watched sources into one kind of row. build()
 * renews the header and the tabs, then hands over to buildMerged() or buildAppOnly() according to
 * the user's permissions; both end in showRows(), which draws one card for each row. Paging rests
 * on cursors_, whose first entry is nullopt and stands for the first page: the load-more row
 * appends a cursor and rebuilds, while refresh() of the merged inbox or a change of organisation
 * cuts the list back to that one entry. refresh() depends on orgId_ and appOnly_ as the latest
 * build() left them.
 */
#include "features/alerts/alerts_screen.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <http/url_encoding.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/action_button.h>
#include <ui/centred_column.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/load_more_row.h"
#include "components/pull_list.h"
#include "data/alerts/app_notifications_provider.h"
#include "data/alerts/fleet_alert_providers.h"
#include "data/fleet/api_vehicle.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "data/tracking/alert_providers.h"
#include "features/alerts/alert_detail_sheet.h"
#include "features/alerts/alert_sheet_kit.h"
#include "features/notifications/app_notification_route.h"
#include "features/profile/notification_settings_screen.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "alerts inbox: ";
constexpr fw::ui::Color kAccent = fw::ui::Color::rgb(0xF79527);

// The source is part of the widget name because ids of different sources may coincide: a tracker's
// alert and a fleet alert that both have the id 7 become inbox-row-gps-7 and inbox-row-fleet-7.
std::string rowKey(const InboxRow& row) {
  switch (row.source) {
    case InboxRow::Source::gps:
      return "inbox-row-gps-" + row.id;
    case InboxRow::Source::fleet:
      return "inbox-row-fleet-" + row.id;
    case InboxRow::Source::app:
      break;
  }
  return "inbox-row-app-" + row.id;
}

std::string hexOf(std::uint32_t colour) { return fw::ui::Color::rgb(colour).css(); }

// The read mark of one notification, not waited for: on success every organisation's
// notifications reload; a failure leaves them as they are.
fw::Task<void> markRead(fw::ProviderContainer* container, std::string id, fw::LifetimeToken containerAlive) {
  try {
    fw::Task<void> marking = markAppNotificationRead(container->read(apiProvider), id);
    co_await std::move(marking);
    // The container may have gone while the request was under way, so the token is asked before
    // the pointer is used again.
    if (containerAlive) container->invalidate(appNotificationsProvider);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the notification was not marked read", std::current_exception());
  }
}

// Turns the outcome of a wait into a flag: true once the provider has settled, false when the wait
// threw, a cancellation included. refresh() can thus stop at a source that failed without a try
// block of its own.
template <class P>
fw::Task<bool> settledQuietly(fw::ProviderContainer* container, P provider, fw::Cancellable cancellable) {
  try {
    auto settling = awaitSettled(*container, provider, std::move(cancellable));
    co_await std::move(settling);
    co_return true;
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "a source did not reload", std::current_exception());
    co_return false;
  }
}

}  // namespace

AlertsScreen::AlertsScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("alerts-bar", tr("alertsTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      settings_(fw::ui::lucide::settings, tr("ntTitle", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name("alerts-screen");
  applyFixedStyle(*this, "* { background-color: #0F172A; }");
  applyFixedStyle(bar_, "* { background-color: #020617; color: white; }");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  settings_.set_name("alerts-settings");
  // Above this page, so that going back returns here rather than to the more tab.
  settings_.signal_clicked().connect([this] {
    // The page builder captures the container's address and not the screen, so making the settings
    // page does not depend on any member of this one.
    router_.pushDetached("/more/notif-settings",
                         [container = &container_](fw::Router& router, const fw::RouteMatch&) -> Gtk::Widget* {
                           return Gtk::make_managed<NotificationSettingsScreen>(*container, router);
                         });
  });
  bar_.addAction(settings_);
  tabs_.set_margin_start(16);
  tabs_.set_margin_end(16);
  tabs_.set_margin_top(12);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(tabs_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // The first build comes last, when the bar and both slots are in place for it to fill. The
  // titles set above were read only once; from here on build() watches the language and sets them
  // again.
  ref_.rebuild();
}

// Leaves cursors_ alone, so further pages that were already added stay in the list when the user
// changes tabs; only the filter applied during the rebuild differs.
void AlertsScreen::selectTab(bool unreadOnly) {
  unreadOnly_ = unreadOnly;
  ref_.rebuild();
}

void AlertsScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("alertsTitle", language));
  settings_.setTooltip(tr("ntTitle", language));
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  // Cursors belong to the organisation whose pages gave them out, so another organisation starts
  // again at its first page. The comparison has to come before orgId_ is overwritten, or no change
  // would ever be seen.
  if (orgId != orgId_) cursors_ = {std::nullopt};
  orgId_ = orgId;

  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  auto& bar = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  bar.set_homogeneous(true);
  applyFixedStyle(bar,
                  "* { background-color: #1E293B; border-radius: 24px; border: 1px solid rgba(255,255,255,0.12); "
                  "padding: 4px; }");
  for (bool unread : {false, true}) {
    auto& tab = *Gtk::make_managed<Gtk::Button>(tr(unread ? "tabUnread" : "tabAll", language));
    tab.set_name(unread ? "alerts-tab-unread" : "alerts-tab-all");
    tab.set_relief(Gtk::RELIEF_NONE);
    // With unreadOnly_ false the pass for false matches and "All" is lit; with it true the second
    // pass matches, so exactly one tab is selected.
    const bool selected = unread == unreadOnly_;
    applyFixedStyle(tab, std::string("* { border-radius: 20px; background-image: none; background-color: ") +
                             (selected ? kAccent.css() : "transparent") + "; }");
    forEachLabel(tab, [selected](Gtk::Label& label) {
      applyFixedStyle(label, std::string("* { color: ") + (selected ? "white" : "#94A3B8") + "; font-weight: 700; }");
    });
    tab.signal_clicked().connect([this, unread] { selectTab(unread); });
    bar.pack_start(tab, Gtk::PACK_EXPAND_WIDGET);
  }
  head.pack_start(bar, Gtk::PACK_SHRINK);
  auto& separator = *Gtk::make_managed<Gtk::Label>(tr("separator", language));
  separator.set_name("alerts-separator");
  applyFixedStyle(separator, "* { color: rgba(255,255,255,0.5); }");
  head.pack_start(separator, Gtk::PACK_SHRINK);
  head.show_all();
  tabs_.display(head, false);

  const std::optional<ActiveOrgPermissions> permissions = ref_.watch(activeOrgPermissionsProvider);
  // Permissions that are not known yet count as allowed: the merged inbox is shown until a known
  // set turns out to hold neither right. The two rights are watched only once the set is known,
  // and the second only if the first is missing.
  const bool showsAlerts = !permissions || ref_.watch(hasOrgPermissionProvider("alerts.read")) ||
                           ref_.watch(hasOrgPermissionProvider("alerts.read_assigned"));
  // Kept for refresh(), which runs outside a build and must reload the same sources that the list
  // was made from.
  appOnly_ = !showsAlerts;
  if (showsAlerts)
    buildMerged(language, orgId);
  else
    buildAppOnly(language, orgId);
}

// The route is worked out now, while the notification is at hand, and the closure keeps copies of
// the id, the unread flag and the route. A tap on an unread notification without a route only
// marks it read; with a route it starts the marking and opens the page without waiting for the
// result.
InboxRow AlertsScreen::withAppOpen(InboxRow row, const AppNotification& notification) {
  const std::optional<std::string> route = appNotificationRoute(ref_, notification);
  row.open = [this, route, id = notification.id, unread = notification.unread()] {
    // The task is given the container and its lifetime token instead of the screen, so it can
    // finish after the screen has closed.
    if (unread) fw::spawn(markRead(&container_, id, container_.lifetimeToken()), kLogPrefix);
    if (route) openRoute(container_, router_, *route);
  };
  return row;
}

// Only the first alerts page decides between error, loading and list. The fleet alerts, the
// notifications, the vehicles and the further pages add what they have, and each is watched, so a
// late one brings a new build. The fleet alerts and the notifications are watched ahead of the
// early returns, so they need not wait for the first page.
void AlertsScreen::buildMerged(const std::string& language, const std::optional<std::string>& orgId) {
  const auto first = ref_.watch(alertsPageProvider(AlertsPageKey{orgId, std::nullopt}));
  const AlertFeedRequest request{orgId, {}};
  const auto feed = ref_.watch(fleetAlertFeedProvider(request));
  const bool mayAct = ref_.watch(hasOrgPermissionProvider("alerts.acknowledge"));
  const auto apps = ref_.watch(appNotificationsProvider(orgId));
  // The error is tested before the value, so an error wins even where an earlier value is still
  // held.
  if (first.hasError()) {
    logAlertFailure("the first alerts page did not load", first.exception());
    return body_.display(*Gtk::make_managed<LiveError>(container_, [this] { fw::spawn(refresh(this), kLogPrefix); }));
  }
  if (!first.hasValue()) return body_.display(*Gtk::make_managed<LiveLoading>(container_));

  std::vector<FleetAlert> gps = first.requireValue().alerts;
  AlertsPage lastLoaded = first.requireValue();
  bool loadingMore = false;
  bool furtherFailed = false;
  // Entry 0 is the first page, taken above, so the loop starts at 1. It stops at the first page
  // without a value, since lastLoaded must be the end of an unbroken run. With the cursors
  // {nullopt, a, b}, a loaded and b pending, the rows of two pages are shown, lastLoaded is page a
  // and loadingMore is true.
  for (std::size_t i = 1; i < cursors_.size(); ++i) {
    const auto page = ref_.watch(alertsPageProvider(AlertsPageKey{orgId, cursors_[i]}));
    if (!page.hasValue()) {
      furtherFailed = page.hasError();
      loadingMore = !furtherFailed;
      if (furtherFailed) logAlertFailure("a further alerts page did not load", page.exception());
      break;
    }
    gps.insert(gps.end(), page.requireValue().alerts.begin(), page.requireValue().alerts.end());
    lastLoaded = page.requireValue();
  }

  // The vehicles name the alerts' trucks, never by their ids: nothing until they load, and
  // words for a truck the list does not hold.
  const auto vehicles = ref_.watch(vehiclesProvider(orgId));
  // The labels are optional: the inbox is drawn without waiting for the vehicles, and a later
  // build fills them in.
  std::map<std::string, std::string> vehicleLabels;
  if (vehicles.hasValue())
    for (const ApiVehicle& vehicle : vehicles.requireValue()) vehicleLabels[vehicle.id] = vehicle.displayName();
  auto vehicleLabel = [&](const std::string& id) {
    const auto found = vehicleLabels.find(id);
    if (found != vehicleLabels.end()) return found->second;
    return vehicles.hasValue() ? tr("alertsUnknownVehicle", language) : std::string();
  };
  std::vector<InboxRow> rows;
  for (const FleetAlert& alert : gps) {
    InboxRow row = inboxRowFromGps(alert, language, vehicleLabel(alert.vehicleId));
    // The route is made once for each build and stored by value; an empty one leaves the tap
    // without effect.
    row.open = [this, route = recordRoute("/alerts/", alert.id)] {
      if (!route.empty()) router_.push(route);
    };
    rows.push_back(std::move(row));
  }
  if (feed.hasValue()) {
    for (const FleetAlertEntry& alert : feed.requireValue().alerts) {
      InboxRow row = inboxRowFromFleet(alert, alert.vehicleId ? vehicleLabel(*alert.vehicleId) : std::string());
      // The alert is copied into the closure because the tap comes long after this build and its
      // snapshot of the feed have ended.
      row.open = [this, alert, mayAct, request] {
        showAlertSheet(*this, *Gtk::make_managed<AlertDetailSheet>(container_, router_, alert, mayAct, request));
      };
      rows.push_back(std::move(row));
    }
  }
  if (apps.hasValue() && !apps.hasError()) {
    for (const AppNotification& notification : apps.requireValue())
      rows.push_back(withAppOpen(inboxRowFromApp(notification, language), notification));
  }
  // The rows were appended as tracker alerts, fleet alerts, notifications. As the sort is stable,
  // that is also their order when several share one instant.
  rows = mergedInbox(std::move(rows), unreadOnly_);

  Gtk::Widget* failureRow = nullptr;
  // The failure row stands in for alerts that could not be shown at all. When a reload fails but
  // older alerts are still held, those stay in the list and no such row appears.
  if (feed.hasError() && !feed.hasValue()) {
    logAlertFailure("the fleet alerts did not load", feed.exception());
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row.set_name("alerts-fleet-failed");
    auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::circleAlert);
    applyFixedStyle(icon, "* { color: #FCA5A5; }");
    auto& text = *Gtk::make_managed<Gtk::Label>(tr("alertsFleetFeedFailed", language));
    text.set_name("alerts-fleet-failed-text");
    text.set_xalign(0.0f);
    text.set_line_wrap(true);
    text.set_hexpand(true);
    applyFixedStyle(text, "* { color: white; }");
    auto& retry = *Gtk::make_managed<fw::ui::ActionButton>(tr("offRetry", language), fw::ui::ActionButton::Kind::text);
    retry.set_name("alerts-fleet-retry");
    // Reloads this one feed request only, so the pages of tracker alerts that were already added
    // keep their place.
    retry.signal_clicked().connect([this, request] { container_.invalidate(fleetAlertFeedProvider(request)); });
    row.pack_start(icon, Gtk::PACK_SHRINK);
    row.pack_start(text, Gtk::PACK_EXPAND_WIDGET);
    row.pack_start(retry, Gtk::PACK_SHRINK);
    failureRow = &row;
  }
  Gtk::Widget* furtherRow = nullptr;
  // A further page is offered only if its cursor is not in the list yet. With {nullopt, a} and a
  // last page that names a again, nothing is offered, so a repeated cursor cannot add the same
  // alerts twice. While a page is pending its cursor is already in the list, and loadingMore keeps
  // the row visible instead.
  const bool more = !furtherFailed && lastLoaded.hasMore() &&
                    std::find(cursors_.begin(), cursors_.end(), lastLoaded.nextCursor) == cursors_.end();
  if (loadingMore || more) {
    furtherRow = Gtk::make_managed<LoadMoreRow>(container_, loadingMore, [this, next = lastLoaded.nextCursor] {
      cursors_.push_back(next);
      ref_.rebuild();
    });
  }
  showRows(std::move(rows), failureRow, furtherRow, language);
}

// Filters the unread rows itself instead of calling mergedInbox(), which would also sort them by
// time and lose the order in which they were delivered.
void AlertsScreen::buildAppOnly(const std::string& language, const std::optional<std::string>& orgId) {
  const auto apps = ref_.watch(appNotificationsProvider(orgId));
  if (apps.hasError()) {
    logAlertFailure("the notifications did not load", apps.exception());
    return body_.display(*Gtk::make_managed<LiveError>(
        container_, [this, orgId] { container_.invalidate(appNotificationsProvider(orgId)); }));
  }
  if (!apps.hasValue()) return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  std::vector<InboxRow> rows;
  for (const AppNotification& notification : apps.requireValue()) {
    InboxRow row = withAppOpen(inboxRowFromApp(notification, language), notification);
    if (!unreadOnly_ || row.unread) rows.push_back(std::move(row));
  }
  showRows(std::move(rows), nullptr, nullptr, language);
}

// Both widgets may be null: `first` goes above the rows and `last` below them. The time zone is
// watched here, so both kinds of inbox are redrawn when it changes.
void AlertsScreen::showRows(std::vector<InboxRow> rows, Gtk::Widget* first, Gtk::Widget* last,
                            const std::string& language) {
  const std::string zone = ref_.watch(orgTimezoneProvider);
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(720, 12);
  column.set_margin_top(16);
  column.set_margin_bottom(16);
  // The empty notice would mislead beside a failure row, so with `first` present the list is drawn
  // even if it holds no rows.
  if (rows.empty() && !first) {
    auto& empty = *Gtk::make_managed<LiveEmpty>(container_, "emptyAlerts");
    empty.set_margin_top(80);
    column.pack_start(empty, Gtk::PACK_SHRINK);
  } else {
    if (first) column.pack_start(*first, Gtk::PACK_SHRINK);
    for (const InboxRow& row : rows) column.pack_start(rowCard(row, language, zone), Gtk::PACK_SHRINK);
    if (last) column.pack_start(*last, Gtk::PACK_SHRINK);
  }
  // A managed widget that never gets a parent has no one to destroy it. The short-lived box adopts
  // it and takes it along at the end of the block.
  if (last && !last->get_parent()) {
    Gtk::Box sink;  // a further-page row alone is not shown
    sink.add(*last);
  }
  body_.display(pullList("alerts-list", column, [this] { fw::spawn(refresh(this), kLogPrefix); }));
}

Gtk::Widget& AlertsScreen::rowCard(const InboxRow& row, const std::string& language, const std::string& zone) {
  auto& card = *Gtk::make_managed<Gtk::Button>();
  card.set_name(rowKey(row));
  card.set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(card, "* { background-image: none; background-color: #1E293B; border-radius: 12px; padding: 12px; }");
  auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(row.glyph);
  icon.set_valign(Gtk::ALIGN_START);
  applyFixedStyle(icon, "* { color: white; background-color: " + hexOf(row.colour) +
                            "; border-radius: 999px; padding: 8px; font-size: 18px; }");
  line.pack_start(icon, Gtk::PACK_SHRINK);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& title = *Gtk::make_managed<Gtk::Label>(row.title);
  title.set_name("inbox-row-title");
  title.set_xalign(0.0f);
  title.set_line_wrap(true);
  applyFixedStyle(
      title, std::string("* { color: white; font-size: 15px; font-weight: ") + (row.unread ? "800" : "700") + "; }");
  texts.pack_start(title, Gtk::PACK_SHRINK);
  // The dash is for a row without a time; any other time is written in the organisation's zone and
  // the user's language.
  const std::string time = row.time.empty() ? "—" : formatOrgIsolated(row.time, zone, language);
  // Subtitle and time share one label. A row with the subtitle "X" reads "X", a line break, then
  // the prefix and the time; one without a subtitle starts straight at the prefix, with no blank
  // line above it.
  auto& subtitle =
      *Gtk::make_managed<Gtk::Label>((row.subtitle.empty() ? std::string() : isolateDates(row.subtitle) + "\n") +
                                     tr("tsPrefix", language) + ": " + time);
  subtitle.set_name("inbox-row-subtitle");
  subtitle.set_xalign(0.0f);
  subtitle.set_line_wrap(true);
  // Breaks inside a word when the word alone is wider than the line, so that a long unbroken text
  // does not widen the card.
  subtitle.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  applyFixedStyle(subtitle, "* { color: #CBD5E1; font-size: 13px; }");
  texts.pack_start(subtitle, Gtk::PACK_SHRINK);
  line.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  if (row.unread) {
    auto& dot = *Gtk::make_managed<Gtk::Box>();
    dot.set_name("inbox-row-dot");
    dot.set_size_request(10, 10);
    dot.set_valign(Gtk::ALIGN_CENTER);
    applyFixedStyle(dot, "* { background-color: #1E3A8A; border-radius: 5px; min-width: 10px; min-height: 10px; }");
    line.pack_start(dot, Gtk::PACK_SHRINK);
  }
  card.add(line);
  // An empty function would throw when called, so such a card gets no handler. The connection
  // keeps its own copy of `open`, as the row itself is gone once showRows() returns.
  if (row.open) card.signal_clicked().connect(row.open);
  return card;
}

// Everything needed later is copied from the screen before the first wait, and `self` is not
// touched after it, so the screen may close while the sources reload. The container is used after
// each wait and has to live on.
fw::Task<void> AlertsScreen::refresh(AlertsScreen* self) {
  fw::ProviderContainer* container = &self->container_;
  const std::optional<std::string> orgId = self->orgId_;
  const fw::Cancellable cancellable = self->lifetime_.cancellable();
  if (self->appOnly_) {
    container->invalidate(appNotificationsProvider(orgId));
    fw::Task<bool> apps = settledQuietly(container, appNotificationsProvider(orgId), cancellable);
    co_await std::move(apps);
    co_return;
  }
  // The list is cut back before the pages are invalidated, so that the new build watches the first
  // page alone and the further ones are not asked for again.
  self->cursors_ = {std::nullopt};
  self->ref_.rebuild();
  // Without a key this drops the pages of every cursor, so "Load more" fetches them anew instead
  // of joining old pages to a new first one.
  container->invalidate(alertsPageProvider);
  container->invalidate(alertsProvider(orgId));
  container->invalidate(fleetAlertFeedProvider(AlertFeedRequest{orgId, {}}));
  container->invalidate(appNotificationsProvider(orgId));
  fw::Task<bool> gps = settledQuietly(container, alertsPageProvider(AlertsPageKey{orgId, std::nullopt}), cancellable);
  const bool gpsLoaded = co_await std::move(gps);
  // A source that failed ends the wait, not the reloading: the others were invalidated above and
  // still reach the list through the watches in buildMerged().
  if (!gpsLoaded) co_return;
  fw::Task<bool> fleet = settledQuietly(container, fleetAlertFeedProvider(AlertFeedRequest{orgId, {}}), cancellable);
  const bool fleetLoaded = co_await std::move(fleet);
  if (!fleetLoaded) co_return;
  fw::Task<bool> apps = settledQuietly(container, appNotificationsProvider(orgId), cancellable);
  co_await std::move(apps);
}

}  // namespace app
