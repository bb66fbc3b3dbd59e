/*
 * Holds the shared parts of the site sheets: type texts and colours, the coordinates line, the
 * pill and field widgets, and the opening of a sheet. Texts are translated when a widget is built,
 * so it keeps its language until it is built anew. Numbers that go into CSS or coordinates are
 * formatted without the process locale.
 */
#include "components/site_sheet_kit.h"

#include <charconv>

#include <async/spawn.h>
#include <log/debug_log.h>

#include <any>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/show_ops_sheet.h"
#include "data/sites/site_circles.h"
#include "data/wire/decimal_text.h"

namespace app {

std::string siteTypeLabel(const std::string& type, const std::string& language) {
  if (type == "concrete_plant") return tr("sitesTypePlant", language);
  if (type == "depot") return tr("sitesTypeDepot", language);
  if (type == "garage") return tr("sitesTypeGarage", language);
  if (type == "office") return tr("sitesTypeOffice", language);
  return tr("sitesTypeOther", language);
}

std::uint32_t siteTypeColor(const std::string& type) {
  return siteKindColor(type == "pour" ? std::string_view("other") : std::string_view(type));
}

std::optional<std::string> siteCoordsLine(std::optional<double> latitude, std::optional<double> longitude) {
  if (!latitude || !longitude) return std::nullopt;
  // GTK sets the process locale from the environment, so printf would write "36,70000"
  // in French; to_chars never reads the locale.
  const auto fixed5 = [](double value) {
    char text[64];
    // Pads and rounds to five decimals: 3.05 becomes "3.05000". A longitude such as -179.12345
    // takes ten of the 64 characters.
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 5);
    return std::string(text, written.ptr);
  };
  return fixed5(*latitude) + ", " + fixed5(*longitude);
}

namespace {

// Turns the sheet's result into nothing, for a caller that only needs the task to run. The task is
// taken by value so that the coroutine's own frame keeps it alive while it waits.
fw::Task<void> sheetClosed(fw::Task<std::any> closing) { co_await std::move(closing); }

// Locale-free: a French desktop's "0,50" would be no CSS.
std::string rgba(std::uint32_t color, double alpha) {
  // 0xEA580C at 0.22 becomes "rgba(234,88,12,0.22)". The masks drop whatever stands above the
  // lower 24 bits.
  return "rgba(" + std::to_string((color >> 16) & 0xFF) + "," + std::to_string((color >> 8) & 0xFF) + "," +
         std::to_string(color & 0xFF) + "," + wire::fixedDecimals(alpha, 2) + ")";
}

}  // namespace

void stylePill(Gtk::Label& label, std::uint32_t color) {
  applyFixedStyle(label,
                  "label { color: #FFFFFF; font-size: 11px; padding: 1px 8px; border-radius: 999px;"
                  " background-color: " +
                      rgba(color, 0.22) + "; border: 1px solid " + rgba(color, 1.0) + "; }");
}

SiteBadge::SiteBadge(const std::string& labelKey, std::uint32_t color, const std::string& language,
                     const std::optional<std::string>& noteKey)
    : Gtk::Label(tr(labelKey, language)) {
  // The name is built from the key, not the translation, so it is the same in every language.
  set_name("site-badge-" + labelKey);
  set_margin_start(6);
  stylePill(*this, color);
  if (noteKey) set_tooltip_text(tr(*noteKey, language));
}

SiteDetailField::SiteDetailField(const std::string& labelKey, const std::optional<std::string>& value,
                                 const std::string& language)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8) {
  set_name("site-field-" + labelKey);
  // Without this, a show_all() on the parent would reveal the line even when it has no value. It
  // also means that show_all() never shows a filled line, hence the explicit show() calls at the
  // end.
  set_no_show_all(true);
  shown_ = value && !value->empty();
  // Leaves a hidden box without children; the value is not looked at again later, so a new value
  // needs a new field.
  if (!shown_) return;
  // Managed: packing hands the label to this box, which destroys it along with itself.
  auto& label = *Gtk::make_managed<Gtk::Label>(tr(labelKey, language));
  label.set_size_request(130, -1);
  label.set_xalign(0);
  label.set_valign(Gtk::ALIGN_START);
  label.set_line_wrap(true);
  applyFixedStyle(label, "label { color: #94A3B8; font-size: 13px; }");
  auto& text = *Gtk::make_managed<Gtk::Label>(*value);
  text.set_name("site-field-value");
  text.set_xalign(0);
  text.set_valign(Gtk::ALIGN_START);
  text.set_line_wrap(true);
  text.set_hexpand(true);
  applyFixedStyle(text, "label { color: #FFFFFF; font-size: 14px; font-weight: 600; }");
  pack_start(label, Gtk::PACK_SHRINK);
  pack_start(text, Gtk::PACK_EXPAND_WIDGET);
  label.show();
  text.show();
  show();
}

void showSiteSheet(Gtk::Widget& context, Gtk::Widget& content) {
  try {
    // The spawned task goes on after this function returns; the catch below covers what is thrown
    // during the call itself.
    fw::spawn(sheetClosed(showOpsSheet(context, content)), "sites: ");
  } catch (const std::exception& e) {
    fw::debugLog("sites: ", std::string("the site sheet did not open: ") + e.what());
  }
}

}  // namespace app
