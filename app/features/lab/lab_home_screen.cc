/*
 * Shows the lab's samples, the specimens due today and, for those who may release, the day's
 * loads, each in its own tab. build() watches the language and the permissions, makes the tabs and
 * fills each page from its provider; a change is shown by invalidating a provider rather than by
 * editing a list in place. Taps either push a route, with reload_ remembering what to reload on
 * return, or spawn a coroutine that asks, sends and then invalidates. today_ keys the day's
 * providers, and lifetime_ tells coroutines whether the screen still exists.
 */
#include "features/lab/lab_home_screen.h"

#include <async/spawn.h>
#include <gtkmm/flowbox.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <utility>

#include "base/api/api_failure.h"
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_loading.h"
#include "components/pull_list.h"
#include "components/qc_held_badge.h"
#include "data/lab/lab_failure.h"
#include "data/lab/lab_providers.h"
#include "data/lab/qc_text.h"
#include "data/orgs/org_providers.h"
#include "data/production/production_providers.h"
#include "data/provider_future.h"
#include "features/lab/lab_bench_texts.h"
#include "features/lab/lab_card.h"
#include "features/lab/qc_ask_reason.h"
#include "features/lab/qc_conformity_chip.h"
#include "features/lab/qc_load_failed_view.h"
#include "features/lab/specimen_result_dialog.h"
#include "features/lab/time_limit_card.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "lab home: ";
constexpr const char* kRoute = "/more/lab";
// These are the positions in which buildTabs adds the pages. The release tab comes last at 2, so
// its presence or absence does not move the other two.
constexpr int kSamplesTab = 0;
constexpr int kDueTab = 1;

// room below for the new-sample button
Gtk::Box& listColumn() { return labColumn(8, 88); }

Gtk::Widget& countChip(const std::string& name, const std::string& text, bool red) {
  auto& chip = *Gtk::make_managed<Gtk::Label>(text);
  chip.set_name(name);
  // The border declaration is left open after "solid": either branch must begin with the colour
  // that completes it.
  std::string css = "border-radius: 16px; padding: 4px 10px; border: 1px solid ";
  css += red ? "#DC2626; background-color: rgba(220,38,38,0.15);" : "rgba(255,255,255,0.25);";
  applyFixedStyle(chip, "* { " + css + " }");
  return chip;
}

}  // namespace

