#include "features/fleet/fleet_list_body.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <glibmm/main.h>
#include <ui/release_child.h>
#include <ui/wheel_passes_by.h>
#include <unordered_map>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/pull_list.h"
#include "data/auth/session_failure.h"
#include "data/fleet/fleet_bases_provider.h"
#include "data/fleet/fleet_filters_provider.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/fleet_row.h"
#include "data/fleet/paper_providers.h"
#include "data/provider_future.h"
#include "data/tracking/location_providers.h"
#include "features/fleet/count_chip.h"
#include "features/fleet/summary_tile.h"
#include "features/fleet/truck_card_texts.h"
#include "features/fleet/truck_row_card.h"
#include "navigation/router/route_access_provider.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

namespace icons = fw::ui::lucide;

constexpr const char* kLogPrefix = "fleet list";
constexpr const char* kPapersToRenew = "/more/papers/renew";
constexpr int kFloatingButtonRoom = 80;
// How long one turn of the loop makes rows for: the frames go on meanwhile.
constexpr std::chrono::microseconds kRowsSlice{4000};
// The longest fleet whose rows are made at once.
constexpr std::size_t kRowsAtOnce = 500;

// Every child here is managed and made anew by the next build: released, not orphaned.
void clearBox(Gtk::Box& box) { fw::ui::releaseChildren(box); }

template <class T>
std::optional<T> toggled(const std::optional<T>& current, T value) {
  if (current == value) return std::nullopt;
  return value;
}

// A label button: an optional glyph and a text.
void fillButton(Gtk::Button& button, char32_t glyph, const Glib::ustring& text) {
  if (button.get_child()) button.remove();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->pack_start(*Gtk::make_managed<fw::ui::Icon>(glyph), Gtk::PACK_SHRINK);
  row->pack_start(*Gtk::make_managed<Gtk::Label>(text), Gtk::PACK_SHRINK);
  button.add(*row);
  row->show_all();
}

// "{n} of {total} trucks" filled.
std::string shownOf(const std::string& text, int shown, int all) {
  std::string out = fillCount(text, shown);
  const std::string total = "{total}";
  for (auto at = out.find(total); at != std::string::npos; at = out.find(total, at))
    out.replace(at, total.size(), std::to_string(all));
  return out;
}

}  // namespace

FleetListBody::FleetListBody(fw::ProviderContainer& container, fw::Router& router, std::function<void()> clearAll,
                             std::function<void()> ready)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      clearAll_(std::move(clearAll)),
      ready_(std::move(ready)),
      ref_(container, [this] { build(); }) {
  set_name("fleet-body");
  signal_map().connect(sigc::mem_fun(*this, &FleetListBody::onShown));
  scroller_.set_name("fleet-list-scroller");
  refreshing_.set_name("fleet-refreshing");
  strip_.set_homogeneous(true);
  // The chip lines run past a narrow window: the wheel over a line brings its far chips in.
  kindScroller_.set_name("fleet-kind-line");
  kindScroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  kindScroller_.add(kindLine_);
  fw::ui::letWheelScrollSideways(kindScroller_);
  stateScroller_.set_name("fleet-state-line");
  stateScroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  stateScroller_.add(stateLine_);
  fw::ui::letWheelScrollSideways(stateScroller_);
  shown_.set_name("fleet-shown");
  shown_.set_xalign(0.0f);
  clear_.set_name("fleet-clear");
  clear_.signal_clicked().connect([this] { clearAll_(); });
  sort_.set_name("fleet-sort");
  sort_.set_popover(sortMenu_);
  sortEntries_.set_margin_top(6);
  sortEntries_.set_margin_bottom(6);
  sortMenu_.add(sortEntries_);
  sortEntries_.show();  // the popover shows its child only when that is visible
  results_.pack_start(shown_, Gtk::PACK_EXPAND_WIDGET);
  results_.pack_start(clear_, Gtk::PACK_SHRINK);
  results_.pack_start(sort_, Gtk::PACK_SHRINK);
  cards_.set_name("fleet-cards");
  cards_.set_margin_bottom(kFloatingButtonRoom);
  noMatch_.set_name("fleet-no-match");
  noMatch_.set_valign(Gtk::ALIGN_CENTER);
  noMatch_.set_vexpand(true);
  noMatchText_.set_justify(Gtk::JUSTIFY_CENTER);
  noMatchText_.set_line_wrap(true);
  noMatchClear_.set_name("fleet-no-match-clear");
  noMatchClear_.set_halign(Gtk::ALIGN_CENTER);
  noMatchClear_.signal_clicked().connect([this] { clearAll_(); });
  auto* noMatchIcon = Gtk::make_managed<fw::ui::Icon>(icons::filter);
  noMatchIcon->get_style_context()->add_class("dim-label");
  noMatchIcon->get_style_context()->add_class("icon-large");
  noMatch_.pack_start(*noMatchIcon, Gtk::PACK_SHRINK);
  noMatch_.pack_start(noMatchText_, Gtk::PACK_SHRINK);
  noMatch_.pack_start(noMatchClear_, Gtk::PACK_SHRINK);
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&refreshing_, &strip_, &kindScroller_, &stateScroller_,
                                                               &results_, &cards_, &noMatch_})
    column_.pack_start(*part, Gtk::PACK_SHRINK);
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  column_.set_margin_top(12);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_vexpand(true);
  scroller_.add(column_);
  reloadWhenPulled(scroller_, [this] { onPulled(); });
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  refreshing_.set_no_show_all(true);
  refreshing_.hide();
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&clear_, &cards_, &noMatch_})
    part->set_no_show_all(true);
}

