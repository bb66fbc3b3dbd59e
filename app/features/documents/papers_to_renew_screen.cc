/*
 * Shows the organisation's papers to renew as a filterable board, grouped by urgency, and opens
 * the renewal form from a row or for a target given from outside. build watches the language, the
 * organisation and its list, and puts one view at a time into the body: empty, error, loading, all
 * good or the list. The filter lives in the screen, so choosing a chip only rebuilds from the list
 * already loaded. Form and reload run as spawned tasks; the redraw comes through the watched
 * providers, not from their results.
 */
#include "features/documents/papers_to_renew_screen.h"

#include <async/spawn.h>
#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/filled_text.h>
#include <ui/action_button.h>
#include <ui/centred_column.h>
#include <ui/chip.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <cstdio>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/ops_app_bar.h"
#include "components/pull_list.h"
#include "data/documents/document_labels.h"
#include "data/fleet/paper_days.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "features/documents/paper_renewal.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "papers to renew: ";
constexpr unsigned kRed = 0xDC3545;
constexpr unsigned kAmber = 0xF59E0B;
constexpr unsigned kGrey = 0x94A3B8;
// The order here is the order of the groups on the board. An item with another status lands in no
// group, so it is neither shown nor counted.
const char* const kStatuses[] = {"expired", "expiring", "missing"};

// The buffer fits exactly "#", six hex digits and the terminator, so a colour must not exceed
// 0xFFFFFF. 0xF59E0B gives "#F59E0B".
std::string css(unsigned colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", colour);
  return text;
}

unsigned statusColour(const std::string& status) {
  if (status == "expired") return kRed;
  if (status == "expiring") return kAmber;
  return kGrey;
}

// Whatever is not a truck passes as a driver, so the two filters together cover the full list
// without overlap.
bool passes(const RenewItem& item, RenewFilter filter) {
  if (filter == RenewFilter::trucks) return item.isTruck();
  if (filter == RenewFilter::drivers) return !item.isTruck();
  return true;
}

// Counts through groupRenewItems and not over the raw items, so that a chip's number equals the
// rows its filter will show.
std::size_t countFor(const std::vector<RenewItem>& items, RenewFilter filter) {
  std::size_t n = 0;
  for (const RenewGroup& group : groupRenewItems(items, filter)) n += group.items.size();
  return n;
}

}  // namespace

// Groups come in the order of kStatuses, items keep the list's order, and empty groups are left
// out. A missing truck, an expired driver and an expired truck give "expired" with driver then
// truck, followed by "missing" with one item; the trucks filter leaves one in each.
std::vector<RenewGroup> groupRenewItems(const std::vector<RenewItem>& items, RenewFilter filter) {
  std::vector<RenewGroup> groups;
  for (const char* status : kStatuses) {
    RenewGroup group{status, {}};
    for (const RenewItem& item : items)
      if (item.status == status && passes(item, filter)) group.items.push_back(item);
    if (!group.items.empty()) groups.push_back(std::move(group));
  }
  return groups;
}

RenewStatus renewStatusText(const std::string& language, const RenewItem& item, CalendarDay today) {
  if (item.status == "expired") {
    // A day that cannot be formatted falls back to the plain "expired" text below, without a date.
    if (const std::optional<std::string> day = formatPaperDay(item.expiresAt))
      return {fw::filled(tr("renewExpiredOn", language), "{date}", *day), kRed};
    return {tr("vehOvPaperExpired", language), kRed};
  }
  if (item.status == "expiring") {
    // Counted from the `today` passed in: a paper ending on the 13th, seen on the 10th, has 3 days
    // left and takes the plural text; 0 has its own wording, and an unreadable day gets the
    // group's title.
    const std::optional<int> left = paperDaysLeft(item.expiresAt, today);
    if (!left) return {tr("renewGroupExpiring", language), kAmber};
    if (*left == 0) return {tr("vehOvPaperExpiresToday", language), kAmber};
    return {pluralText("vehOvPaperExpiresIn", *left, language), kAmber};
  }
  return {tr("vehOvPaperMissing", language), kGrey};
}

