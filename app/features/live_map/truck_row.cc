/*
 * Draws a truck's row from values stored at construction and from what it watches: the language
 * and, where its lookup exists, the address. A change in either runs build() again, which drops
 * the children and makes them anew. showTime() is the cheap path beside it, rewriting one label
 * and the stored text. The two share timeLabel_, which is null whenever the last build drew no
 * time.
 */
#include "features/live_map/truck_row.h"

#include <gtkmm/label.h>
#include <state/state.h>
#include <ui/color.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "components/fixed_style.h"
#include "components/vehicle_type_glyph.h"
#include "data/places/address_params.h"
#include "data/places/place_providers.h"
#include "features/live_map/status_pill.h"

namespace app {

namespace {

constexpr std::uint32_t kNavy = 0x0B1730;
constexpr std::uint32_t kGrey = 0x6B7280;
// The 22px corner radius in build() is half of this, which makes the disc a circle; change the two
// together.
constexpr int kDisc = 44;

// The disc's colour: navy for a live truck, grey for a stale one, the grey at half for
// one without a position.
fw::ui::Color discColor(TruckStatus status) {
  switch (status) {
    case TruckStatus::live:
      return fw::ui::Color::rgb(kNavy);
    case TruckStatus::stale:
      break;
    case TruckStatus::noPosition:
      return fw::ui::Color::rgb(kGrey).withAlpha(50);
  }
  return fw::ui::Color::rgb(kGrey);
}

fw::ui::Icon* rowIcon(char32_t glyph, int pixels, const std::string& colour) {
  auto* icon = Gtk::make_managed<fw::ui::Icon>(glyph);
  applyFixedStyle(*icon, "* { font-size: " + std::to_string(pixels) + "px; color: " + colour + "; }");
  return icon;
}

Gtk::Label* rowLabel(const std::string& name, const std::string& text, const std::string& css) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name(name);
  label->set_xalign(0);
  applyFixedStyle(*label, css);
  return label;
}

}  // namespace

// `ref_` is declared last, so it is set up after the fields build() reads and destroyed before
// them. The first build runs from the body, once every member is ready.
TruckRow::TruckRow(fw::ProviderContainer& container, const ApiVehicle& vehicle, std::optional<VehicleLocation> location,
                   TruckStatus status, std::optional<std::string> timeText, std::function<void()> onTap)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0),
      vehicle_(vehicle),
      location_(std::move(location)),
      status_(status),
      timeText_(std::move(timeText)),
      onTap_(std::move(onTap)),
      ref_(container, [this] { build(); }) {
  ref_.rebuild();
}

