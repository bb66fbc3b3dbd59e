/*
 * Shows an organisation's fleet alerts as a feed with filters, next to a tab of alert rules, and
 * can open one alert by its id in a sheet. Data flows down: the screen's build() watches the
 * organisation and the right to manage rules and hands them to the tabs through setSource(). A
 * chip press flows up: the feed reports the new query to the screen, which stores it and rebuilds,
 * and so passes it down again. Organisation and query together form the request under which the
 * feed is watched, retried and refreshed, so those three places have to agree on it.
 */
#include "features/alerts/fleet_alerts_screen.h"

#include <async/spawn.h>
#include <glibmm/main.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/centred_column.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <utility>

#include "base/api/api_failure.h"
#include "base/api/best_effort.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/pending_badge.h"
#include "components/pull_list.h"
#include "data/alerts/fleet_alert_providers.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "features/alerts/alert_detail_sheet.h"
#include "features/alerts/alert_rule_sheet.h"
#include "features/alerts/alert_sheet_kit.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "fleet alerts: ";
// The order here is the order of the chips on the screen, and a value that is not listed gets no
// chip.
constexpr AlertSeverity kSeverities[] = {AlertSeverity::info, AlertSeverity::warning, AlertSeverity::critical};
constexpr AlertStatus kStatuses[] = {AlertStatus::open, AlertStatus::acknowledged, AlertStatus::resolved};

// A row of choice chips that scrolls sideways: "All" first, then one chip per value.
template <class T, std::size_t N>
Gtk::Widget& chipRow(const std::string& prefix, const T (&values)[N], const std::optional<T>& selected,
                     const std::string& allLabel, const std::function<std::string(T)>& wire,
                     const std::function<std::string(T)>& label, const std::function<void(std::optional<T>)>& onPick) {
  // An empty `selected` lights "All", since comparing an empty optional with a value is false for
  // every other chip. Picking "All" reports nullopt, which means no filter. Widget names are the
  // prefix and the wire word, or "all": alert-feed-sev-all, for example.
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row.pack_start(alertChoiceChip(prefix + "all", allLabel, !selected, [onPick] { onPick(std::nullopt); }),
                 Gtk::PACK_SHRINK);
  for (const T& value : values) {
    // `wire` and `label` are called right here, while `onPick` is copied into the chip, because it
    // is needed long after this call has returned.
    row.pack_start(
        alertChoiceChip(prefix + wire(value), label(value), selected == value, [onPick, value] { onPick(value); }),
        Gtk::PACK_SHRINK);
  }
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  // With vertical scrolling off, the scroller has to take its height from the chips; passing on
  // their natural height sees to that.
  scroller.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  scroller.set_propagate_natural_height(true);
  scroller.add(row);
  return scroller;
}

// Each part appears only if it has text, and the line break only between two parts. A subject with
// a rule gives two lines, a rule alone gives one line without a break before it, and neither gives
// an empty string.
std::string cardDetails(const FleetAlertEntry& alert, const std::string& language) {
  std::string details;
  if (const std::string subject = alert.subjectLabel(); !subject.empty())
    details = tr("alertsSubject", language) + ": " + subject;
  if (alert.rule && !alert.rule->name.empty()) {
    if (!details.empty()) details += "\n";
    details += tr("alertsRuleLabel", language) + ": " + alert.rule->name;
  }
  return details;
}

}  // namespace

