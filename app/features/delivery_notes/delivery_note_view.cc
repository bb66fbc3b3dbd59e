/*
 * Lays out a loaded delivery note as labelled rows, batch weights and the trip's media, and holds
 * the text helpers for quantities, customer and volume. The view reads the note, language and time
 * zone once in its constructor and keeps none of them, so a change is shown by building a new
 * view. The media section is different: it watches its own provider and rebuilds itself, so media
 * that load late leave the rows and an open edit card untouched.
 */
#include "features/delivery_notes/delivery_note_view.h"

#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/separator.h>
#include <json/json_numbers.h>
#include <log/debug_log.h>
#include <state/state.h>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/bidi_isolate.h"
#include "base/time/date_format.h"
#include "base/time/iso_date_time.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "components/history_widgets.h"
#include "data/orgs/org_providers.h"
#include "features/concrete_trips/trip_media_screen.h"

namespace app {

namespace {

constexpr const char* kSmallTitleCss = "* { font-size: 15px; font-weight: 600; }";

Gtk::Label& textLabel(const std::string& name, const std::string& text, const char* css = nullptr) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  label.set_selectable(true);
  if (css) applyFixedStyle(label, css);
  return label;
}

// The label in a small style in a 110-pixel column, the value in semi-bold.
Gtk::Box& row(const std::string& key, const std::string& label, const std::string& value) {
  auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  line.set_name("bl-row-" + key);
  auto& name = textLabel("bl-label-" + key, label, "* { font-size: 12px; color: #64748B; }");
  name.set_size_request(110, -1);
  name.set_valign(Gtk::ALIGN_START);
  line.pack_start(name, Gtk::PACK_SHRINK);
  line.pack_start(textLabel("bl-value-" + key, value, "* { font-weight: 600; }"), Gtk::PACK_EXPAND_WIDGET);
  return line;
}

}  // namespace

// 7 gives "7", and 7.25 becomes 72.5 tenths, rounded to 73, hence "7.3". Only a value that is
// whole before rounding loses its decimal: 6.98 rounds to 70 tenths and gives "7.0".
std::string noteQuantityText(double value) {
  if (!std::isfinite(value)) return "0";
  if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<std::int64_t>(value));
  const std::optional<std::int64_t> tenths = fw::json::roundHalfAway(value * 10);
  if (!tenths) return "0";
  const std::int64_t whole = *tenths / 10;
  const std::int64_t digit = std::llabs(*tenths % 10);
  // Integer division drops the sign when the whole part is 0: -0.25 is -3 tenths, whole 0 and
  // digit 3, so the minus is put back by hand to give "-0.3".
  const bool negative = *tenths < 0 && whole == 0;
  return (negative ? "-" : "") + std::to_string(whole) + "." + std::to_string(digit);
}

std::string noteCustomerText(const DeliveryNoteData& note) {
  std::string text = note.customer();
  if (const std::optional<std::string> taxId = note.taxId()) text += "\nNIF " + *taxId;
  return text;
}

// The volume and the ordered quantity carry their unit; the cumulated figure stands before the
// slash without one and is read with the unit after it.
std::string noteVolumeText(const DeliveryNoteData& note, std::string_view language) {
  std::string text = formatQuantity(note.volume(), "m³", language, 1) + " · " + tr("blCumulated", language) + " " +
                     formatDecimal(note.cumulated(), 1, language) + " / " +
                     formatQuantity(note.ordered(), "m³", language, 1);
  // A note that says nothing of its rotation (the portal's) shows none rather than "?/?".
  if (note.knowsRotation()) text += " · " + isolatedIn(language, note.rotation());
  return text;
}

namespace {

// The note's day as every screen writes a day.
std::string noteDayText(const std::string& date, const std::string& zone, const std::string& language) {
  return formatIsoDay(date, zone, language);
}

}  // namespace

DeliveryNoteMediaSection::DeliveryNoteMediaSection(fw::ProviderContainer& container, TripMediaScope scope,
                                                   OpenTripMedia open)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4),
      container_(container),
      scope_(std::move(scope)),
      open_(std::move(open)),
      ref_(container, [this] { build(); }) {
  set_name("bl-media");
  ref_.rebuild();
}