// The bar and the body are made once and stay; build changes only the bar's title and what the
// body displays. The title is merely read here, since the watch that follows the language is made
// in build.
PapersToRenewScreen::PapersToRenewScreen(fw::ProviderContainer& container, fw::Router& router,
                                         std::optional<RenewTarget> target)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_(opsAppBar("renew-bar", tr("renewTitle", container.read(localeProvider)))),
      target_(std::move(target)),
      ref_(container, [this] { build(); }) {
  set_name("renew-screen");
  applyFixedStyle(*this, "* { background-color: #0F172A; }");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // The first build comes before the target is scheduled, so there is a board for the form to open
  // over.
  ref_.rebuild();
  scheduleTarget();
}

void PapersToRenewScreen::setTarget(std::optional<RenewTarget> target) {
  target_ = std::move(target);
  scheduleTarget();
}

// Opens the form for target_ once. opened_ remembers the last target taken up, so the same target
// set again does not open a second form.
void PapersToRenewScreen::scheduleTarget() {
  if (!target_ || target_ == opened_) return;
  opened_ = target_;
  // After the board's first frame; the connection goes with the screen.
  Glib::signal_idle().connect_once(sigc::track_obj(
      [this] {
        const RenewTarget target = *opened_;
        // Only noted in the log; the form is still opened.
        if (!get_mapped() && !get_realized()) fw::debugLog(kLogPrefix, "the board is not shown yet");
        // This runs outside build, so the right is read once and not watched. Without it nothing
        // opens, and as opened_ is already set the same target is not tried again.
        if (!canRenewPaper(ref_, target, false)) return;
        fw::spawn(renew(this, target, std::nullopt, lifetime_.token()), kLogPrefix);
      },
      *this),
      Glib::PRIORITY_LOW);
}

// Nothing after the await touches `self`. The saved or not saved result is dropped, because a save
// already invalidates the list that build watches.
fw::Task<void> PapersToRenewScreen::renew(PapersToRenewScreen* self, RenewTarget target,
                                          std::optional<RenewItem> item, fw::LifetimeToken alive) {
  fw::Task<bool> renewing = openRenewForm(*self, self->container_, std::move(target), std::move(item));
  co_await std::move(renewing);
  (void)alive;
}

// Serves the pull gesture: drops the cached list and finishes only when the new one has settled,
// so the task lasts as long as the load. The loaded value is not used here, as build watches the
// same provider.
fw::Task<void> PapersToRenewScreen::reload(PapersToRenewScreen* self, std::optional<std::string> orgId,
                                           fw::LifetimeToken alive) {
  self->container_.invalidate(papersToRenewProvider(orgId));
  fw::Task<std::optional<PapersToRenew>> loading = awaitSettled(self->container_, papersToRenewProvider(orgId));
  co_await std::move(loading);
  (void)alive;
}

void PapersToRenewScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("renewTitle", language));
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) return body_.display(*Gtk::make_managed<LiveEmpty>(container_, "emptyOrgs"));
  const auto value = ref_.watch(papersToRenewProvider(orgId));
  // A state that holds a value goes on to the list; error and loading are considered only without
  // one.
  if (!value.hasValue()) {
    // An error that is being loaded again shows the loading view, so pressing retry replaces the
    // error at once.
    if (value.hasError() && !value.isLoading()) {
      logUnlessCancelled(kLogPrefix, "the list did not load", value.exception());
      return body_.display(*Gtk::make_managed<LiveError>(
          container_, [this, orgId] { container_.invalidate(papersToRenewProvider(orgId)); }));
    }
    return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  const std::optional<PapersToRenew>& list = value.requireValue();
  // An absent list is treated like an empty one. A list whose items are merely filtered away is
  // handled in showList, which keeps the chips in view.
  if (!list || list->items.empty()) return body_.display(allGood(language));
  showList(*list, language);
}