FleetListBody::~FleetListBody() {
  stopMakingRows();
  catchingUp_.disconnect();
}

void FleetListBody::update(std::optional<std::string> orgId, std::vector<ApiVehicle> vehicles, std::string query) {
  // A keystroke hands over the same vehicles again: their rows stay as they are.
  if (orgId != orgId_ || vehicles != vehicles_) {
    rowsBuilt_ = false;
    // The maker reads the vehicles it was given.
    stopMakingRows();
    vehicles_ = std::move(vehicles);
  }
  orgId_ = std::move(orgId);
  query_ = std::move(query);
  ref_.rebuild();
}

bool FleetListBody::ready() const { return rows_ && rowsOrg_ == orgId_; }

void FleetListBody::stopMakingRows() {
  makingMore_.disconnect();
  maker_.reset();
}

// The rows and their orders are made once per change of what they are made of, not at each
// keystroke or filter; a fleet of thousands a slice at a time, the rest on later turns.
void FleetListBody::makeRows(RowsMadeOf madeOf) {
  if (!maker_ || !(madeOf == makingOf_)) {
    stopMakingRows();
    makingOf_ = std::move(madeOf);
    maker_ = std::make_unique<FleetRowSetMaker>(vehicles_, makingOf_.bases,
                                                makingOf_.locations ? &*makingOf_.locations : nullptr,
                                                makingOf_.summary ? &*makingOf_.summary : nullptr);
  }
  // A fleet of a few hundred at once, as it comes; a longer one a slice a turn from the next
  // turn on, once this one's events are through and the frame they asked for is drawn.
  if (vehicles_.size() > kRowsAtOnce) {
    if (!makingMore_.connected())
      makingMore_ = Glib::signal_idle().connect(sigc::mem_fun(*this, &FleetListBody::makeMoreRows));
    return;
  }
  makingMore_.disconnect();
  takeRows();
}

// A turn that ends the rows leaves the list to the next: each stays within its slice.
bool FleetListBody::makeMoreRows() {
  if (!maker_) return false;
  if (warmTexts()) return true;
  if (!maker_->done()) {
    maker_->work(FleetRowSetMaker::Clock::now() + kRowsSlice);
    return true;
  }
  const bool wasReady = ready();
  takeRows();
  showListWhenSeen();
  if (!wasReady && ready() && ready_) ready_();
  return false;
}

// The first list of a run would load the fonts of its tiles, chips and cards, and shape their
// first texts, in the frame that first shows it. A throwaway tile, chip and card, one a turn
// while the rows are made, measured outside any window, leave all that done (a later list
// measures its own three: cheap once the fonts are in).
bool FleetListBody::warmTexts() {
  if (warmed_ >= 3 || vehicles_.empty()) return false;
  const auto measure = [](Gtk::Widget& widget) {
    int least = 0;
    int natural = 0;
    // A hidden widget measures nothing.
    widget.show();
    widget.get_preferred_width(least, natural);
    widget.get_preferred_height_for_width(std::max(natural, 600), least, natural);
  };
  const std::string& language = shownFor_.context.language;
  switch (warmed_++) {
    case 0: {
      FleetSummaryTile tile("fleet-warm-tile", icons::truck, 10000, tr("flSumTrucks", language), FleetTone::blue,
                            false);
      measure(tile);
      break;
    }
    case 1: {
      FleetCountChip chip("fleet-warm-chip", tr("flGpsConnected", language), 10000, false, FleetTone::green,
                          icons::radio);
      measure(chip);
      break;
    }
    default: {
      const FleetRow row = FleetRow::of(vehicles_.front(), {}, nullptr, nullptr);
      TruckRowCard card(container_, shownFor_.context.heldKeys, router_, row, true, language,
                        Glib::DateTime::create_now_utc());
      measure(card);
      break;
    }
  }
  return true;
}