LabHomeScreen::LabHomeScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("qc-lab-bar", tr("qcLabTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      newSample_(tr("qcNewSample", container.read(localeProvider)), fw::ui::ActionButton::Kind::fab,
                 fw::ui::lucide::flaskConical),
      ref_(container, [this] { build(); }) {
  set_name("qc-lab-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  newSample_.set_name("qc-new-sample");
  newSample_.set_halign(Gtk::ALIGN_END);
  newSample_.set_margin_end(16);
  newSample_.set_margin_bottom(16);
  newSample_.set_margin_top(8);
  // Without this, show_all_children() below, or a show_all() on a parent, would reveal the button
  // to users who lack "lab.manage". Its visibility is set in build() alone.
  newSample_.set_no_show_all(true);
  newSample_.signal_clicked().connect([this] { newSample(); });
  locations_ = router_.locationChanges().subscribe([this](const fw::RouteMatch&) { returned(); });
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(tabsSlot_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(newSample_, Gtk::PACK_SHRINK);
  show_all_children();
  // The first build comes after the slot and the bar are packed. Later ones run through ref_ when
  // a watched provider changes.
  ref_.rebuild();
}

// Members are destroyed in reverse order of declaration, so lifetime_ goes first, then ref_ and
// locations_, ahead of the widgets and state that their callbacks use.
LabHomeScreen::~LabHomeScreen() = default;

// Order matters: buildTabs creates the pages that the show functions fill, and showRelease may run
// only with mayRelease, since releasePage_ is null otherwise. today_ is set before both lists that
// are looked up by day, so they agree on the date.
void LabHomeScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const bool mayManage = ref_.watch(hasOrgPermissionProvider("lab.manage"));
  const bool mayRelease = ref_.watch(hasOrgPermissionProvider("lab.release"));
  today_ = labToday();
  bar_.setTitle(tr("qcLabTitle", language));
  newSample_.setLabel(tr("qcNewSample", language));
  newSample_.set_visible(mayManage);
  if (newSample_.get_visible()) newSample_.show_all();
  buildTabs(mayRelease, language);
  showSamples(mayManage, language);
  showDue(mayManage, language);
  if (mayRelease) showRelease(language);
}

void LabHomeScreen::buildTabs(bool withRelease, const std::string& language) {
  // The tabs are kept while the release permission stays the same, so an ordinary rebuild only
  // refills the pages and leaves the user's selected tab alone. withRelease_ starts out empty,
  // which makes the first call go through.
  if (withRelease_ == withRelease && tabs_) return;
  withRelease_ = withRelease;
  // The selection must be read before tabs_ is pointed at the new widget, or the user's place
  // would be lost.
  if (tabs_) selected_ = tabs_->selected();
  auto& tabs = *Gtk::make_managed<fw::ui::Tabs>("qc-lab-tabs");
  samplesPage_ = Gtk::make_managed<ViewSlot>();
  duePage_ = Gtk::make_managed<ViewSlot>();
  releasePage_ = withRelease ? Gtk::make_managed<ViewSlot>() : nullptr;
  tabs.addTab("qc-tab-samples", tr("qcTabSamples", language), *samplesPage_);
  tabs.addTab("qc-tab-due", tr("qcTabDue", language), *duePage_);
  if (releasePage_) tabs.addTab("qc-tab-release", tr("qcTabRelease", language), *releasePage_);
  // The saved index may no longer exist. If the release tab (2) was selected and the permission is
  // gone, count() is 2 and 2 < 2 fails, so the new tabs keep their own starting selection.
  if (selected_ < tabs.count()) tabs.setSelected(selected_);
  tabs_ = &tabs;
  tabsSlot_.display(tabs);
}

void LabHomeScreen::showSamples(bool mayManage, const std::string& language) {
  const auto samples = ref_.watch(labSamplesProvider);
  // An error counts only once loading is over. During a retry the old error is passed by, and the
  // page shows the last value if there is one, otherwise the loading view. The other two tabs
  // follow the same order.
  if (samples.hasError() && !samples.isLoading()) {
    fw::debugLog(kLogPrefix, "the samples did not load");
    return samplesPage_->display(
        *Gtk::make_managed<QcLoadFailedView>(language, [this] { container_.invalidate(labSamplesProvider); }));
  }
  if (!samples.hasValue()) return samplesPage_->display(*Gtk::make_managed<LiveLoading>(container_));
  auto& column = listColumn();
  const std::vector<LabSample>& list = samples.requireValue();
  // The hint is left out for users without the manage permission.
  if (list.empty())
    column.pack_start(labEmptyView(tr("qcNoSamples", language),
                                   mayManage ? std::optional(tr("qcNoSamplesHint", language)) : std::nullopt),
                      Gtk::PACK_SHRINK);
  for (const LabSample& sample : list) {
    const std::optional<std::string> mixCode = sample.mix ? std::optional(sample.mix->code) : std::nullopt;
    // The tap handler gets its own copy of the id, because the loop's sample belongs to this
    // call's provider value and the click comes later.
    const std::string id = sample.id;
    column.pack_start(
        labCard("qc-sample-" + sample.id,
                &labGlyph(sample.location == "site" ? fw::ui::lucide::mapPin : fw::ui::lucide::factory), sample.number,
                {{dotJoined({mixCode, sample.deliveryNoteNumber, tr(labLocationKey(sample.location), language),
                             qcDate(sample.sampledAt, container_.read(orgTimezoneProvider))}),
                  ""}},
                Gtk::make_managed<QcConformityChip>(sample.conformity, language),
                [this, id] {
                  // This only raises none to samples. A pending both is kept, so the due list is
                  // not dropped from the next reload.
                  if (reload_ == Reload::none) reload_ = Reload::samples;
                  // recordRoute can give an empty string, in which case nothing is pushed.
                  if (const std::string route = recordRoute(std::string(kRoute) + "/samples/", id); !route.empty())
                    router_.push(route);
                }),
        Gtk::PACK_SHRINK);
  }
  samplesPage_->display(
      pullList("qc-samples-list", column, [this] { fw::spawn(refreshing(this, kSamplesTab), kLogPrefix); }));
}

void LabHomeScreen::showDue(bool mayManage, const std::string& language) {
  // The handlers below capture this copy, so a retry or a saved result concerns the day whose list
  // was on screen, even if a later build has moved today_ on.
  const std::string day = today_;
  const auto due = ref_.watch(labDueProvider(day));
  if (due.hasError() && !due.isLoading()) {
    fw::debugLog(kLogPrefix, "the crushing list did not load");
    return duePage_->display(
        *Gtk::make_managed<QcLoadFailedView>(language, [this, day] { container_.invalidate(labDueProvider(day)); }));
  }
  if (!due.hasValue()) return duePage_->display(*Gtk::make_managed<LiveLoading>(container_));
  const DueList& list = due.requireValue();
  auto& column = listColumn();
  auto& chips = *Gtk::make_managed<Gtk::FlowBox>();
  chips.set_name("qc-due-chips");
  chips.set_selection_mode(Gtk::SELECTION_NONE);
  chips.set_max_children_per_line(4);
  chips.add(countChip("qc-due-chip-d7", tr("qcDue7", language) + ": " + std::to_string(list.d7), false));
  chips.add(countChip("qc-due-chip-d28", tr("qcDue28", language) + ": " + std::to_string(list.d28), false));
  // The other chips stay even at zero; this one appears only when it has something to count. The
  // overdue chip turns red from 1.
  if (list.other > 0)
    chips.add(countChip("qc-due-chip-other", tr("qcDueOther", language) + ": " + std::to_string(list.other), false));
  chips.add(countChip("qc-due-chip-overdue", tr("qcOverdue", language) + ": " + std::to_string(list.overdue),
                      list.overdue >= 1));
  column.pack_start(chips, Gtk::PACK_SHRINK);
  if (list.due.empty()) {
    auto& nothing = labText(tr("qcNothingDue", language), "opacity: 0.8;");
    nothing.set_name("qc-nothing-due");
    nothing.set_halign(Gtk::ALIGN_CENTER);
    nothing.set_margin_top(32);
    column.pack_start(nothing, Gtk::PACK_SHRINK);
  }
  for (const DueEntry& entry : list.due) {
    const Specimen& specimen = entry.specimen;
    const std::string name =
        specimen.code && !specimen.code->empty() ? *specimen.code : tr(labSpecimenKindKey(specimen.kind), language);
    std::optional<std::string> hint;
    if (mayManage) hint = tr("qcTapToEnter", language);
    const std::string line =
        dotJoined({labTestAgeText(specimen.testAgeDays, language), entry.mixCode, entry.deliveryNoteNumber,
                   tr("qcDueAt", language) + " " + qcDate(specimen.dueAt, container_.read(orgTimezoneProvider)), hint});
    Gtk::Widget* trailing = nullptr;
    if (entry.overdue) {
      auto& overdue = labText(tr("qcOverdue", language), "font-weight: 800; color: #DC2626;");
      overdue.set_name("qc-due-overdue-" + specimen.id);
      trailing = &overdue;
    }
    // An empty function makes labCard return a plain box, so the row cannot be clicked without the
    // manage permission. Otherwise the specimen is captured by value, since the list may be
    // replaced before the click.
    std::function<void()> tap;
    if (mayManage)
      tap = [this, specimen, day] { fw::spawn(entering(this, lifetime_.token(), specimen, day), kLogPrefix); };
    column.pack_start(labCard("qc-due-" + specimen.id,
                              &labGlyph(specimen.kind == "cylinder" ? fw::ui::lucide::circle : fw::ui::lucide::package,
                                        entry.overdue ? std::optional<std::uint32_t>(kLabRed) : std::nullopt),
                              entry.sampleNumber + " · " + name, {{line, ""}}, trailing, std::move(tap)),
                      Gtk::PACK_SHRINK);
  }
  duePage_->display(pullList("qc-due-list", column, [this] { fw::spawn(refreshing(this, kDueTab), kLogPrefix); }));
}

void LabHomeScreen::showRelease(const std::string& language) {
  const std::string day = today_;
  const auto board = ref_.watch(productionDayProvider(day));
  if (board.hasError() && !board.isLoading()) {
    fw::debugLog(kLogPrefix, "the day's loads did not load");
    return releasePage_->display(*Gtk::make_managed<QcLoadFailedView>(
        language, [this, day] { container_.invalidate(productionDayProvider(day)); }));
  }
  if (!board.hasValue()) return releasePage_->display(*Gtk::make_managed<LiveLoading>(container_));
  auto& column = listColumn();
  // Only loads that are not cancelled are counted, so a day with two trips, both cancelled, ends
  // at 0 and gets the empty view rather than a blank list.
  int shown = 0;
  for (const BoardTrip& trip : board.requireValue().trips) {
    if (trip.status == "cancelled") continue;
    ++shown;
    auto& title = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    // releaseStatus decides which action the button offers and is captured with the trip, so a
    // click does what the label said. The badge depends on trip.held instead.
    const bool held = trip.releaseStatus == "held";
    auto& action = *Gtk::make_managed<fw::ui::ActionButton>(tr(held ? "qcRelease" : "qcHold", language),
                                                            fw::ui::ActionButton::Kind::outlined);
    action.set_name((held ? "qc-release-" : "qc-hold-") + trip.id);
    if (!held) applyFixedStyle(action, "button { color: #DC2626; border-color: #DC2626; }");
    action.signal_clicked().connect([this, trip, held] { held ? release(trip) : hold(trip); });
    // With pack_end the first widget packed is the outermost, so the button keeps the edge and the
    // badge sits on its inner side.
    title.pack_end(action, Gtk::PACK_SHRINK);
    if (trip.held) title.pack_end(*Gtk::make_managed<QcHeldBadge>(language), Gtk::PACK_SHRINK);
    // A missing or empty site name falls back to the customer.
    std::optional<std::string> place =
        trip.siteName && !trip.siteName->empty() ? trip.siteName : std::optional(trip.customer);
    // No tap is passed: the card stays a plain box, and its only click target is the hold or
    // release button.
    column.pack_start(
        labCard("qc-trip-" + trip.id, nullptr, loadTitle(trip.deliveryNoteNumber, trip.tripNumber, language),
                {{dotJoined({trip.mixCode, volumeText(trip.volumeM3, language), place,
                             tr("clientTrip_" + trip.status, language)}),
                  ""}},
                &title),
        Gtk::PACK_SHRINK);
  }
  if (shown == 0) column.pack_start(labEmptyView(tr("qcNoTrips", language), std::nullopt), Gtk::PACK_SHRINK);
  // 2 is the release tab, which refreshing() handles in its last branch.
  releasePage_->display(pullList("qc-release-list", column, [this] { fw::spawn(refreshing(this, 2), kLogPrefix); }));
}

void LabHomeScreen::newSample() {
  // Set before the push, so the wish to reload is already recorded when the location changes.
  reload_ = Reload::both;
  router_.push(std::string(kRoute) + "/new");
}

// Runs on every location change, and the path check picks out the return. Pushing "/more/lab/new"
// finds another path and leaves reload_ at both; coming back to "/more/lab" takes it, resets it to
// none and reloads, so the next change does not reload again.
void LabHomeScreen::returned() {
  if (reload_ == Reload::none || router_.location().path() != kRoute) return;
  const Reload reload = std::exchange(reload_, Reload::none);
  container_.invalidate(labSamplesProvider);
  if (reload == Reload::both) container_.invalidate(labDueProvider(labToday()));
}

void LabHomeScreen::hold(const BoardTrip& trip) {
  fw::spawn(releasing(this, lifetime_.token(), trip, true), kLogPrefix);
}

void LabHomeScreen::release(const BoardTrip& trip) {
  fw::spawn(releasing(this, lifetime_.token(), trip, false), kLogPrefix);
}

// Static, with trip and token held by value, because the coroutine can outlast both the click and
// the screen. The container is fetched up front as it outlives the screen; self may be touched
// after a co_await only once alive has been checked.
fw::Task<void> LabHomeScreen::releasing(LabHomeScreen* self, fw::LifetimeToken alive, BoardTrip trip, bool hold) {
  fw::ProviderContainer* container = &self->container_;
  const std::string language = container->read(localeProvider);
  const std::string day = self->today_;
  std::optional<std::string> reason;
  if (hold) {
    fw::Task<std::optional<std::string>> asking =
        qcAskReason(*self, *container, tr("qcHoldTitle", language), tr("qcHoldReason", language), 3);
    reason = co_await std::move(asking);
    // No reason means the dialog was cancelled, so nothing is sent. A release skips the dialog and
    // sends an empty optional.
    if (!alive || !reason) co_return;
  }
  // The exception is kept rather than handled in the catch, so success and failure both pass the
  // alive check before the screen is used.
  std::exception_ptr failure;
  try {
    fw::Task<TripReleaseResult> sending =
        container->read(labApiProvider)->releaseTrip(trip.id, hold, reason, alive.cancellable());
    co_await std::move(sending);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) {
    fw::debugLog(kLogPrefix, "the load was not held or released: " + LabFailure::from(failure).text());
    // A message drawn from the failure is preferred, with the general text as fallback. The board
    // is not invalidated here, so it stays as it was.
    co_return self->snack(labMessageOf(failure).value_or(tr("qcSaveFailed", language)));
  }
  // Reloading the board is what swaps the button and badge; the trip is not changed locally.
  container->invalidate(productionDayProvider(day));
  self->snack(tr(hold ? "qcHeldDone" : "qcReleasedDone", language));
}

// The due list reloads only when the dialog reports a saved result. Specimen and day are held by
// value, so the day reloaded is the one the row was tapped on.
fw::Task<void> LabHomeScreen::entering(LabHomeScreen* self, fw::LifetimeToken alive, Specimen specimen,
                                       std::string day) {
  fw::ProviderContainer* container = &self->container_;
  fw::Task<bool> entered = enterSpecimenResult(*self, *container, std::move(specimen));
  const bool saved = co_await std::move(entered);
  if (!alive || !saved) co_return;
  container->invalidate(labDueProvider(day));
}

// No token is needed: self is used only before the co_await, and what follows touches nothing of
// the screen. Each branch invalidates first and then waits, so the pull lasts until the new load
// settles.
fw::Task<void> LabHomeScreen::refreshing(LabHomeScreen* self, int tab) {
  fw::ProviderContainer* container = &self->container_;
  const std::string day = self->today_;
  try {
    if (tab == kSamplesTab) {
      container->invalidate(labSamplesProvider);
      fw::Task<std::vector<LabSample>> settled =
          awaitSettled(*container, labSamplesProvider, self->lifetime_.cancellable());
      co_await std::move(settled);
    } else if (tab == kDueTab) {
      container->invalidate(labDueProvider(day));
      fw::Task<DueList> settled = awaitSettled(*container, labDueProvider(day), self->lifetime_.cancellable());
      co_await std::move(settled);
    } else {
      container->invalidate(productionDayProvider(day));
      fw::Task<ProductionDay> settled =
          awaitSettled(*container, productionDayProvider(day), self->lifetime_.cancellable());
      co_await std::move(settled);
    }
  } catch (...) {
    // the tab shows the failure through its provider's state
    logUnlessCancelled(kLogPrefix, "a tab was not refreshed", std::current_exception());
  }
}

void LabHomeScreen::snack(const std::string& text) {
  if (auto* host = fw::ui::WindowHost::of(*this)) {
    // Dismissing first lets the new message take the place of one still showing. Without a window
    // host the message is dropped.
    host->snackBars().dismiss();
    host->snackBars().showMessage(text);
  }
}

}  // namespace app