// The card is filled once, here, and its ref_ has an empty rebuild callback: it serves to read the
// language and to format the time. A change reaches the screen because AlertFeedTab makes new
// cards each time it builds its list.
AlertCard::AlertCard(fw::ProviderContainer& container, fw::Router& router, const FleetAlertEntry& alert,
                     std::function<void()> onTap)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), ref_(container, [] {}) {
  set_name("alert-card-" + alert.id);
  applyFixedStyle(*this, "* { background-color: #1E293B; border-radius: 12px; padding: 12px; }");
  const std::string language = ref_.watch(localeProvider);
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::triangleAlert);
  applyFixedStyle(icon, "* { color: " + alertSeverityColour(alert.severity).css() + "; font-size: 20px; }");
  head.pack_start(icon, Gtk::PACK_SHRINK);
  auto& title = alertText("alert-card-title", alert.title.empty() ? tr("alertsOpsTitle", language) : alert.title,
                          "* { color: white; font-size: 15px; font-weight: 700; }");
  title.set_hexpand(true);
  head.pack_start(title, Gtk::PACK_EXPAND_WIDGET);
  head.pack_start(*Gtk::make_managed<PendingBadge>(container, "fleetAlerts", alert.id), Gtk::PACK_SHRINK);
  head.pack_start(*Gtk::make_managed<AlertSeverityChip>(alert.severity, language), Gtk::PACK_SHRINK);
  column.pack_start(head, Gtk::PACK_SHRINK);
  column.pack_start(
      alertText("alert-card-details", cardDetails(alert, language), "* { color: #94A3B8; font-size: 13px; }"),
      Gtk::PACK_SHRINK);
  auto& timeRow = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& time = alertText("alert-card-time", tr("tsPrefix", language) + ": " + formatAlertTime(ref_, alert.occurredAt),
                         "* { color: #CBD5E1; font-size: 12px; }");
  time.set_hexpand(true);
  timeRow.pack_start(time, Gtk::PACK_EXPAND_WIDGET);
  timeRow.pack_start(*Gtk::make_managed<AlertStatusChip>(alert.status, language), Gtk::PACK_SHRINK);
  column.pack_start(timeRow, Gtk::PACK_SHRINK);
  open_.set_name("alert-card-open-" + alert.id);
  open_.set_relief(Gtk::RELIEF_NONE);
  open_.add(column);
  open_.signal_clicked().connect(std::move(onTap));
  pack_start(open_, Gtk::PACK_SHRINK);
  // The actions are packed beside open_ and not inside it, so that pressing one of them is not
  // also a tap on the card.
  pack_start(*Gtk::make_managed<AlertPaperActions>(container, router, alert, true), Gtk::PACK_SHRINK);
  show_all();
}