// Makes a new widget on each call, used both as the whole body and below the chips when the chosen
// filter leaves nothing.
Gtk::Widget& PapersToRenewScreen::allGood(const std::string& language) {
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  box.set_name("renew-all-good");
  box.set_halign(Gtk::ALIGN_CENTER);
  box.set_valign(Gtk::ALIGN_CENTER);
  box.set_margin_top(32);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::circleCheck);
  applyFixedStyle(icon, "* { color: #16A34A; font-size: 48px; }");
  auto& text = *Gtk::make_managed<Gtk::Label>(tr("renewAllGood", language));
  applyFixedStyle(text, "* { color: #FFFFFF; }");
  box.pack_start(icon, Gtk::PACK_SHRINK);
  box.pack_start(text, Gtk::PACK_SHRINK);
  box.show_all();
  return box;
}

// Builds the whole column anew for the current filter_ and hands it to the body inside a pull
// list.
void PapersToRenewScreen::showList(const PapersToRenew& list, const std::string& language) {
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(720, 10);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  column.set_margin_bottom(32);
  auto& chips = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  const std::pair<RenewFilter, const char*> filters[] = {
      {RenewFilter::all, "all"}, {RenewFilter::trucks, "trucks"}, {RenewFilter::drivers, "drivers"}};
  // Runs parallel to `filters` by index; a new filter needs an entry in both arrays and a higher
  // loop bound.
  const char* const labels[] = {"renewFilterAll", "renewFilterTrucks", "renewFilterDrivers"};
  for (std::size_t i = 0; i < 3; ++i) {
    const RenewFilter filter = filters[i].first;
    // Counted over all items and not the filtered ones, so the numbers of the other chips stay put
    // when one is chosen.
    auto& chip = *Gtk::make_managed<fw::ui::Chip>(tr(labels[i], language) + " (" +
                                                  std::to_string(countFor(list.items, filter)) + ")");
    chip.set_name(std::string("renew-filter-") + filters[i].second);
    // Set before the handler is connected, so that marking the current chip cannot start a rebuild
    // from within this build.
    chip.setSelected(filter == filter_);
    chip.signal_toggled().connect([this, filter] {
      // A toggle of the chip already chosen changes nothing, so one filter is always active.
      if (filter_ == filter) return;
      filter_ = filter;
      ref_.rebuild();
    });
    chips.pack_start(chip, Gtk::PACK_SHRINK);
  }
  column.pack_start(chips, Gtk::PACK_SHRINK);
  const std::vector<RenewGroup> groups = groupRenewItems(list.items, filter_);
  if (groups.empty()) column.pack_start(allGood(language), Gtk::PACK_SHRINK);
  // Taken once for all rows, so that a build running across midnight does not mix two days.
  const CalendarDay today = localToday();
  const char* const titles[] = {"renewGroupExpired", "renewGroupExpiring", "renewGroupMissing"};
  for (const RenewGroup& group : groups) {
    const char* title = group.status == "expired" ? titles[0] : group.status == "expiring" ? titles[1] : titles[2];
    auto& heading = *Gtk::make_managed<Gtk::Label>("● " + tr(title, language) + " (" +
                                                   std::to_string(group.items.size()) + ")");
    heading.set_name("renew-group-" + group.status);
    heading.set_xalign(0);
    applyFixedStyle(heading, "* { color: " + css(statusColour(group.status)) + "; font-weight: bold; }");
    column.pack_start(heading, Gtk::PACK_SHRINK);
    for (const RenewItem& item : group.items) column.pack_start(row(item, language, today), Gtk::PACK_SHRINK);
  }
  column.show_all();
  // A plain read is enough, since build already watches the organisation and makes a new handler
  // with the new id when it changes.
  const std::optional<std::string> orgId = container_.read(effectiveOrgIdProvider);
  body_.display(pullList("renew-list", column, [this, orgId] {
    fw::spawn(reload(this, orgId, lifetime_.token()), kLogPrefix);
  }));
}

