/*
 * Shows where the offline store stands and the changes the server refused, and starts a run when
 * the list is pulled. ref_ calls build(), which either shows the off note alone or fills the
 * status card and goes on to showConflicts(), which chooses between spinner, error, empty note and
 * cards, and to placeCards(), which fits the cards to the list. Pulls take a path of their own:
 * onPulled() counts a run and shows the indicator, and runPulledSync() hides it when the count is
 * back at zero.
 */
#include "features/sync/sync_screen.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/style_class.h>

#include <exception>
#include <utility>

#include "components/pull_list.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "navigation/router/route_opening.h"
#include "data/fixes/driver_tracker.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_engine.h"
#include "data/sync/sync_providers.h"
#include "features/sync/conflict_card.h"

namespace app {

namespace {

void prepareText(Gtk::Label& label, const char* name) {
  label.set_name(name);
  label.set_line_wrap(true);
  label.set_xalign(0.0f);
}

}  // namespace

// Only the callback is handed to ref_ here; the first build is asked for at the end. ref_ and
// lifetime_ are declared last and so destroyed first, before the widgets that build() and the
// pulled runs touch.
SyncScreen::SyncScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      router_(router),
      bar_("sync-screen-bar", tr("syncTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name("sync-screen");
  prepareText(off_, "sync-off");
  off_.set_justify(Gtk::JUSTIFY_CENTER);
  // Must follow prepareText(), which aligns every label to the left.
  off_.set_xalign(0.5f);
  off_.set_valign(Gtk::ALIGN_CENTER);
  off_.set_vexpand(true);
  off_.set_margin_start(24);
  off_.set_margin_end(24);
  prepareText(heading_, "sync-conflicts-title");
  heading_.get_style_context()->add_class(fw::ui::style::titleMedium);
  prepareText(conflictsError_, "sync-conflicts-error");
  prepareText(conflictsEmpty_, "sync-conflicts-empty");
  conflictsEmpty_.get_style_context()->add_class("dim-label");
  refreshing_.set_name("sync-refreshing");
  conflictsLoading_.set_name("sync-conflicts-loading");
  list_.set_name("sync-conflict-list");
  scroller_.set_name("sync-list");
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_vexpand(true);
  reloadWhenPulled(scroller_, [this] { onPulled(); });
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  column_.set_margin_top(12);
  column_.set_margin_bottom(16);
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&refreshing_, &status_, &heading_, &conflictsLoading_,
                                                               &conflictsError_, &conflictsEmpty_, &list_})
    column_.pack_start(*part, Gtk::PACK_SHRINK);
  // The visibility of these parts is a state that build() and the pulls set, so a show_all() from
  // a parent must not reveal them.
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&refreshing_, &conflictsLoading_, &conflictsError_, &conflictsEmpty_}) {
    part->set_no_show_all(true);
    part->hide();
  }
  // scroller_ is taken out of show_all() below, which then does not reach its children, so the
  // lasting ones are shown one by one.
  status_.show();
  heading_.show();
  list_.show();
  column_.show();
  scroller_.add(column_);
  bar_.showBack(offersBackStep(container, router_));
  bar_.signalBack().connect(sigc::mem_fun(*this, &SyncScreen::goBack));
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(off_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  // build() shows one of these two and hides the other; a show_all() on the page would put both on
  // screen.
  off_.set_no_show_all(true);
  scroller_.set_no_show_all(true);
  bar_.show();
  ref_.rebuild();
}

SyncScreen::~SyncScreen() = default;

Gtk::Widget* SyncScreen::page(fw::ProviderContainer& container, fw::Router& router) {
  return Gtk::make_managed<SyncScreen>(container, router);
}

// Goes by order_, since cards_ is sorted by conflict id. at() relies on placeCards() replacing
// both together, so that every id in order_ has its card.
std::vector<ConflictCard*> SyncScreen::cards() const {
  std::vector<ConflictCard*> shown;
  for (auto id : order_) shown.push_back(cards_.at(id));
  return shown;
}

void SyncScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("syncTitle", language));
  const auto engine = ref_.watch(syncEngineProvider);
  if (!engine) {
    // An empty list takes down every card, so none is left offering answers through an engine that
    // is no longer the current one.
    placeCards(nullptr, {}, language);
    off_.set_text(tr("syncOff", language));
    scroller_.hide();
    off_.show();
    return;
  }
  off_.hide();
  // The tracker's queue only when the tracker exists: it is never created from here.
  std::optional<int> queuedFixes;
  if (ref_.container().exists(driverTrackingProvider))
    queuedFixes = ref_.watch(driverTrackingProvider, [](const DriverTrackingState& s) { return s.queued; });
  status_.update(ref_.watch(syncStatusProvider), language, engine, queuedFixes);
  heading_.set_text(tr("syncConflictsTitle", language));
  showConflicts(engine, language);
  scroller_.show();
}

