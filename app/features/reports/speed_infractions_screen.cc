/*
 * Lists the speed infractions of the chosen period, with chips that narrow and sort them. The
 * period header and the permission test come from the base class, which calls showReport() at each
 * allowed build and exportOf() once an organisation is known. The filter is kept in filter_ and
 * applied to the report already received, so narrowing asks for no new one; the export takes its
 * driver and vehicle from the same place. The two pickers are coroutines: they open a sheet, wait
 * for its answer and pass a changed copy of the filter to setFilter(), which rebuilds.
 */
#include "features/reports/speed_infractions_screen.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <state/provider_container.h>
#include <text/filled_text.h>
#include <text/trimmed_text.h>
#include <ui/card.h>
#include <ui/icon.h>
#include <ui/list_row.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/row_list.h>

#include <algorithm>
#include <any>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/call_button.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_loading.h"
#include "components/modal_closed.h"
#include "components/open_in_google_maps_button.h"
#include "components/ops_sheet.h"
#include "components/pull_list.h"
#include "components/role_aware_error.h"
#include "components/show_ops_sheet.h"
#include "data/orgs/org_providers.h"
#include "features/reports/rendement_cards.h"

namespace app {

namespace {

namespace rd = rendement;

constexpr const char* kLogPrefix = "speed infractions: ";
constexpr ReportPeriodLook kLook{"infractions-screen", "spd", "spdTitle", 6};
// The speeds offered by pickSpeed(); 0 means no minimum, and speedLabel() gives it a wording of
// its own.
constexpr std::array<int, 4> kMinimums{0, 10, 20, 30};
constexpr char kSetChipCss[] =
    "button { border: 1px solid #F79527; background-color: rgba(247,149,39,0.15); border-radius: 16px; }";

// What the picker gives for "All": of a type of its own, so that no id can be taken for it.
struct AllChosen {};

std::string withNumber(const std::string& key, long long value, const std::string& language) {
  return fw::filled(tr(key, language), "{n}", std::to_string(value));
}

// A text of `key` around a speed written as every speed is, its unit in the language.
std::string withSpeed(const std::string& key, double kmh, const std::string& language) {
  return fw::filled(tr(key, language), "{n}", formatSpeed(kmh, language));
}

// How long the truck ran too fast: "for 30 s", "لمدة 30 ث" with the seconds kept before their unit.
std::string duringText(long long seconds, const std::string& language) {
  return fw::filled(tr("spdDuring", language), "{n}", formatQuantity(static_cast<double>(seconds), "s", language, 0));
}

std::string speedLabel(int minimum, const std::string& language) {
  return minimum == 0 ? tr("spdAllSpeeds", language) : withSpeed("spdOverAtLeast", minimum, language);
}

// `css` holds bare declarations; the label selector is added here. Left empty, the label keeps the
// theme's style.
Gtk::Label& line(const std::string& name, const std::string& text, const std::string& css = {}) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0);
  label.set_line_wrap(true);
  if (!css.empty()) applyFixedStyle(label, "label { " + css + " }");
  return label;
}

Gtk::Button& filterChip(const std::string& name, const std::string& text, char32_t glyph, bool set) {
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name(name);
  button.get_style_context()->add_class("chip");
  if (set) {
    applyFixedStyle(button, kSetChipCss);
    button.get_style_context()->add_class("chip-set");
  }
  auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  content.pack_start(*Gtk::make_managed<fw::ui::Icon>(glyph), Gtk::PACK_SHRINK);
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name + "-label");
  content.pack_start(label, Gtk::PACK_SHRINK);
  button.add(content);
  return button;
}

