/*
 * Turns one copied trip record into a card: build() empties the box and fills it again from the
 * top down, using the stored trip and the flags and callbacks given to the constructor. The
 * constructor triggers the first build through ref_, and the watched language brings later ones.
 * Most buttons only hand the click on to a callback or the router, so the card never changes its
 * trip itself. The position button instead starts a coroutine that opens the street map and is
 * guarded by the card's lifetime token.
 */
#include "features/production/trip_card.h"

#include <async/lifetime.h>
#include <async/spawn.h>
#include <gtkmm/flowbox.h>
#include <http/url_encoding.h>
#include <log/debug_log.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <utility>

#include "base/build/build_settings.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "components/external_link.h"
#include "components/fixed_style.h"
#include "components/trip_quality_chips.h"
#include "data/production/production_format.h"
#include "data/production/trip_card_rules.h"
#include "features/production/status_chip.h"
#include "navigation/router/route_opening.h"
#include "navigation/router/router_provider.h"

namespace app {

namespace {

// Serves both the check that decides whether the batch button appears and the address that button
// pushes, so the two cannot drift apart.
constexpr const char* kBatchRoute = "/production/batch";
constexpr const char* kAmber = "#D97706";
constexpr const char* kTeal = "#0F766E";

// Appends a wrapping line to the column, which then owns the label. `css` holds bare declarations,
// since the rule around them is added here; an empty string leaves the label unstyled.
Gtk::Label& addLine(Gtk::Box& column, const std::string& name, const std::string& text, const std::string& css) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name(name);
  label->set_halign(Gtk::ALIGN_START);
  label->set_xalign(0);
  label->set_line_wrap(true);
  if (!css.empty()) applyFixedStyle(*label, "* { " + css + " }");
  column.pack_start(*label, Gtk::PACK_SHRINK);
  return *label;
}

// Joins the parts that have a value, putting the dot only where text already stands before it: no
// name, a plate "P1" and a driver "D1" give "P1 · D1". With no part set the result is empty.
std::string joinedPresent(std::initializer_list<const std::optional<std::string>*> parts) {
  std::string text;
  for (const auto* part : parts)
    if (*part) text += (text.empty() ? "" : " \u00B7 ") + **part;
  return text;
}

// The address is taken by value so that the coroutine owns its copy while suspended. `container`
// and `context` are bare pointers: the container has to outlive the card, but `context` may be
// gone once the opening has been awaited.
fw::Task<void> openAddress(fw::ProviderContainer* container, std::string address, Gtk::Widget* context,
                           fw::LifetimeToken alive) {
  auto opening = openExternalLink(*container, [address] { return address; });
  const bool opened = co_await opening;
  // `context` is the card itself, so the token has to be checked after the await and before
  // WindowHost::of touches the widget. If the card is gone, a failed opening ends without a
  // message.
  if (opened || !alive) co_return;
  fw::debugLog("trip card: ", "the street map did not open");
  if (auto* host = fw::ui::WindowHost::of(*context))
    host->snackBars().showMessage(tr("prodMapOpenFailed", container->read(localeProvider)));
}

}  // namespace

// An empty clock is replaced by the current UTC time, so build() can call clock_ without a check.
// ref_ is declared last in the class and therefore destroyed first, before the members its
// callback reads.
TripCard::TripCard(fw::ProviderContainer& container, BoardTrip trip, std::string timezone, bool canOperate, bool busy,
                   std::function<void(std::string)> onAct, std::function<void()> onDivert, TripPages pages, Clock clock)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2),
      container_(container),
      trip_(std::move(trip)),
      timezone_(std::move(timezone)),
      canOperate_(canOperate),
      busy_(busy),
      onAct_(std::move(onAct)),
      onDivert_(std::move(onDivert)),
      pages_(std::move(pages)),
      clock_(clock ? std::move(clock) : Clock([] { return Glib::DateTime::create_now_utc(); })),
      ref_(container, [this] { build(); }) {
  set_name("trip-card-" + trip_.id);
  set_border_width(12);
  applyFixedStyle(*this, "* { border: 1px solid rgba(100,116,139,0.35); border-radius: 12px; }");
  ref_.rebuild();
}