void FleetListBody::takeRows() {
  rows_ = maker_->take();
  maker_.reset();
  rowsMadeOf_ = std::move(makingOf_);
  makingOf_ = {};
  rowsOrg_ = orgId_;
  rowsBuilt_ = true;
  ++rowsMade_;
}

FleetListBody::CardLook FleetListBody::lookOf(const FleetRow& row, const Glib::DateTime& now) const {
  return {row, gpsChipLook(row, cardsContext_.language, now).text};
}

Gtk::Widget* FleetListBody::makeCard(const FleetRow& row, const Glib::DateTime& now) {
  auto* card = Gtk::make_managed<TruckRowCard>(container_, cardsContext_.heldKeys, router_, row,
                                               cardsContext_.papersKnown, cardsContext_.language, now);
  card->show();
  return card;
}

// Cards are made as the list scrolls towards them: a fleet of thousands opens and filters
// with one screenful of cards.
void FleetListBody::addCards(std::size_t begin, std::size_t end) {
  const Glib::DateTime now = Glib::DateTime::create_now_utc();
  for (std::size_t i = begin; i < end; ++i) {
    const FleetRow& row = *visible_[i];
    Gtk::Widget* card = makeCard(row, now);
    made_.push_back({row.vehicle.id, lookOf(row, now), card});
    cards_.append(*card);
  }
}

// Another organisation, filter, search or order starts the list again from its top. The
// same ones keep every card made whose vehicle shows as before, by id, and make the others
// anew, with as many cards made as before: a refresh of the positions leaves the view where
// it was and remakes only the cards of the trucks that moved or changed.
void FleetListBody::placeCards(const FleetFilters& filters, const CardsContext& context) {
  const std::size_t count = visible_.size();
  auto shownFor = std::tuple{orgId_, filters, query_};
  if (cardsFor_ != shownFor) {
    cardsFor_ = std::move(shownFor);
    cardsContext_ = context;
    made_.clear();
    cards_.reset(count);
    cardsAsTheyShow_.restart(count);
    return;
  }
  const bool sameContext = context == cardsContext_;
  cardsContext_ = context;
  const Glib::DateTime now = Glib::DateTime::create_now_utc();
  std::unordered_map<std::string, std::size_t> before;
  before.reserve(made_.size());
  for (std::size_t i = 0; i < made_.size(); ++i) before.emplace(made_[i].id, i);
  const std::size_t built = std::min(count, std::max(made_.size(), RowsAsTheyShow::kFirst));
  std::vector<MadeCard> made;
  made.reserve(built);
  std::vector<Gtk::Widget*> cards;
  cards.reserve(built);
  for (std::size_t i = 0; i < built; ++i) {
    const FleetRow& row = *visible_[i];
    CardLook look = lookOf(row, now);
    Gtk::Widget* card = nullptr;
    // Taken once: a second vehicle of the same id gets its own card.
    if (auto old = before.find(row.vehicle.id); old != before.end()) {
      if (sameContext && made_[old->second].look == look) card = made_[old->second].card;
      before.erase(old);
    }
    if (!card) card = makeCard(row, now);
    made.push_back({row.vehicle.id, std::move(look), card});
    cards.push_back(card);
  }
  made_ = std::move(made);
  cards_.arrange(cards, count);
  cardsAsTheyShow_.carryOn(count, built);
}

void FleetListBody::setFilters(const FleetFilters& filters) {
  container_.read(fleetFiltersProvider.notifier())->set(filters);
}