// No build is asked for here, as the organisation is not known yet. The owner has to call
// setSource(), which brings the first one.
AlertFeedTab::AlertFeedTab(fw::ProviderContainer& container, fw::Router& router, QueryChange onChange)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      router_(router),
      onChange_(std::move(onChange)),
      ref_(container, [this] { build(); }) {
  set_name("alert-feed-tab");
  chips_.set_margin_start(16);
  chips_.set_margin_end(16);
  chips_.set_margin_top(12);
  pack_start(chips_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
}

// Both values are stored before the rebuild because build() makes its request from them. Each call
// rebuilds, even when nothing has changed.
void AlertFeedTab::setSource(std::optional<std::string> orgId, AlertFeedQuery query) {
  orgId_ = std::move(orgId);
  query_ = query;
  ref_.rebuild();
}

void AlertFeedTab::build() {
  const std::string language = ref_.watch(localeProvider);
  const AlertFeedRequest request{orgId_, query_};
  const auto page = ref_.watch(fleetAlertFeedProvider(request));
  const bool mayAct = ref_.watch(hasOrgPermissionProvider("alerts.acknowledge"));

  auto& rows = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  const std::string all = tr("tabAll", language);
  // The label callback may hold `language` by reference because chipRow() calls it before
  // returning. The pick callback is kept by the chips and therefore captures only `this`.
  rows.pack_start(chipRow<AlertSeverity>(
                      "alert-feed-sev-", kSeverities, query_.severity, all,
                      [](AlertSeverity s) { return std::string(alertSeverityWire(s)); },
                      [&language](AlertSeverity s) { return tr(alertSeverityLabelKey(s), language); },
                      [this](std::optional<AlertSeverity> s) {
                        // Starting from a copy of the current query keeps the other filter: with
                        // the status "open" set, picking the severity "critical" asks for both.
                        // The tab does not store the result itself; it comes back through
                        // setSource().
                        AlertFeedQuery next = query_;
                        next.severity = s;
                        onChange_(next);
                      }),
                  Gtk::PACK_SHRINK);
  rows.pack_start(chipRow<AlertStatus>(
                      "alert-feed-status-", kStatuses, query_.status, all,
                      [](AlertStatus s) { return std::string(alertStatusWire(s)); },
                      [&language](AlertStatus s) { return tr(alertStatusLabelKey(s), language); },
                      [this](std::optional<AlertStatus> s) {
                        AlertFeedQuery next = query_;
                        next.status = s;
                        onChange_(next);
                      }),
                  Gtk::PACK_SHRINK);
  rows.show_all();
  // The chips are shown before the state of the page is looked at, so the filters stay in reach
  // while the feed loads, fails or turns out empty.
  chips_.display(rows, false);

  if (page.hasError()) {
    logAlertFailure("the alert feed did not load", page.exception());
    return body_.display(*Gtk::make_managed<LiveError>(
        container_, [this, request] { container_.invalidate(fleetAlertFeedProvider(request)); }));
  }
  if (!page.hasValue()) return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  const AlertFeedPage& feed = page.requireValue();
  if (feed.alerts.empty()) return body_.display(*Gtk::make_managed<LiveEmpty>(container_, "emptyAlerts"));
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(720, 12);
  column.set_margin_top(12);
  column.set_margin_bottom(24);
  for (const FleetAlertEntry& alert : feed.alerts) {
    // The closure keeps its own copies of the alert and the request, since the page they come from
    // lives only until the end of this build.
    column.pack_start(*Gtk::make_managed<AlertCard>(container_, router_, alert,
                                                    [this, alert, mayAct, request] {
                                                      showAlertSheet(*this,
                                                                     *Gtk::make_managed<AlertDetailSheet>(
                                                                         container_, router_, alert, mayAct, request));
                                                    }),
                      Gtk::PACK_SHRINK);
  }
  // The count appears only if there are alerts beyond this page. With page 1, a limit of 50 and a
  // total of 120, 50 is less than 120 and a full page reads "50 / 120"; with a total of 50 the
  // line is left out.
  if (feed.page * feed.limit < feed.total) {
    auto& count = alertText("alert-feed-count", std::to_string(feed.alerts.size()) + " / " + std::to_string(feed.total),
                            "* { color: #94A3B8; font-size: 12px; }");
    count.set_xalign(0.5f);
    column.pack_start(count, Gtk::PACK_SHRINK);
  }
  body_.display(pullList("alert-feed-list", column, [this] { fw::spawn(refresh(this), kLogPrefix); }));
}

// The request is fixed at the start, so a filter changed during the wait does not alter what is
// waited for. `self` is not used once the wait has begun, and its cancellable ties the wait to the
// life of the tab.
fw::Task<void> AlertFeedTab::refresh(AlertFeedTab* self) {
  fw::ProviderContainer* container = &self->container_;
  const AlertFeedRequest request{self->orgId_, self->query_};
  container->invalidate(fleetAlertFeedProvider(request));
  fw::Task<void> refreshTried =
      bestEffort(kLogPrefix, "the alert feed was not refreshed",
                 awaitSettled(*container, fleetAlertFeedProvider(request), self->lifetime_.cancellable()));
  co_await std::move(refreshTried);
}

FleetAlertsScreen::FleetAlertsScreen(fw::ProviderContainer& container, fw::Router& router,
                                     std::optional<std::string> alertId)
    : container_(container),
      router_(router),
      bar_("fleet-alerts-bar", tr("alertsOpsTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      feed_(container, router,
            [this](AlertFeedQuery query) {
              // The query is kept in the screen because build() hands it to the feed each time; a
              // copy held by the tab alone would be overwritten by the next build.
              query_ = query;
              ref_.rebuild();
            }),
      rules_(container, std::nullopt, false),
      add_({}, fw::ui::ActionButton::Kind::fab, fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  set_name("fleet-alerts-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  const std::string language = container.read(localeProvider);
  tabs_.addTab("fleet-alerts-tab-feed", tr("alertsFeedTab", language), feed_);
  tabs_.addTab("fleet-alerts-tab-rules", tr("alertRulesTab", language), rules_);
  bar_.setBottom(tabs_.takeHeader());
  // The add button depends on the visible tab, which no provider reports, so a change of tab has
  // to ask for the rebuild itself.
  tabChange_ = tabs_.pages().property_visible_child().signal_changed().connect([this] { ref_.rebuild(); });
  body_.add(tabs_, "tabs");
  body_.add(noOrg_, "none");
  column_.pack_start(bar_, Gtk::PACK_SHRINK);
  column_.pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  add(column_);
  add_.set_name("fleet-alerts-add");
  add_.set_halign(Gtk::ALIGN_END);
  add_.set_valign(Gtk::ALIGN_END);
  add_.set_margin_end(24);
  add_.set_margin_bottom(24);
  // Keeps show_all_children() below from revealing the button; whether it is visible is decided in
  // build() alone.
  add_.set_no_show_all(true);
  // orgId_ is read at the moment of the press, so the sheet gets the organisation of the latest
  // build.
  add_.signal_clicked().connect(
      [this] { showAlertSheet(*this, *Gtk::make_managed<AlertRuleSheet>(container_, orgId_, true)); });
  add_overlay(add_);
  show_all_children();
  ref_.rebuild();
  // Comes after the first build, so the tabs already have their source when an alert is to be
  // opened.
  setAlertId(std::move(alertId));
}

// The pages go before the screen's members do, and the stack reports each one leaving.
FleetAlertsScreen::~FleetAlertsScreen() { tabChange_.disconnect(); }

void FleetAlertsScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  canManage_ = ref_.watch(canManageAlertRulesProvider);
  bar_.setTitle(tr("alertsOpsTitle", language));
  add_.set_tooltip_text(tr("alertRulesAdd", language));
  // An empty id counts as no organisation, just like a missing one.
  const bool hasOrg = orgId && !orgId->empty();
  orgId_ = orgId;
  // Index 1 is the rules tab, the second one added in the constructor, so changing the order of
  // the tabs means changing this number.
  add_.set_visible(hasOrg && canManage_ && tabs_.selected() == 1);
  // Without an organisation the tabs get no new source; they are only hidden behind the notice
  // until one is there.
  if (!hasOrg) {
    noOrg_.display(*Gtk::make_managed<LiveEmpty>(container_, "emptyOrgs"));
    body_.set_visible_child(noOrg_);
    return;
  }
  noOrg_.clear();
  body_.set_visible_child(tabs_);
  feed_.setSource(orgId, query_);
  rules_.setSource(orgId, canManage_);
}

// The sheet opens only for an id that is not empty and differs from the previous one, so the
// comparison must come before the new id is stored. Setting "a" twice opens one sheet; "a", then
// nothing, then "a" again opens two, as the empty value is stored in between.
void FleetAlertsScreen::setAlertId(std::optional<std::string> alertId) {
  const bool opens = alertId && !alertId->empty() && alertId != alertId_;
  alertId_ = std::move(alertId);
  if (!opens) return;
  // After the frame in which the screen is laid out, so that the sheet rises over it.
  afterFrame_ = fw::ScopedConnection(Glib::signal_idle().connect(
      [this, id = *alertId_] {
        // Returning false afterwards removes the idle handler, so one request opens one sheet. The
        // id is a copy and does not change if setAlertId() is called again before this runs.
        openTappedAlert(id);
        return false;
      },
      Glib::PRIORITY_LOW));
}

// The organisation is read at the time of opening, not taken from the last build. The request has
// an empty query, so the chips chosen in the feed play no part in it.
void FleetAlertsScreen::openTappedAlert(std::string alertId) {
  const std::optional<std::string> orgId = container_.read(effectiveOrgIdProvider);
  showAlertSheet(*this, *Gtk::make_managed<FleetAlertByIdSheet>(container_, router_, std::move(alertId),
                                                                AlertFeedRequest{orgId, {}}));
}

}  // namespace app
