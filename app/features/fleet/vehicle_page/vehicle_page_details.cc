/*
 * Builds two read-only blocks of the vehicle page: the positions reported by the truck and by the
 * driver's phone, and a collapsible list of telemetry. Each constructor creates its whole content
 * from the values passed in, with sourceRow() and telemetryLabel() as the shared builders. Those
 * two return managed widgets, which belong to the container they are then packed into. The red
 * warning depends on the agreement alone, not on which position rows are shown above it.
 */
#include "features/fleet/vehicle_page/vehicle_page_details.h"

#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <ui/color.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include "components/fixed_style.h"
#include "base/i18n/tr.h"
#include "features/fleet/vehicle_page/vehicle_page_parts.h"
#include "features/fleet/vehicle_page/vehicle_page_texts.h"

namespace app {

namespace {

// The truck's blue, light enough to read on the dark cards as on light ones.
constexpr fw::ui::Color kTruckBlue = fw::ui::Color::rgb(0x3B82F6);
// Marks a phone position that is not stale; a stale one is drawn grey.
constexpr fw::ui::Color kOrange = fw::ui::Color::rgb(0xF97316);
constexpr fw::ui::Color kRed = fw::ui::Color::rgb(0xDC2626);

// The colour goes to the icon alone. The name also serves the text at the right:
// "vehicle-source-truck" gives "vehicle-source-truck-text".
Gtk::Box& sourceRow(const std::string& name, char32_t glyph, fw::ui::Color colour, const std::string& label,
                    const std::string& coords, const std::string& time) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_name(name);
  auto* icon = Gtk::make_managed<fw::ui::Icon>(glyph);
  applyFixedStyle(*icon, "* { color: " + colour.css() + "; }");
  row->pack_start(*icon, Gtk::PACK_SHRINK);
  auto* title = Gtk::make_managed<Gtk::Label>(label);
  title->set_xalign(0.0f);
  title->set_line_wrap(true);
  applyFixedStyle(*title, "* { font-weight: 600; }");
  row->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  auto* text = Gtk::make_managed<Gtk::Label>(coords + " \u00B7 " + time);
  text->set_name(name + "-text");
  applyFixedStyle(*text, "* { color: " + kVehiclePageGrey.css() + "; }");
  row->pack_end(*text, Gtk::PACK_SHRINK);
  row->show_all();
  return *row;
}

// Expects css as a full rule with its selector. The label starts left-aligned, and a caller may
// change that afterwards, as the telemetry values do. The text is shown as it is, not read as
// markup.
Gtk::Label& telemetryLabel(const std::string& name, const std::string& text, const std::string& css) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name(name);
  label->set_xalign(0.0f);
  label->set_line_wrap(true);
  applyFixedStyle(*label, css);
  return *label;
}

}  // namespace