void FleetListBody::build() {
  const std::string language = ref_.watch(localeProvider);
  RowsMadeOf madeOf;
  auto locations = ref_.watch(fleetLocationsProvider(orgId_));
  const bool positionsLive = locations.hasValue() && !locations.hasError();
  if (locations.hasValue()) madeOf.locations = std::move(locations).requireValue();
  if (auto summary = ref_.watch(fleetPapersSummaryProvider(orgId_)); summary.hasValue())
    madeOf.summary = std::move(summary).requireValue();
  const FleetFilters filters = ref_.watch(fleetFiltersProvider);
  if (auto bases = ref_.watch(fleetBasesProvider(orgId_)); bases.hasValue())
    madeOf.bases = std::move(bases).requireValue();
  // The rights, watched once here for every card (which reads them as given) and the tiles.
  auto heldKeys = ref_.watch(routeAccessProvider, [](const RouteAccess& access) { return access.heldKeys; });
  const bool papersKnown = madeOf.summary.has_value();
  const bool hasBases = !madeOf.bases.empty();
  shownFor_ = {filters, CardsContext{language, papersKnown, std::move(heldKeys)}, hasBases, positionsLive};
  if (!rowsBuilt_ || !(madeOf == rowsMadeOf_)) makeRows(std::move(madeOf));
  // Until the rows of this organisation are whole, there is nothing of it to show; rows
  // still being made for the same one leave the list as it was, under the new filters.
  if (ready()) showListWhenSeen();
}

// A list under another page (shown before, off the screen now) keeps its cards as they are
// until it shows again: a position refresh there would remake cards that nobody sees.
void FleetListBody::showListWhenSeen() {
  if (shownOnce_ && !get_mapped()) {
    listBehind_ = true;
    return;
  }
  listBehind_ = false;
  showList();
}

// Back on the screen, the list catches up before its first frame is drawn.
void FleetListBody::onShown() {
  shownOnce_ = true;
  if (!listBehind_ || catchingUp_.connected()) return;
  catchingUp_ = Glib::signal_idle().connect(
      [this] {
        if (listBehind_ && ready()) showListWhenSeen();
        return false;
      },
      Glib::PRIORITY_HIGH_IDLE);
}

// The list of the rows made, for what was last asked.
void FleetListBody::showList() {
  const FleetFilters& filters = shownFor_.filters;
  const CardsContext& context = shownFor_.context;
  HeadKey head{rowsMade_, filters, query_, context, shownFor_.positionsLive};
  if (head_ != head) {
    visible_ = fleetVisibleIn(*rows_, filters, context.papersKnown, query_);
    visibleOf_ = rows_;
    HeadLook look{fleetChipCounts(rows_->rows, filters, context.papersKnown, query_),
                  visible_.size(),
                  filters,
                  query_,
                  context,
                  shownFor_.hasBases,
                  shownFor_.positionsLive};
    if (headLook_ && headLook_->sameShapeAs(look)) {
      // The same tiles and chips with other numbers (a truck that left its base): the
      // numbers change in place, without making the head again.
      if (headLook_ != look) recount(look.counts, filters, context.language);
      headLook_ = std::move(look);
    } else if (headLook_ != look) {
      buildHead(look.counts, filters, context.language, context.papersKnown, shownFor_.hasBases,
                shownFor_.positionsLive);
      headLook_ = std::move(look);
    }
    head_ = std::move(head);
  }

  // The cards, or the panel that says nothing matches.
  placeCards(filters, context);
  cards_.set_visible(!visible_.empty());
  noMatchText_.set_text(tr("flNoMatch", context.language));
  noMatchClear_.setLabel(tr("flClear", context.language));
  noMatch_.set_visible(visible_.empty());
  noMatch_.show_all_children();
}