void SyncScreen::showConflicts(const std::shared_ptr<SyncEngine>& engine, const std::string& language) {
  const auto conflicts = ref_.watch(openConflictsProvider);
  // A list read from another engine must not appear under this one. Once the old engine is gone,
  // lock() gives null, which differs too, as build() passes only a non-null engine.
  if (listEngine_.lock() != engine) {
    listEngine_ = engine;
    lastConflicts_.reset();
  }
  // A failure drops the last list, so the error stands without cards. A read that has neither
  // failed nor given a list leaves lastConflicts_ as it was.
  const bool failed = conflicts.hasError();
  if (failed)
    lastConflicts_.reset();
  else if (auto list = conflicts.valueOrNull())
    lastConflicts_ = std::move(*list);
  // The list is read again at every status change; the cards stay while it is, so the
  // spinner shows only for the first read.
  const bool loading = !failed && !lastConflicts_;
  conflictsLoading_.set_visible(loading);
  conflictsError_.set_text(tr("errLoad", language));
  conflictsError_.set_visible(failed);
  conflictsEmpty_.set_text(tr("syncConflictsEmpty", language));
  // No list yet is not an empty list: the note needs a read that came back with nothing.
  conflictsEmpty_.set_visible(lastConflicts_ && lastConflicts_->empty());
  placeCards(engine, lastConflicts_.value_or(std::vector<SyncConflict>{}), language);
}

// A card that still shows the same conflict of the same engine stays, so that an answer
// under way keeps its disabled buttons across the rebuilds that other changes bring.
void SyncScreen::placeCards(const std::shared_ptr<SyncEngine>& engine, const std::vector<SyncConflict>& conflicts,
                            const std::string& language) {
  // A card gets its language only when it is constructed, so a change of language replaces them
  // all.
  const bool sameFrame = language == cardsLanguage_;
  cardsLanguage_ = language;
  // With cards 5 and 7 and a new list of 7 and 9, an unchanged 7 moves from cards_ to kept, 9 is
  // made and 5 stays behind in cards_, to be removed below.
  std::map<std::int64_t, ConflictCard*> kept;
  std::vector<std::int64_t> order;
  for (const auto& conflict : conflicts) {
    auto found = cards_.find(conflict.id);
    ConflictCard* card = nullptr;
    if (found != cards_.end() && sameFrame && found->second->engine() == engine &&
        found->second->conflict() == conflict) {
      card = found->second;
      // Taken out so that cards_ ends up holding just the cards that are no longer wanted.
      cards_.erase(found);
    } else {
      card = Gtk::make_managed<ConflictCard>(engine, conflict, language);
      list_.pack_start(*card, Gtk::PACK_SHRINK);
      card->show();
    }
    kept.emplace(conflict.id, card);
    order.push_back(conflict.id);
  }
  for (auto& [id, card] : cards_) list_.remove(*card);  // managed: removing destroys it
  cards_ = std::move(kept);
  order_ = std::move(order);
  // New cards were packed at the end. With the old ones already removed, index i in order_ is also
  // the position in the box.
  for (std::size_t i = 0; i < order_.size(); ++i) list_.reorder_child(*cards_.at(order_[i]), static_cast<int>(i));
}

void SyncScreen::goBack() { takeBackStep(ref_.container(), router_); }

void SyncScreen::onPulled() {
  auto engine = ref_.read(syncEngineProvider);
  if (!engine) return;
  // Pulls may overlap: after two of them the count is 2, the first run to end leaves 1 and the
  // indicator stays, the second brings 0 and hides it.
  ++pulls_;
  refreshing_.show();
  fw::spawn(runPulledSync(this, lifetime_.token(), std::move(engine)), "sync pull: ");
}

// The parameters live in the coroutine's frame, which can outlast the screen: engine is held until
// the run ends, and self may be used after the wait only if alive still holds.
fw::Task<void> SyncScreen::runPulledSync(SyncScreen* self, fw::LifetimeToken alive,
                                         std::shared_ptr<SyncEngine> engine) {
  // Caught here so that a failed run still reaches the countdown below and does not leave the
  // indicator showing.
  try {
    auto running = engine->sync(true);
    co_await std::move(running);
  } catch (const std::exception& e) {
    // A failed request is already in the status, which the card shows; this is the rest.
    fw::debugLog("sync pull: ", e.what());
  }
  // The screen may have been closed during the run; its counter and indicator went with it.
  if (!alive) co_return;
  if (--self->pulls_ == 0) self->refreshing_.hide();
}

}  // namespace app
