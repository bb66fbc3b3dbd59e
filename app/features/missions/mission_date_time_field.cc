/*
 * Shows a date and time as a tile and leaves picking and clearing to its owner. A button release
 * on the tile or a click on the cross only calls a callback; the owner answers with setValue(),
 * which updates the value, the text and the cross together.
 */
#include "features/missions/mission_date_time_field.h"

#include <ui/lucide.h>

#include "base/time/org_time.h"
#include "components/fixed_style.h"

namespace app {

namespace {

constexpr char kTileCss[] =
    "* { border: 1px solid rgba(255, 255, 255, 0.12); border-radius: 16px; padding: 12px 14px; }";

}  // namespace

MissionDateTimeField::MissionDateTimeField(const std::string& key, const std::string& label,
                                           const std::string& clearTooltip, std::string zone,
                                           std::function<void()> onPick, std::function<void()> onClear)
    : icon_(fw::ui::lucide::calendar),
      title_(label),
      clear_(fw::ui::lucide::x, clearTooltip),
      onPick_(std::move(onPick)),
      zone_(std::move(zone)) {
  set_name(key);
  value_label_.set_name(key + "-value");
  clear_.set_name(key + "-clear");
  applyFixedStyle(row_, kTileCss);
  title_.set_xalign(0.0f);
  value_label_.set_xalign(0.0f);
  value_label_.get_style_context()->add_class("dim-label");
  texts_.pack_start(title_, Gtk::PACK_SHRINK);
  texts_.pack_start(value_label_, Gtk::PACK_SHRINK);
  row_.pack_start(icon_, Gtk::PACK_SHRINK);
  row_.pack_start(texts_, Gtk::PACK_EXPAND_WIDGET);
  row_.pack_end(clear_, Gtk::PACK_SHRINK);
  clear_.set_relief(Gtk::RELIEF_NONE);
  // The closure owns onClear, while onPick_ is a member because on_button_release_event() needs
  // it.
  clear_.signal_clicked().connect([onClear = std::move(onClear)] {
    if (onClear) onClear();
  });
  add(row_);
  show_all();
  // Must follow show_all(), which would leave the cross visible on an empty field.
  setValue(std::nullopt);
}

std::string MissionDateTimeField::valueText(const std::optional<Glib::DateTime>& value, std::string_view zone) {
  if (!value) return "—";
  // Converted before formatting: 10:00 UTC reads 12:00 for a zone two hours ahead.
  return formatDisplayPattern(toOrgLocal(*value, zone));
}

void MissionDateTimeField::setValue(std::optional<Glib::DateTime> value) {
  value_ = std::move(value);
  value_label_.set_text(valueText(value_, zone_));
  clear_.set_visible(value_.has_value());
}

bool MissionDateTimeField::on_button_release_event(GdkEventButton* event) {
  // Button 1 is the primary one; returning false lets releases of the others travel on to further
  // handlers.
  if (event->button != 1) return false;
  if (onPick_) onPick_();
  return true;
}

}  // namespace app