// The summary tiles, the chips, the results bar and the sort menu.
void FleetListBody::buildHead(const FleetChipCounts& counts, const FleetFilters& filters, const std::string& language,
                              bool papersKnown, bool hasBases, bool positionsLive) {
  // The summary strip: counts over all rows, whatever the filters and the search.
  clearBox(strip_);
  recounts_.clear();
  using TileCount = std::function<std::optional<int>(const FleetChipCounts&)>;
  auto tile = [&](const char* key, char32_t glyph, TileCount countOf, const char* label, FleetTone tone, bool selected,
                  std::function<void()> tap) {
    auto* t = Gtk::make_managed<FleetSummaryTile>(key, glyph, countOf(counts), tr(label, language), tone, selected);
    t->signal_clicked().connect(std::move(tap));
    strip_.pack_start(*t, Gtk::PACK_EXPAND_WIDGET);
    t->show();
    recounts_.push_back([t, countOf](const FleetChipCounts& c) { t->setCount(countOf(c)); });
  };
  tile(
      "fleet-sum-total", icons::truck, [](const FleetChipCounts& c) { return std::optional(c.total); }, "flSumTrucks",
      FleetTone::blue, false, [this, filters] { setFilters(filters.cleared()); });
  // Without the server's positions nobody knows who is connected now: not a count of 0.
  tile(
      "fleet-sum-connected", icons::radio,
      [positionsLive](const FleetChipCounts& c) { return positionsLive ? std::optional(c.connected) : std::nullopt; },
      "flGpsConnected", FleetTone::green, filters.gps == FleetGps::connected,
      [this, filters] { setFilters(filters.copy({.gps = toggled(filters.gps, FleetGps::connected)})); });
  if (hasBases)
    tile(
        "fleet-sum-at-base", icons::house, [](const FleetChipCounts& c) { return std::optional(c.atBase); },
        "baseAtBase", FleetTone::green, filters.atBase,
        [this, filters] { setFilters(filters.copy({.atBase = !filters.atBase})); });
  if (papersKnown) {
    const int expired = counts.expired;
    std::function<void()> renew = routeTap(ref_, router_, kPapersToRenew);
    tile(
        "fleet-sum-expired", icons::calendar, [](const FleetChipCounts& c) { return std::optional(c.expired); },
        "flFilterExpired", expired ? FleetTone::red : FleetTone::grey, filters.papers == FleetPapersFilter::expired,
        [this, filters, renew] {
          if (renew)
            renew();
          else
            setFilters(filters.copy({.papers = toggled(filters.papers, FleetPapersFilter::expired)}));
        });
  }

  // The chips: each counts what the list would show once it is selected.
  clearBox(kindLine_);
  clearBox(stateLine_);
  using ChipCount = std::function<int(const FleetChipCounts&)>;
  auto chip = [&](Gtk::Box& line, const std::string& key, const Glib::ustring& label, ChipCount countOf, bool selected,
                  FleetTone tone, std::optional<char32_t> glyph, FleetFilters next) {
    auto* c = Gtk::make_managed<FleetCountChip>(key, label, countOf(counts), selected, tone, glyph);
    c->signal_clicked().connect([this, next] { setFilters(next); });
    line.pack_start(*c, Gtk::PACK_SHRINK);
    c->show();
    recounts_.push_back([c, countOf](const FleetChipCounts& all) { c->setCount(countOf(all)); });
  };
  const FleetFilters anyKind = filters.copy({.kind = std::optional<FleetKind>()});
  chip(
      kindLine_, "fleet-chip-kind-all", tr("flAll", language), [](const FleetChipCounts& c) { return c.anyKind; },
      !filters.kind, FleetTone::blue, std::nullopt, anyKind);
  // A kind some vehicle has, and the selected one even when none has it any more.
  for (FleetKind kind : {FleetKind::mixer, FleetKind::dump, FleetKind::pump, FleetKind::tanker, FleetKind::other}) {
    const auto at = static_cast<std::size_t>(kind);
    if (!counts.kindHeld[at] && filters.kind != kind) continue;
    chip(
        kindLine_, std::string("fleet-chip-kind-") + fleetKindName(kind), tr(fleetKindLabelKey(kind), language),
        [at](const FleetChipCounts& c) { return c.kind[at]; }, filters.kind == kind, FleetTone::blue, std::nullopt,
        filters.copy({.kind = toggled(filters.kind, kind)}));
  }
  auto gpsChip = [&](FleetGps gps, const char* label, FleetTone tone, char32_t glyph) {
    const auto at = static_cast<std::size_t>(gps);
    chip(
        stateLine_, std::string("fleet-chip-gps-") + fleetGpsName(gps), tr(label, language),
        [at](const FleetChipCounts& c) { return c.gps[at]; }, filters.gps == gps, tone, glyph,
        filters.copy({.gps = toggled(filters.gps, gps)}));
  };
  gpsChip(FleetGps::connected, "flGpsConnected", FleetTone::green, icons::radio);
  gpsChip(FleetGps::offline, "flGpsOffline", FleetTone::amber, icons::wifiOff);
  gpsChip(FleetGps::none, "flGpsNone", FleetTone::grey, icons::mapPin);
  if (papersKnown) {
    auto paperChipOf = [&](FleetPapersFilter papers, const char* label, FleetTone tone, char32_t glyph) {
      const auto at = static_cast<std::size_t>(papers);
      chip(
          stateLine_, std::string("fleet-chip-papers-") + fleetPapersFilterName(papers), tr(label, language),
          [at](const FleetChipCounts& c) { return c.papers[at]; }, filters.papers == papers, tone, glyph,
          filters.copy({.papers = toggled(filters.papers, papers)}));
    };
    paperChipOf(FleetPapersFilter::expired, "flFilterExpired", FleetTone::red, icons::calendar);
    paperChipOf(FleetPapersFilter::expiring, "flFilterExpiring", FleetTone::amber, icons::clock);
    paperChipOf(FleetPapersFilter::missing, "flFilterMissing", FleetTone::grey, icons::circleHelp);
    paperChipOf(FleetPapersFilter::ok, "flPapersOk", FleetTone::green, icons::circleCheck);
  }
  if (hasBases)
    chip(
        stateLine_, "fleet-chip-at-base", tr("baseAtBase", language),
        [](const FleetChipCounts& c) { return c.atBaseChip; }, filters.atBase, FleetTone::green, icons::house,
        filters.copy({.atBase = !filters.atBase}));
  chip(
      stateLine_, "fleet-chip-no-driver", tr("flNoDriver", language),
      [](const FleetChipCounts& c) { return c.noDriverChip; }, filters.noDriver, FleetTone::grey, icons::user,
      filters.copy({.noDriver = !filters.noDriver}));

  // The results bar.
  writeShown(counts, filters, language);
  clear_.setLabel(tr("flClear", language));
  clear_.set_visible(filtering(filters));
  const char* sortKey = filters.sort == FleetSort::name ? "flSortName" : "flSortAttention";
  if (sort_.get_child()) sort_.remove();
  auto* sortRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  sortRow->pack_start(*Gtk::make_managed<fw::ui::Icon>(icons::slidersHorizontal), Gtk::PACK_SHRINK);
  sortRow->pack_start(*Gtk::make_managed<Gtk::Label>(tr(sortKey, language)), Gtk::PACK_SHRINK);
  sort_.add(*sortRow);
  sortRow->show_all();
  clearBox(sortEntries_);
  for (auto [sort, key, name] : {std::tuple{FleetSort::name, "flSortName", "fleet-sort-name"},
                                 std::tuple{FleetSort::attention, "flSortAttention", "fleet-sort-attention"}}) {
    auto* entry = Gtk::make_managed<Gtk::Button>();
    entry->set_name(name);
    entry->set_relief(Gtk::RELIEF_NONE);
    fillButton(*entry, sort == filters.sort ? icons::check : icons::minus, tr(key, language));
    entry->signal_clicked().connect([this, filters, chosen = sort] {
      sortMenu_.popdown();
      setFilters(filters.copy({.sort = chosen}));
    });
    sortEntries_.pack_start(*entry, Gtk::PACK_SHRINK);
    entry->show_all();
  }
}