// The error is tested first, so after a failed reload the message replaces a grid shown earlier.
// An empty list is a loaded value and gets its own message, not the progress bar.
void DeliveryNoteMediaSection::build() {
  const std::string language = ref_.watch(localeProvider);
  const auto items = ref_.watch(tripMediaProvider(scope_));
  clearHistoryBox(*this);
  if (items.hasError()) {
    fw::debugLog("delivery note: ", "the trip's media could not be loaded");
    pack_start(textLabel("bl-media-failed", tr("mediaLoadFailed", language)), Gtk::PACK_SHRINK);
  } else if (!items.hasValue()) {
    auto& bar = *Gtk::make_managed<Gtk::ProgressBar>();
    bar.set_name("bl-media-loading");
    bar.pulse();
    pack_start(bar, Gtk::PACK_SHRINK);
  } else if (items.requireValue().empty()) {
    pack_start(textLabel("bl-media-empty", tr("mediaEmpty", language)), Gtk::PACK_SHRINK);
  } else {
    pack_start(*Gtk::make_managed<TripMediaGrid>(container_, scope_, items.requireValue(), true, open_),
               Gtk::PACK_SHRINK);
  }
  show_all_children();
}

// `editCard` is borrowed and null when no edit is open: it stays the caller's, who takes it out
// again before discarding this view. The note is needed only during the constructor, as the labels
// hold copies of its texts.
DeliveryNoteView::DeliveryNoteView(fw::ProviderContainer& container, const DeliveryNoteData& note, TripMediaScope scope,
                                   Gtk::Widget* editCard, OpenTripMedia open)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  set_name("bl-view");
  set_margin_start(16);
  set_margin_end(16);
  set_margin_top(16);
  set_margin_bottom(24);
  const std::string language = container.read(localeProvider);
  pack_start(textLabel("bl-plant", note.plant(), "* { font-size: 22px; font-weight: 700; }"), Gtk::PACK_SHRINK);
  // A note without a number shows the words for not issued in its place, so the heading keeps its
  // three parts.
  pack_start(
      textLabel("bl-heading", tr("blTitle", language) + " · " + note.number().value_or(tr("blNotIssued", language)) +
                                  " · " + noteDayText(note.date(), container.read(orgTimezoneProvider), language)),
      Gtk::PACK_SHRINK);
  pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  pack_start(row("customer", tr("blCustomer", language), noteCustomerText(note)), Gtk::PACK_SHRINK);
  pack_start(row("site", tr("blSite", language), note.site()), Gtk::PACK_SHRINK);
  pack_start(row("mix", tr("blMix", language), note.mix()), Gtk::PACK_SHRINK);
  pack_start(row("volume", tr("blVolume", language), noteVolumeText(note, language)), Gtk::PACK_SHRINK);
  // The truck's row stays, with a dash, when there is none, whereas the dispatch note's row is
  // left out altogether.
  const std::string truck = note.truck();
  pack_start(row("truck", tr("blTruck", language), truck.empty() ? "—" : truck), Gtk::PACK_SHRINK);
  if (!scope.client) pack_start(row("driver", tr("blDriver", language), note.driver()), Gtk::PACK_SHRINK);
  if (const std::optional<std::string> notes = note.notes())
    pack_start(row("notes", tr("blDispatchNote", language), *notes), Gtk::PACK_SHRINK);
  if (editCard) pack_start(*editCard, Gtk::PACK_SHRINK);

  pack_start(textLabel("bl-weights", tr("blWeights", language), kSmallTitleCss), Gtk::PACK_SHRINK);
  const std::vector<DeliveryNoteWeight> weights = note.weightLines();
  // Without weight lines the message stands alone, and the loop below adds nothing.
  if (weights.empty()) pack_start(textLabel("bl-no-recipe", tr("blNoRecipe", language)), Gtk::PACK_SHRINK);
  for (const DeliveryNoteWeight& weight : weights) {
    auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    line.set_name("bl-weight");
    line.pack_start(textLabel("bl-weight-label", weight.label), Gtk::PACK_EXPAND_WIDGET);
    auto& quantity = textLabel("bl-weight-quantity", formatQuantity(weight.quantity, weight.unit, language, 1),
                               "* { font-weight: 700; }");
    // Overrides the left alignment from `textLabel`, so the quantities line up at the right edge.
    quantity.set_xalign(1.0f);
    line.pack_end(quantity, Gtk::PACK_SHRINK);
    pack_start(line, Gtk::PACK_SHRINK);
  }
  pack_start(textLabel("bl-media-title", tr("mediaTitle", language), kSmallTitleCss), Gtk::PACK_SHRINK);
  // The scope is moved only here, in its last use: the driver's row above still had to read
  // `scope.client`.
  pack_start(*Gtk::make_managed<DeliveryNoteMediaSection>(container, std::move(scope), std::move(open)),
             Gtk::PACK_SHRINK);
  show_all_children();
}

}  // namespace app