// A sheet of rows, each closing it with its value; the current one ticked.
Gtk::Widget& pickerSheet(fw::ProviderContainer& container, const std::string& title,
                         std::vector<std::tuple<std::string, std::string, std::string, std::any, bool>> rows) {
  auto& list = *Gtk::make_managed<fw::ui::RowList>("spd-pick-list");
  for (auto& [key, text, subtitle, value, ticked] : rows) {
    auto& row = *Gtk::make_managed<fw::ui::ListRow>(key, text, subtitle);
    if (ticked) row.setTrailing(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::check));
    // The value is copied into the handler, since the rows vector is gone when the sheet is
    // tapped. The layer is looked up at the tap because the list is built before showOpsSheet()
    // puts it on screen; without a layer the tap does nothing.
    row.signalActivated().connect([&list, value = value] {
      if (auto* layer = enclosingModal(list)) layer->close(value);
    });
    list.append(row);
  }
  auto& sheet = *Gtk::make_managed<OpsSheet>(container, title, std::vector<Gtk::Widget*>{&list});
  return sheet;
}

}  // namespace

// start() comes last because it runs a build, which reaches this class's showReport() and
// exportOf(), and both read filter_. An id given here opens the screen already narrowed; the
// minimum starts at 0 and the order at newest.
SpeedInfractionsScreen::SpeedInfractionsScreen(fw::ProviderContainer& container, fw::Router& router,
                                               std::optional<std::string> driverId,
                                               std::optional<std::string> vehicleId)
    : ReportPeriodScreen(container, router, kLook), filter_{std::move(driverId), std::move(vehicleId), 0, false} {
  start(nullptr);
}

// Takes a whole filter, so callers copy filter_, change one field and hand it back. The request's
// parameters don't include the filter, so the rebuild watches the same report and redraws it
// because the key in showReport() differs.
void SpeedInfractionsScreen::setFilter(InfractionFilter filter) {
  filter_ = std::move(filter);
  ref_.rebuild();
}

// Counts and measures what the filter left, not the whole report: speeds of 92, 104 and 98 give a
// count of 3 and a highest of 104. The limit comes from the report and is written even when
// nothing is shown.
std::string SpeedInfractionsScreen::summaryLine(const std::vector<SpeedInfraction>& shown, double limitKmh,
                                                const std::string& language) {
  std::string text = withNumber("spdCount", static_cast<long long>(shown.size()), language);
  if (!shown.empty()) {
    double highest = shown.front().maxSpeedKmh;
    for (const SpeedInfraction& item : shown) highest = std::max(highest, item.maxSpeedKmh);
    text += " · " + withSpeed("spdMax", highest, language);
  }
  return text + " · " + withSpeed("spdLimit", limitKmh, language);
}

std::string SpeedInfractionsScreen::facetName(const std::vector<InfractionFacet>& facets,
                                              const std::optional<std::string>& id, const std::string& language) {
  if (id)
    for (const InfractionFacet& facet : facets)
      if (facet.id == *id) return facet.name;
  return tr("spdAll", language);
}

ReportCsv SpeedInfractionsScreen::exportOf(const std::string& orgId, const RendementParams& params) const {
  fw::QueryParameters query{{"orgId", orgId}, {"from", params.from}, {"to", params.to}};
  // A filter that is not set adds no parameter. The base class compares path and query, so
  // choosing another driver or truck makes a new export button.
  if (filter_.driverId) query.emplace_back("driverId", *filter_.driverId);
  if (filter_.vehicleId) query.emplace_back("vehicleId", *filter_.vehicleId);
  return {"/reports/infractions/export", std::move(query), "exces-vitesse-" + params.from + "-" + params.to + ".csv"};
}