// One paper's card: the line with its owner, which leads to the owner's page if that may be
// opened, and below it the renew button if the user has the right.
Gtk::Widget& PapersToRenewScreen::row(const RenewItem& item, const std::string& language, CalendarDay today) {
  const RenewTarget target = item.target();
  // The base of the row's widget names; "-status" and "-renew" are added for the pill and the
  // button.
  const std::string key = "renew-row-" + target.key();
  const unsigned colour = statusColour(item.status);
  auto& card = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  applyFixedStyle(card, "* { background-color: #1E293B; border-radius: 12px; padding: 12px; }");
  auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto& tile = *Gtk::make_managed<fw::ui::Icon>(item.isTruck() ? fw::ui::lucide::truck : fw::ui::lucide::user);
  tile.set_size_request(44, 44);
  applyFixedStyle(tile, "* { color: " + css(colour) + "; background-color: alpha(" + css(colour) +
                            ", 0.15); border-radius: 10px; font-size: 22px; }");
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& kind = *Gtk::make_managed<Gtk::Label>(documentKindLabel(language, item.documentType));
  kind.set_xalign(0);
  applyFixedStyle(kind, "* { color: #FFFFFF; font-weight: bold; }");
  auto& owner = *Gtk::make_managed<Gtk::Label>(item.name);
  owner.set_xalign(0);
  applyFixedStyle(owner, "* { color: #94A3B8; }");
  const RenewStatus status = renewStatusText(language, item, today);
  auto& pill = *Gtk::make_managed<Gtk::Label>(status.text);
  pill.set_name(key + "-status");
  pill.set_halign(Gtk::ALIGN_START);
  applyFixedStyle(pill, "* { color: " + css(status.colour) + "; background-color: alpha(" + css(status.colour) +
                            ", 0.15); border-radius: 10px; padding: 2px 8px; }");
  texts.pack_start(kind, Gtk::PACK_SHRINK);
  texts.pack_start(owner, Gtk::PACK_SHRINK);
  texts.pack_start(pill, Gtk::PACK_SHRINK);
  line.pack_start(tile, Gtk::PACK_SHRINK);
  line.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  // Empty when the member may not open the owner's page. The line then goes into the card as it
  // is, without chevron or button, and the card takes the name the button would have had.
  const std::function<void()> tap = routeTap(ref_, router_, target.ownerRoute());
  Gtk::Widget* top = &line;
  if (tap) {
    auto& chevron = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::chevronRight);
    applyFixedStyle(chevron, "* { color: #94A3B8; }");
    line.pack_end(chevron, Gtk::PACK_SHRINK);
    auto& button = *Gtk::make_managed<Gtk::Button>();
    button.set_name(key);
    button.set_relief(Gtk::RELIEF_NONE);
    button.add(line);
    button.signal_clicked().connect(tap);
    top = &button;
  } else {
    card.set_name(key);
  }
  // The renew button is packed beside this widget and not inside it, so a click on it does not
  // also open the owner's page.
  card.pack_start(*top, Gtk::PACK_SHRINK);
  // Called with the default listen, so the button comes or goes when the user's right changes.
  if (canRenewPaper(ref_, target)) {
    auto& renewButton = *Gtk::make_managed<fw::ui::ActionButton>(
        tr(item.isMissing() ? "vehOvPaperAdd" : "renewButton", language), fw::ui::ActionButton::Kind::filled,
        item.isMissing() ? fw::ui::lucide::plus : fw::ui::lucide::refreshCw);
    renewButton.set_name(key + "-renew");
    applyFixedStyle(renewButton, "* { background-color: #F79527; background-image: none; color: #FFFFFF; }");
    // Target and item are captured as copies, because the list they come from can be replaced
    // while the row is on screen. Passing the item spares the form its lookup.
    renewButton.signal_clicked().connect([this, target, item] {
      fw::spawn(renew(this, target, item, lifetime_.token()), kLogPrefix);
    });
    card.pack_start(renewButton, Gtk::PACK_SHRINK);
  }
  return card;
}

}  // namespace app
