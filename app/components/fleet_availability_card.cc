/*
 * Refills the card whenever a watched value changes. `build` first settles whether the member may
 * see the card, then whether there is an answer, and only with one calls `showContent`, which puts
 * the chips, the pumps line and the rows into `body_`. The titles, the progress line and the
 * toggle lie outside `body_`, so a build changes only their text and visibility. A click on the
 * toggle flips `expanded_` and rebuilds; `availabilityRows` then decides which rows to show and
 * what the toggle says.
 */
#include "components/fleet_availability_card.h"

#include <gtkmm/flowbox.h>
#include <ui/release_child.h>

#include "components/fixed_style.h"
#include "components/ops_chip.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/fleet/fleet_availability_provider.h"
#include "data/orgs/org_providers.h"
#include "data/fleet/fleet_availability_texts.h"

namespace app {

namespace {

constexpr int kChipFill = 14;

Gtk::Label& labelIn(Gtk::Box& box, const std::string& name, const std::string& text, const char* styleClass) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name(name);
  label->set_xalign(0);
  label->set_line_wrap(true);
  if (styleClass) label->get_style_context()->add_class(styleClass);
  box.pack_start(*label, Gtk::PACK_SHRINK);
  return *label;
}

// A state missing from the map counts as 0, so its chip is still shown.
int countOf(const std::map<std::string, int>& counts, std::string_view state) {
  auto it = counts.find(std::string(state));
  return it == counts.end() ? 0 : it->second;
}

// The text has the state's colour and the background the same colour at a low alpha, so one colour
// per state is enough.
Gtk::Widget& chipOf(std::string_view state, int count, const std::string& language) {
  const fw::ui::Color colour = availabilityColour(state);
  auto* chip = Gtk::make_managed<Gtk::Label>(std::to_string(count) + " " + tr(availabilityLabelKey(state), language));
  chip->set_name("fa-chip-" + std::string(state));
  applyFixedStyle(*chip, "* { color: " + colour.css() + "; background-color: " + colour.withAlpha(kChipFill).css() +
                             "; border-radius: 999px; padding: 3px 10px; font-weight: 700; }");
  return *chip;
}

// `detail` may be empty, and the row then has the name alone instead of a blank second line. Dot
// and state text share the state's colour.
Gtk::Widget& rowOf(const FleetVehicle& vehicle, const std::string& detail, const std::string& language) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_name("fa-row");
  const fw::ui::Color colour = availabilityColour(vehicle.state);
  auto* dot = Gtk::make_managed<Gtk::Label>("●");
  applyFixedStyle(*dot, "* { color: " + colour.css() + "; }");
  row->pack_start(*dot, Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_hexpand(true);
  std::string name = vehicle.name;
  // Only a pump has its kind added: the name, " · " and the translated word.
  if (vehicle.kind == "pump") name += " · " + tr("faPump", language);
  labelIn(*texts, "fa-row-name", name, nullptr);
  if (!detail.empty()) labelIn(*texts, "fa-row-detail", detail, "dim-label");
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  auto* state = Gtk::make_managed<Gtk::Label>(tr(availabilityLabelKey(vehicle.state), language));
  state->set_name("fa-row-state");
  applyFixedStyle(*state, "* { color: " + colour.css() + "; }");
  row->pack_start(*state, Gtk::PACK_SHRINK);
  return *row;
}

}  // namespace

FleetAvailabilityCard::FleetAvailabilityCard(fw::ProviderContainer& container, int collapsedRows)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      container_(container),
      collapsedRows_(collapsedRows),
      toggle_("", fw::ui::ActionButton::Kind::text),
      ref_(container, [this] { build(); }) {
  set_name("fa-card");
  get_style_context()->add_class("card");
  title_.set_name("fa-title");
  title_.set_xalign(0);
  title_.get_style_context()->add_class("title-medium");
  sub_.set_name("fa-sub");
  sub_.set_xalign(0);
  sub_.set_line_wrap(true);
  sub_.get_style_context()->add_class("dim-label");
  loading_.set_name("fa-loading");
  pack_start(title_, Gtk::PACK_SHRINK);
  pack_start(sub_, Gtk::PACK_SHRINK);
  pack_start(loading_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_SHRINK);
  toggle_.set_name("fa-toggle");
  toggle_.set_halign(Gtk::ALIGN_START);
  toggle_.signal_clicked().connect([this] {
    // Must change before the rebuild, because `showContent` reads it to pick the rows.
    expanded_ = !expanded_;
    ref_.rebuild();
  });
  pack_start(toggle_, Gtk::PACK_SHRINK);
  show_all_children();
  // `show_all_children` has just revealed the toggle, which has no text until there are rows to
  // expand.
  toggle_.hide();
  // Keeps a parent's `show_all` from revealing a card that `build` hid for lack of permission.
  set_no_show_all(true);
  ref_.rebuild();
}

void FleetAvailabilityCard::build() {
  const std::string language = ref_.watch(localeProvider);
  // Stops at the first permission held. When none is held all three have been watched, so gaining
  // any one of them brings the card back.
  const bool allowed = ref_.watch(hasOrgPermissionProvider("plant.read")) ||
                       ref_.watch(hasOrgPermissionProvider("planning.read")) ||
                       ref_.watch(hasOrgPermissionProvider("vehicles.read"));
  // Leaves before the availability is watched, so a hidden card does not keep that provider in
  // use.
  if (!allowed) {
    hide();
    return;
  }
  show();
  title_.set_text(tr("faTitle", language));
  sub_.set_text(tr("faSub", language));
  const auto availability = ref_.watch(fleetAvailabilityProvider(ref_.watch(effectiveOrgIdProvider)));
  fw::ui::releaseChildren(body_);
  const auto value = availability.valueOrNull();
  // A value wins over an error: the progress line shows only with neither, the failure line only
  // with an error and no value.
  loading_.set_visible(!value && !availability.hasError());
  // Hidden ahead of the early return below; `showContent` shows it again if there is something to
  // toggle.
  toggle_.hide();
  if (!value) {
    if (availability.hasError()) labelIn(body_, "fa-failed", tr("faFailed", language), "dim-label");
    body_.show_all_children();
    return;
  }
  showContent(*value, language);
}

void FleetAvailabilityCard::showContent(const FleetAvailability& availability, const std::string& language) {
  auto* chips = Gtk::make_managed<Gtk::FlowBox>();
  chips->set_selection_mode(Gtk::SELECTION_NONE);
  chips->set_max_children_per_line(6);
  for (std::string_view state : kAvailabilityChipStates)
    chips->add(chipOf(state, countOf(availability.mixers, state), language));
  body_.pack_start(*chips, Gtk::PACK_SHRINK);
  if (const std::string pumps = availabilityPumpsLine(availability, language); !pumps.empty())
    labelIn(body_, "fa-pumps", pumps, "dim-label");

  // Taken once, so every row's detail is worked out against the same moment.
  const Glib::DateTime now = Glib::DateTime::create_now_utc();
  // Still part of the build, so a change of the organisation's time zone writes the rows anew.
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const AvailabilityRows shown = availabilityRows(availability, collapsedRows_, expanded_, language);
  for (const FleetVehicle* vehicle : shown.rows)
    body_.pack_start(rowOf(*vehicle, availabilityDetail(*vehicle, now, zone, language), language), Gtk::PACK_SHRINK);
  body_.show_all_children();
  toggle_.setLabel(shown.toggle);
  // An empty text means that there is nothing to expand or collapse.
  toggle_.set_visible(!shown.toggle.empty());
}

}  // namespace app