bool FleetListBody::filtering(const FleetFilters& filters) const {
  return !query_.empty() || filters.kind || filters.gps || filters.papers || filters.noDriver || filters.atBase;
}

void FleetListBody::writeShown(const FleetChipCounts& counts, const FleetFilters& filters,
                               const std::string& language) {
  shown_.set_text(filtering(filters)
                      ? shownOf(tr("flShownOf", language), static_cast<int>(visible_.size()), counts.total)
                      : fillCount(tr("flShownAll", language), counts.total));
}

void FleetListBody::recount(const FleetChipCounts& counts, const FleetFilters& filters, const std::string& language) {
  for (const auto& recount : recounts_) recount(counts);
  writeShown(counts, filters, language);
}

void FleetListBody::onPulled() {
  if (refreshingNow_) return;
  refreshingNow_ = true;
  refreshing_.show();
  fw::spawn(runPulledRefresh(this, lifetime_.token(), orgId_), "fleet list pull: ");
}

fw::Task<void> FleetListBody::runPulledRefresh(FleetListBody* self, fw::LifetimeToken alive,
                                               std::optional<std::string> orgId) {
  co_await refresh(&self->container_, std::move(orgId));
  if (!alive) co_return;
  self->refreshingNow_ = false;
  self->refreshing_.hide();
}

fw::Task<void> FleetListBody::refresh(fw::ProviderContainer* container, std::optional<std::string> orgId) {
  container->invalidate(vehiclesProvider(orgId));
  container->invalidate(fleetLocationsProvider(orgId));
  container->invalidate(fleetPapersSummaryProvider(orgId));
  try {
    co_await awaitSettled(*container, vehiclesProvider(orgId));
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the vehicles did not reload: ") + e.what());
  }
}

}  // namespace app