void TripCard::build() {
  // A rebuild has to start from an empty box; otherwise a language change would append a second
  // set of rows below the first.
  fw::ui::releaseChildren(*this);
  const std::string language = ref_.watch(localeProvider);
  const BoardTrip& trip = trip_;

  // Header: status chip, title, planned time.
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* status = Gtk::make_managed<StatusChip>(tr("clientTrip_" + trip.status, language));
  // Replaces the name and, below, the top margin that StatusChip gives itself, so that the chip
  // lines up with the title beside it.
  status->set_name("trip-status");
  status->set_margin_top(0);
  header->pack_start(*status, Gtk::PACK_SHRINK);
  // Without a delivery note number the title falls back to the trip number: 7 gives "#7".
  auto* title = Gtk::make_managed<Gtk::Label>(trip.deliveryNoteNumber ? *trip.deliveryNoteNumber
                                                                      : "#" + std::to_string(trip.tripNumber));
  title->set_name("trip-title");
  title->set_halign(Gtk::ALIGN_START);
  applyFixedStyle(*title, "* { font-weight: 800; }");
  header->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  if (trip.scheduledAt) {
    auto* time = Gtk::make_managed<Gtk::Label>(clockText(*trip.scheduledAt, timezone_));
    time->set_name("trip-time");
    header->pack_end(*time, Gtk::PACK_SHRINK);
  }
  pack_start(*header, Gtk::PACK_SHRINK);

  addLine(*this, "trip-main",
          trip.siteName.value_or(trip.customer) + " \u00B7 " + trip.mixCode + " \u00B7 " +
              formatQuantity(trip.volumeM3, "m³", language, 1),
          "font-weight: 600;");
  addLine(*this, "trip-truck", joinedPresent({&trip.vehicleName, &trip.vehiclePlate, &trip.driver}),
          "font-size: 12px;");
  if (trip.divertedFrom)
    addLine(*this, "trip-diverted", filledText("divertedFrom", language, {{"order", *trip.divertedFrom}}),
            std::string("font-size: 11px; color: ") + kAmber + ";");
  pack_start(*Gtk::make_managed<TripQualityChips>(trip, language), Gtk::PACK_SHRINK);

  // Arrival row.
  auto* arrival = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  arrival->set_margin_top(6);
  // Only an estimate whose basis is exactly "live" gets the locating icon and the teal colour;
  // another basis, or no estimate at all, gets the clock icon.
  const bool live = trip.eta && trip.eta->basis == "live";
  auto* icon = Gtk::make_managed<fw::ui::Icon>(live ? fw::ui::lucide::locateFixed : fw::ui::lucide::clock);
  if (live) applyFixedStyle(*icon, std::string("* { color: ") + kTeal + "; }");
  arrival->pack_start(*icon, Gtk::PACK_SHRINK);
  auto* eta = Gtk::make_managed<Gtk::Label>(etaText(trip, timezone_, language));
  eta->set_name("trip-eta");
  eta->set_halign(Gtk::ALIGN_START);
  applyFixedStyle(*eta, "* { font-weight: 700; }");
  arrival->pack_start(*eta, Gtk::PACK_EXPAND_WIDGET);
  const std::string site = buildSettings().streetMapSite;
  // Cleared first so that a build without a position button leaves no address of an earlier build
  // for openPosition(). The button needs both coordinates and a configured map site.
  positionAddress_.clear();
  if (trip.latitude && trip.longitude && !site.empty()) {
    positionAddress_ = streetMapAddress(site, *trip.latitude, *trip.longitude);
    auto* position = Gtk::make_managed<Gtk::Button>();
    position->set_name("trip-position");
    position->set_relief(Gtk::RELIEF_NONE);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    content->pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::map), Gtk::PACK_SHRINK);
    content->pack_start(*Gtk::make_managed<Gtk::Label>(tripPositionLabel(trip, clock_(), language)), Gtk::PACK_SHRINK);
    position->add(*content);
    position->signal_clicked().connect([this] { openPosition(); });
    arrival->pack_end(*position, Gtk::PACK_SHRINK);
  }
  pack_start(*arrival, Gtk::PACK_SHRINK);

  if (trip.durations.any()) {
    const Durations& d = trip.durations;
    addLine(*this, "trip-durations",
            tr("prodAvgPlant", language) + " " + durationText(d.atPlantMin, language) + " \u00B7 " +
                tr("prodAvgRoad", language) + " " + durationText(d.travelMin, language) + " \u00B7 " +
                tr("prodAvgSite", language) + " " + durationText(d.onSiteMin, language) + " \u00B7 " +
                tr("prodAvgCycle", language) + " " + durationText(d.cycleMin, language),
            "font-size: 12px;");
  }

  // With an empty id the widget names and callbacks below would point at no trip, so the step
  // button and each of the actions depend on this flag.
  const bool addressable = !trip.id.empty();
  const std::optional<TripStep> step = nextTripStep(trip.status);
  if (canOperate_ && step && addressable) {
    auto* next = Gtk::make_managed<Gtk::Button>(tr(step->labelKey, language));
    next->set_name("prod-next-" + trip.id);
    next->set_margin_top(8);
    next->set_sensitive(!busy_);
    next->get_style_context()->add_class("suggested-action");
    // Copied into a string of its own, because `step` is a local of build() and the click comes
    // after build() has returned.
    const std::string target = step->target;
    next->signal_clicked().connect([this, target] {
      if (onAct_) onAct_(target);
    });
    pack_start(*next, Gtk::PACK_SHRINK);
  }

  auto* actions = Gtk::make_managed<Gtk::FlowBox>();
  actions->set_selection_mode(Gtk::SELECTION_NONE);
  actions->set_column_spacing(6);
  actions->set_homogeneous(false);
  // Capturing by reference holds here because the helper is called only while build() runs. The
  // button belongs to the flow box; callers use the returned pointer to connect the click.
  auto addAction = [&](const std::string& name, const std::string& text, std::optional<char32_t> glyph) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_name(name);
    button->set_relief(Gtk::RELIEF_NONE);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    if (glyph) content->pack_start(*Gtk::make_managed<fw::ui::Icon>(*glyph), Gtk::PACK_SHRINK);
    content->pack_start(*Gtk::make_managed<Gtk::Label>(text), Gtk::PACK_SHRINK);
    button->add(*content);
    actions->add(*button);
    return button;
  };
  if (onDivert_ && addressable) {
    auto* divert = addAction("prod-divert-" + trip.id, tr("divAction", language), fw::ui::lucide::route);
    divert->set_sensitive(!busy_);
    // Called without a check, since the button exists only when onDivert_ is set; onAct_ and the
    // page callbacks may be empty and are tested at the click.
    divert->signal_clicked().connect([this] { onDivert_(); });
  }
  // A delivery note exists from loading on, and not for a cancelled trip.
  if (trip.status != "planned" && trip.status != "cancelled" && addressable) {
    auto* note = addAction("prod-note-" + trip.id, tr("blTitle", language), fw::ui::lucide::fileText);
    note->signal_clicked().connect([this] {
      if (pages_.openNote) pages_.openNote(trip_.id);
    });
  }
  if (trip.status != "planned" && trip.status != "cancelled" && addressable && canOpenRoute(ref_, kBatchRoute)) {
    auto* batch = addAction("qc-batch-" + trip.id, tr("qcBatchWeights", language), fw::ui::lucide::gauge);
    batch->signal_clicked().connect([this] {
      // The id is encoded because it becomes a query value, which a character such as "&" would
      // otherwise cut short. Without a router the click does nothing.
      if (auto router = container_.read(routerProvider))
        router->push(std::string(kBatchRoute) + "?trip=" + fw::encodeQueryComponent(trip_.id));
    });
  }
  if (addressable) {
    auto* media = addAction("prod-media-" + trip.id, tr("mediaTitle", language), fw::ui::lucide::camera);
    media->signal_clicked().connect([this] {
      // The operator flag doubles as the permission to add media; the button itself is offered to
      // everyone who sees the card.
      if (pages_.openMedia) pages_.openMedia(TripMediaScope{trip_.id, false}, canOperate_);
    });
  }
  pack_start(*actions, Gtk::PACK_SHRINK);
  show_all_children();
}

void TripCard::openPosition() {
  if (positionAddress_.empty()) return;
  // The token comes from lifetime_, so it expires with the card even if the spawned task is still
  // waiting for the map to open.
  fw::spawn(openAddress(&container_, positionAddress_, this, lifetime_.token()), "trip card position: ");
}

}  // namespace app