void SpeedInfractionsScreen::showReport(const RendementParams& params, const std::string& language) {
  const auto report = ref_.watch(speedInfractionsProvider(params));
  const std::string state = report.hasValue() ? "data" : report.hasError() ? "error" : "loading";
  // What was asked, and how it is narrowed and sorted, in one text. The \x01 stands for no filter,
  // keeping it apart from an id that is an empty text; a minimum of 10 sorted by fastest ends the
  // key with 10f.
  std::string key = state + "\n" + params.orgId.value_or("") + "\n" + params.from + "\n" + params.to + "\n" + language +
                    "\n" + filter_.driverId.value_or("\x01") + "\n" + filter_.vehicleId.value_or("\x01") + "\n" +
                    std::to_string(filter_.minimumOver) + (filter_.fastest ? "f" : "n");
  // Loading and error are settled by the key alone; data is also compared by value, so a refresh
  // that brings an equal report leaves the list as it is.
  if (key == shownKey_ && (state != "data" || (shownReport_ && *shownReport_ == report.requireValue()))) return;
  shownKey_ = key;
  shownReport_.reset();
  if (state == "loading") {
    area_.display(*Gtk::make_managed<LiveLoading>(container_));
  } else if (state == "error") {
    // `params` is captured by value: the reference belongs to the running build, and the retry is
    // pressed later.
    area_.display(*Gtk::make_managed<RoleAwareError>(
        container_, report.exception(), [this, params] { container_.invalidate(speedInfractionsProvider(params)); }));
  } else {
    shownReport_ = report.requireValue();
    area_.display(reportList(*shownReport_, params, language));
  }
  area_.show_all();
}

// The chips' names and the pickers' choices come from the full report, not from the narrowed list,
// so another driver can be chosen while one is set.
Gtk::Widget& SpeedInfractionsScreen::filterRow(const SpeedInfractionsReport& report, const std::string& language) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& driver = filterChip("spd-filter-driver",
                            tr("spdDriver", language) + ": " + facetName(report.drivers, filter_.driverId, language),
                            fw::ui::lucide::user, filter_.driverId.has_value());
  // The facets are copied into the handler because a later draw replaces the report they came
  // from. The token lets the coroutine find out, after its wait, whether the screen still exists.
  driver.signal_clicked().connect(
      [this, facets = report.drivers] { fw::spawn(pick(this, lifetime_.token(), Facet::driver, facets), kLogPrefix); });
  auto& truck = filterChip("spd-filter-truck",
                           tr("spdTruck", language) + ": " + facetName(report.vehicles, filter_.vehicleId, language),
                           fw::ui::lucide::truck, filter_.vehicleId.has_value());
  truck.signal_clicked().connect(
      [this, facets = report.vehicles] { fw::spawn(pick(this, lifetime_.token(), Facet::truck, facets), kLogPrefix); });
  auto& speed = filterChip("spd-filter-speed", speedLabel(filter_.minimumOver, language), fw::ui::lucide::gauge,
                           filter_.minimumOver > 0);
  speed.signal_clicked().connect([this] { fw::spawn(pickSpeed(this, lifetime_.token()), kLogPrefix); });
  // Sorting hides nothing, so this chip is never drawn as set; its text names the order in force
  // and a tap flips it.
  auto& sort =
      filterChip("spd-sort", tr(filter_.fastest ? "spdFastest" : "spdNewest", language), fw::ui::lucide::list, false);
  sort.signal_clicked().connect([this] {
    InfractionFilter next = filter_;
    next.fastest = !next.fastest;
    setFilter(std::move(next));
  });
  for (Gtk::Widget* chip : {static_cast<Gtk::Widget*>(&driver), static_cast<Gtk::Widget*>(&truck),
                            static_cast<Gtk::Widget*>(&speed), static_cast<Gtk::Widget*>(&sort)})
    row.pack_start(*chip, Gtk::PACK_SHRINK);
  auto& strip = *Gtk::make_managed<Gtk::ScrolledWindow>();
  strip.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  strip.set_propagate_natural_height(true);
  strip.add(row);
  return strip;
}