VehiclePositionSources::VehiclePositionSources(const std::string& language, const std::string& zone,
                                               const std::optional<VehicleLocation>& truck,
                                               const std::optional<DriverLive>& phone,
                                               const std::optional<SourceAgreement>& agreement)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  set_name("vehicle-sources");
  const std::string truckLabel = tr("trackTruckSource", language);
  const std::string phoneLabel = tr("trackPhoneSource", language);
  if (truck)
    pack_start(sourceRow("vehicle-source-truck", fw::ui::lucide::truck, kTruckBlue, truckLabel,
                         vehicleCoordsText(truck->latitude, truck->longitude),
                         vehicleFixTimeText(truck->fixTime, zone, language)),
               Gtk::PACK_SHRINK);
  // Both coordinates at 0 count as no position. A phone at 0, 32.5 still gets its row, since one
  // value other than 0 is enough; the truck has no such test.
  if (phone && (phone->latitude != 0 || phone->longitude != 0))
    pack_start(sourceRow("vehicle-source-phone", fw::ui::lucide::user, phone->stale ? kVehiclePageGrey : kOrange,
                         phoneLabel, vehicleCoordsText(phone->latitude, phone->longitude),
                         vehicleFixTimeText(phone->fixAt, zone, language)),
               Gtk::PACK_SHRINK);
  if (agreement && agreement->disagree) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    box->set_name("vehicle-source-warning");
    applyFixedStyle(*box, "* { background-color: " + kRed.withAlpha(10).css() + "; border: 1px solid " + kRed.css() +
                              "; border-radius: 10px; padding: 10px; }");
    auto* icon = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::triangleAlert);
    // Keeps the icon level with the title instead of centred beside the two lines.
    icon->set_valign(Gtk::ALIGN_START);
    applyFixedStyle(*icon, "* { color: " + kRed.css() + "; }");
    box->pack_start(*icon, Gtk::PACK_SHRINK);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    // The title is made of the two source names, and the measured gap follows on its own line.
    texts->pack_start(telemetryLabel("vehicle-source-warning-title", phoneLabel + " \u00B7 " + truckLabel,
                                     "* { font-weight: 700; color: " + kRed.css() + "; }"),
                      Gtk::PACK_SHRINK);
    texts->pack_start(telemetryLabel("vehicle-source-distance",
                                     tr("poiDistance", language) + ": " + vehicleGapText(agreement->gapMeters, language),
                                     "* { color: " + kRed.css() + "; }"),
                      Gtk::PACK_SHRINK);
    box->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    // Shows the warning and its children; the outer box itself is left for its host to show.
    box->show_all();
    pack_start(*box, Gtk::PACK_SHRINK);
  }
}

VehicleTelemetryDetails::VehicleTelemetryDetails(const VehicleLocation& location, const std::string& language)
    : Gtk::Expander(tr("telemetryShow", language)) {
  set_name("vehicle-telemetry");
  set_expanded(false);
  const TelemetryTexts texts = telemetryTexts(location, language);
  shown_ = texts.shown;
  // Without telemetry to show, the expander stays empty and content_ is not added; shown_ keeps
  // the answer.
  if (!shown_) return;
  content_.set_margin_top(8);
  for (const TelemetryLine& line : texts.lines) {
    switch (line.kind) {
      case TelemetryLine::Kind::heading: {
        // ustring changes case by Unicode character, so a heading with "ö" gets "Ö"; upper-casing
        // byte by byte would miss such letters.
        Glib::ustring upper = Glib::ustring(line.label).uppercase();
        content_.pack_start(telemetryLabel("vehicle-telemetry-heading", upper,
                                           "* { font-size: 8pt; font-weight: 800; letter-spacing: 1px; color: " +
                                               kVehiclePageGrey.css() + "; }"),
                            Gtk::PACK_SHRINK);
        break;
      }
      case TelemetryLine::Kind::line: {
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
        row->set_name("vehicle-telemetry-line");
        row->pack_start(
            telemetryLabel("vehicle-telemetry-line-label", line.label, "* { color: " + kVehiclePageGrey.css() + "; }"),
            Gtk::PACK_EXPAND_WIDGET);
        auto& value = telemetryLabel("vehicle-telemetry-line-value", line.value, "* { font-weight: 600; }");
        // Overrides the left alignment from telemetryLabel(), so that the values line up at the
        // right edge.
        value.set_xalign(1.0f);
        row->pack_end(value, Gtk::PACK_SHRINK);
        content_.pack_start(*row, Gtk::PACK_SHRINK);
        break;
      }
      case TelemetryLine::Kind::pills: {
        auto* flow = Gtk::make_managed<Gtk::FlowBox>();
        // The pills are for reading: without this a click would select one.
        flow->set_selection_mode(Gtk::SELECTION_NONE);
        flow->set_column_spacing(6);
        flow->set_row_spacing(6);
        for (const std::string& pill : line.pills)
          flow->add(telemetryLabel("vehicle-telemetry-pill", pill,
                                   "* { color: white; background-color: " + kRed.css() +
                                       "; border-radius: 10px; padding: 2px 8px; font-weight: 700; }"));
        content_.pack_start(*flow, Gtk::PACK_SHRINK);
        break;
      }
    }
  }
  // content_ is a member, not a managed widget, and is added once, after the rows are in. Showing
  // it here does not open the expander, which starts collapsed.
  add(content_);
  content_.show_all();
}

}  // namespace app
