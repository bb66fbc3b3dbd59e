/*
 * Supplies two small widgets for the supplier directory, a figure card and a status pill, with
 * their looks fixed in code. The pill picks its colour and its text key from the status by the
 * same cases, then hands itself to stylePill(), which can dress other labels too.
 */
#include "features/suppliers/directory_ui.h"

#include <ui/color.h>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/supply/supply_labels.h"

namespace app::suppliers {

namespace colors = app::supply::status_colors;

// The key goes into both widget names: "total" gives dir-kpi-total and dir-kpi-total-value. Long
// figures and labels are shortened with an ellipsis.
DirKpiTile::DirKpiTile(const std::string& key, const std::string& label, const std::string& value)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2) {
  set_name("dir-kpi-" + key);
  get_style_context()->add_class("card");
  applyFixedStyle(*this, "box { padding: 12px 14px; border-radius: 12px; }");
  value_.set_name("dir-kpi-" + key + "-value");
  value_.set_text(value);
  value_.set_halign(Gtk::ALIGN_START);
  value_.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(value_, "label { font-size: 17px; font-weight: 900; }");
  label_.set_text(label);
  label_.set_halign(Gtk::ALIGN_START);
  label_.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(label_, "label { font-size: 12px; color: #94A3B8; }");
  pack_start(value_, Gtk::PACK_SHRINK);
  pack_start(label_, Gtk::PACK_SHRINK);
}

namespace {

std::uint32_t pillColor(const std::string& status) {
  if (status == "BLOCKED") return colors::red;
  if (status == "PROSPECT") return colors::orange;
  return colors::green;
}

// Follows the cases of pillColor(), so an unknown status gets the active key along with the green.
// A new status has to be added to both.
std::string pillKey(const std::string& status) {
  if (status == "BLOCKED" || status == "PROSPECT") return "supDirSt_" + status;
  return "supDirSt_ACTIVE";
}

}  // namespace

DirStatusPill::DirStatusPill(const std::string& language, const std::string& status) : color_(pillColor(status)) {
  set_name("dir-status-pill");
  const std::string key = pillKey(status);
  const std::string text = tr(key, language);
  // A key that comes back unchanged is taken as having no translation; the raw status is shown
  // instead of the key.
  set_text(text == key ? status : text);
  set_valign(Gtk::ALIGN_CENTER);
  set_halign(Gtk::ALIGN_START);
  stylePill(*this, color_);
}

// Derives text, background and border from the one colour, so a caller chooses nothing else.
void stylePill(Gtk::Label& pill, std::uint32_t rgb) {
  const fw::ui::Color color = fw::ui::Color::rgb(rgb);
  applyFixedStyle(pill, "label { color: " + color.css() + "; background-color: " + color.withAlpha(14).css() +
                            "; border: 1px solid " + color.withAlpha(50).css() +
                            "; border-radius: 999px; padding: 1px 8px; font-weight: bold; font-size: 11px; }");
}

}  // namespace app::suppliers