Gtk::Widget& SpeedInfractionsScreen::reportList(const SpeedInfractionsReport& report, const RendementParams& params,
                                                const std::string& language) {
  const std::string zone = container_.read(orgTimezoneProvider);
  // The narrowed list is a separate vector, so shownReport_ stays as received for the comparison
  // in showReport().
  const std::vector<SpeedInfraction> shown = filter_.apply(report.items);
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_bottom(16);
  column.pack_start(filterRow(report, language), Gtk::PACK_SHRINK);

  auto& summary = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& summaryText =
      line("spd-summary", summaryLine(shown, report.limitKmh, language), "color: #FFFFFF; font-weight: bold;");
  summaryText.set_hexpand(true);
  summary.pack_start(summaryText, Gtk::PACK_EXPAND_WIDGET);
  if (filter_.narrows()) {
    auto& clear = *Gtk::make_managed<Gtk::Button>(tr("spdClear", language));
    clear.set_name("spd-clear");
    clear.set_relief(Gtk::RELIEF_NONE);
    clear.signal_clicked().connect([this] {
      // Drops the driver, the truck and the minimum but keeps the chosen order, which is not a
      // narrowing.
      setFilter(InfractionFilter{std::nullopt, std::nullopt, 0, filter_.fastest});
    });
    summary.pack_end(clear, Gtk::PACK_SHRINK);
  }
  column.pack_start(summary, Gtk::PACK_SHRINK);
  if (!report.failedVehicles.empty()) {
    std::string names;
    for (const std::string& name : report.failedVehicles) names += (names.empty() ? "" : ", ") + name;
    column.pack_start(
        line("spd-failed", tr("rdmFailed", language) + ": " + names, "color: " + rd::Tone::amber.css() + ";"),
        Gtk::PACK_SHRINK);
  }
  // The chips and the summary stay above the empty message, so a filter that leaves nothing can be
  // undone from here.
  if (shown.empty()) {
    auto& empty = *Gtk::make_managed<LiveEmpty>(container_, "spdEmpty");
    empty.set_vexpand(false);
    column.pack_start(empty, Gtk::PACK_SHRINK);
  }
  // Named by place in the narrowed and sorted list, so spd-item-0 can be another infraction after
  // a change of filter.
  for (std::size_t i = 0; i < shown.size(); ++i)
    column.pack_start(card("spd-item-" + std::to_string(i), shown[i], zone, language), Gtk::PACK_SHRINK);
  return pullList("spd-list", column, [this, params] { container_.refresh(speedInfractionsProvider(params)); });
}

Gtk::Widget& SpeedInfractionsScreen::card(const std::string& name, const SpeedInfraction& item, const std::string& zone,
                                          const std::string& language) {
  auto& made = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 6);
  made.set_name(name);
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  head.pack_start(line(name + "-speed", formatSpeed(item.maxSpeedKmh, language),
                       "color: " + rd::Tone::red.css() + "; font-size: 22px; font-weight: bold;"),
                  Gtk::PACK_SHRINK);
  head.pack_start(rd::pill(name + "-over", "+" + std::to_string(item.overKmh), rd::Tone::red), Gtk::PACK_SHRINK);
  head.pack_end(line(name + "-during", duringText(item.durationSec, language), "color: " + rd::Tone::grey.css() + ";"),
                Gtk::PACK_SHRINK);
  made.pack_start(head, Gtk::PACK_SHRINK);
  made.pack_start(line(name + "-when", formatOrg(item.at, zone, language), "color: " + rd::Tone::grey.css() + ";"),
                  Gtk::PACK_SHRINK);
  // A missing driver gets a wording of its own; a missing vehicle leaves the part after the dot
  // blank.
  made.pack_start(line(name + "-who",
                       item.driverName.value_or(tr("spdNoDriver", language)) + " · " + item.vehicleName.value_or("")),
                  Gtk::PACK_SHRINK);
  auto& actions = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // A number that is missing or blank becomes an empty text here, and the card then has no call
  // button.
  const std::string trimmed = fw::trimmedText(item.driverPhone.value_or(""));
  if (!trimmed.empty()) {
    auto& call = *Gtk::make_managed<CallButton>(container_, trimmed, true);
    call.set_name(name + "-call");
    actions.pack_start(call, Gtk::PACK_SHRINK);
  }
  auto& map = *Gtk::make_managed<OpenInGoogleMapsButton>(container_, item.latitude, item.longitude, true);
  map.set_name(name + "-map");
  actions.pack_start(map, Gtk::PACK_SHRINK);
  made.pack_start(actions, Gtk::PACK_SHRINK);
  return made;
}