void TruckRow::build() {
  const std::string language = ref_.watch(localeProvider);
  fw::ui::releaseChildren(*this);
  // The old label went with the released children. A build that draws no time must leave null
  // here, because showTime() relies on it.
  timeLabel_ = nullptr;
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  content->set_margin_start(12);
  content->set_margin_end(12);
  content->set_margin_top(10);
  content->set_margin_bottom(10);

  const fw::ui::Color colour = discColor(status_);
  auto* disc = Gtk::make_managed<Gtk::Box>();
  disc->set_size_request(kDisc, kDisc);
  disc->set_valign(Gtk::ALIGN_CENTER);
  // The disc takes a tenth of the colour's own alpha: the no-position grey at 50 gives a disc at 5
  // behind an icon at 50.
  applyFixedStyle(*disc, "box { background-color: " + colour.withAlpha(colour.alphaPercent() / 10).css() +
                             "; border-radius: 22px; }");
  auto* icon = rowIcon(vehicleTypeGlyph(vehicleType(vehicle_)), 24, colour.css());
  icon->set_halign(Gtk::ALIGN_CENTER);
  icon->set_valign(Gtk::ALIGN_CENTER);
  icon->set_hexpand(true);
  disc->pack_start(*icon, Gtk::PACK_EXPAND_WIDGET);
  content->pack_start(*disc, Gtk::PACK_SHRINK);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  texts->set_valign(Gtk::ALIGN_CENTER);
  auto* name = rowLabel("truck-row-name", vehicle_.displayName(), "label { font-size: 16px; font-weight: bold; }");
  name->set_ellipsize(Pango::ELLIPSIZE_END);
  texts->pack_start(*name, Gtk::PACK_SHRINK);
  // A location can be present without a position; the row then skips time, speed and address as if
  // it had none.
  const bool located = location_ && location_->hasPosition();
  if (located) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    line->set_name("truck-row-time");
    // The time is optional even for a located truck; the line then starts with the speed.
    if (timeText_) {
      line->pack_start(*rowIcon(fw::ui::lucide::clock, 13, "#6B7280"), Gtk::PACK_SHRINK);
      timeLabel_ = rowLabel("truck-row-time-text", *timeText_, "label { font-size: 12px; }");
      line->pack_start(*timeLabel_, Gtk::PACK_SHRINK);
    }
    line->pack_start(*rowIcon(fw::ui::lucide::gauge, 13, "#6B7280"), Gtk::PACK_SHRINK);
    line->pack_start(
        *rowLabel("truck-row-speed", formatSpeed(location_->speedKmh, language), "label { font-size: 12px; }"),
        Gtk::PACK_SHRINK);
    texts->pack_start(*line, Gtk::PACK_SHRINK);
    // Only a lookup that another view already holds: the row never asks for one.
    const AddressParams point{roundCoord(location_->latitude), roundCoord(location_->longitude)};
    // Existence is tested first because watching would itself create the lookup. The test runs
    // only during a build, so a lookup that another view starts later appears at the row's next
    // build. The key is the rounded position, so it matches only a lookup made with the same
    // rounding.
    if (ref_.container().exists(addressProvider(point))) {
      const auto address = ref_.watch(addressProvider(point));
      // The outer optional is empty while no value has arrived, the inner one when the lookup
      // found no address. Both collapse to none, as does an error, and the row then has no address
      // line.
      const auto text = address.hasError() ? std::nullopt : address.valueOrNull().value_or(std::nullopt);
      if (text && !text->empty()) {
        auto* line2 = rowLabel("truck-row-address", *text, "label { font-size: 12px; }");
        // GTK applies the limit of two lines only to a label that both wraps and ellipsizes, so
        // these settings belong together.
        line2->set_line_wrap(true);
        line2->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
        line2->set_lines(2);
        line2->set_ellipsize(Pango::ELLIPSIZE_END);
        texts->pack_start(*line2, Gtk::PACK_SHRINK);
      }
    }
  }
  content->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  // The location is tested before its alarm is read, since it may be absent. An alarm on a truck
  // that is not live has no effect, as the pill ignores it.
  content->pack_end(*Gtk::make_managed<StatusPill>(status_, language, location_ && location_->overspeedAlarm()),
                    Gtk::PACK_SHRINK);

  // An empty function would throw when called, so without an action there is no button. The
  // content box then takes the name the button would have had, and the row is found by the same
  // name either way.
  if (onTap_) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_name("truck-row-" + vehicle_.id);
    button->set_relief(Gtk::RELIEF_NONE);
    button->add(*content);
    button->signal_clicked().connect([this] { onTap_(); });
    pack_start(*button, Gtk::PACK_EXPAND_WIDGET);
  } else {
    content->set_name("truck-row-" + vehicle_.id);
    pack_start(*content, Gtk::PACK_EXPAND_WIDGET);
  }
  // New widgets start hidden in GTK 3, so each rebuild has to show its children again, even when
  // the row itself is already visible.
  show_all_children();
}

bool TruckRow::showTime(const std::string& text) {
  if (!timeLabel_) return false;
  // Stored as well as drawn, so that a later rebuild, such as one after a language change, shows
  // this time and not the one given at construction.
  timeText_ = text;
  timeLabel_->set_text(text);
  return true;
}

}  // namespace app