// Takes the screen as a pointer beside its lifetime token, because the screen can be destroyed
// while the sheet is open. After the wait, `self` must not be touched before `alive` has been
// tested.
fw::Task<void> SpeedInfractionsScreen::pick(SpeedInfractionsScreen* self, fw::LifetimeToken alive, Facet facet,
                                            std::vector<InfractionFacet> facets) {
  fw::ProviderContainer& container = self->container_;
  const std::string language = container.read(localeProvider);
  const std::optional<std::string> current = facet == Facet::driver ? self->filter_.driverId : self->filter_.vehicleId;
  std::vector<std::tuple<std::string, std::string, std::string, std::any, bool>> rows;
  // This row is ticked when no filter is set; its value has its own type, so an id that reads
  // "all" is still told apart.
  rows.emplace_back("spd-pick-all", tr("spdAll", language), "", std::any(AllChosen{}), !current);
  for (const InfractionFacet& f : facets)
    rows.emplace_back("spd-pick-" + f.id, f.name, withNumber("spdCount", f.count, language), std::any(f.id),
                      current == f.id);
  auto& sheet =
      pickerSheet(container, tr(facet == Facet::driver ? "spdDriver" : "spdTruck", language), std::move(rows));
  if (auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(&sheet)) {
    scroller->set_propagate_natural_height(true);
    // At most seven tenths of the screen's height, but no less than 200: a height of 600 gives
    // 420, while 250 gives 175 and is raised to 200.
    scroller->set_max_content_height(std::max(200, self->get_allocated_height() * 7 / 10));
  }
  fw::Task<std::any> closing = showOpsSheet(*self, sheet);
  const std::any answer = co_await std::move(closing);
  // An answer without a value means that no row was chosen, and the filter stays.
  if (!alive || !answer.has_value()) co_return;
  // Copied after the wait, not before it, so a filter changed meanwhile keeps its other fields.
  InfractionFilter next = self->filter_;
  std::optional<std::string>& slot = facet == Facet::driver ? next.driverId : next.vehicleId;
  // The pointer form of any_cast gives null on another type instead of throwing, which lets the
  // two kinds of answer be tried in turn.
  if (std::any_cast<AllChosen>(&answer))
    slot.reset();
  else if (const auto* id = std::any_cast<std::string>(&answer))
    slot = *id;
  self->setFilter(std::move(next));
}

fw::Task<void> SpeedInfractionsScreen::pickSpeed(SpeedInfractionsScreen* self, fw::LifetimeToken alive) {
  fw::ProviderContainer& container = self->container_;
  const std::string language = container.read(localeProvider);
  std::vector<std::tuple<std::string, std::string, std::string, std::any, bool>> rows;
  for (int minimum : kMinimums)
    rows.emplace_back("spd-pick-speed-" + std::to_string(minimum), speedLabel(minimum, language), "", std::any(minimum),
                      self->filter_.minimumOver == minimum);
  auto& sheet = pickerSheet(container, tr("rdmSpeeding", language), std::move(rows));
  fw::Task<std::any> closing = showOpsSheet(*self, sheet);
  const std::any answer = co_await std::move(closing);
  if (!alive) co_return;
  // An empty answer fails the cast, so a sheet closed without a choice changes nothing. The
  // pointer is tested, not the number, because 0 is a valid choice.
  if (const auto* minimum = std::any_cast<int>(&answer)) {
    InfractionFilter next = self->filter_;
    next.minimumOver = *minimum;
    self->setFilter(std::move(next));
  }
}

}  // namespace app
