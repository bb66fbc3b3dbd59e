/*
 * Turns a supplier into what the register shows: the initial for the avatar, the subtitle, the
 * rating and the complete list row. The text helpers leave out what is missing, so no stray
 * separators appear. supplierListRow() fills the values used for search and filters straight away
 * and leaves the widgets to a function that builds them when called.
 */
#include "features/supplier_register/supplier_rows.h"

#include <glibmm/markup.h>
#include <glibmm/ustring.h>
#include <gtkmm/label.h>
#include <pango/pango.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <cmath>
#include <cstdio>

#include "base/i18n/number_format.h"
#include "components/fixed_style.h"
#include "components/supply/supply_tiles.h"
#include "data/supply/supply_labels.h"

namespace app::office {

namespace {

constexpr const char* kTeal = "#0F766E";
constexpr const char* kGrey = "#6B7280";
constexpr const char* kAmber = "#F59E0B";

}  // namespace

// Asks Pango where the cursor may stand and cuts at the first such place after the start. An "e"
// followed by a combining accent and an "a" has 3 characters; position 1 is inside the first
// letter, position 2 is a cursor position, so both characters of the accented letter are kept.
// Text that is not valid UTF-8 gives "?" as well, before any function that relies on valid text
// sees it.
std::string supplierInitial(const std::string& name) {
  if (name.empty() || !g_utf8_validate(name.c_str(), static_cast<gssize>(name.size()), nullptr)) return "?";
  const glong chars = g_utf8_strlen(name.c_str(), static_cast<gssize>(name.size()));
  // Pango describes the positions between characters, including the one after the last, hence one
  // entry more than there are characters.
  std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(chars) + 1);
  pango_get_log_attrs(name.c_str(), static_cast<int>(name.size()), -1, pango_language_get_default(), attrs.data(),
                      static_cast<int>(attrs.size()));
  glong end = chars;
  // Starts at 1 because position 0 lies before the first character and would give an empty
  // initial.
  for (glong i = 1; i <= chars; ++i)
    if (attrs[static_cast<std::size_t>(i)].is_cursor_position) {
      end = i;
      break;
    }
  // Glib::ustring counts in characters, as `end` does; a std::string would cut by bytes and could
  // split a letter.
  const Glib::ustring first = Glib::ustring(name).substr(0, static_cast<Glib::ustring::size_type>(end));
  return first.uppercase().raw();
}

std::string supplierCategoryLabels(const std::string& language, const std::vector<std::string>& categories) {
  std::string text;
  for (const std::string& code : categories) {
    // Skipped before the separator is added, so an empty code between two others leaves a single
    // ", " between their labels.
    if (code.empty()) continue;
    if (!text.empty()) text += ", ";
    text += supply::statusLabel(language, "offSupCat_", code);
  }
  return text;
}

// The separator is written before a part and only once there is text. A supplier without a code
// thus starts with the phone, and one with nothing to show gives an empty string.
std::string supplierSubtitle(const std::string& language, const Supplier& supplier) {
  std::string text;
  for (const std::string& part : {supplier.code.value_or(""), supplier.phone.value_or(""),
                                  supplierCategoryLabels(language, supplier.categories)}) {
    if (part.empty()) continue;
    if (!text.empty()) text += " · ";
    text += part;
  }
  return text;
}

std::string ratingText(double rating, std::string_view language) { return formatFixedDecimal(rating, 1, language); }

SupplierRating::SupplierRating(double rating, std::string_view language) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4) {
  set_name("supplier-rating");
  auto& star = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::star);
  star.setFilled(true);
  applyFixedStyle(star, std::string("* { color: ") + kAmber + "; font-size: 18px; }");
  pack_start(star, Gtk::PACK_SHRINK);
  auto& value = *Gtk::make_managed<Gtk::Label>();
  value.set_name("supplier-rating-text");
  // The text goes in as markup for the bold tag, so the number is escaped first.
  value.set_markup("<b>" + Glib::Markup::escape_text(ratingText(rating, language)) + "</b>");
  pack_start(value, Gtk::PACK_SHRINK);
  set_valign(Gtk::ALIGN_CENTER);
}

// An empty name is passed as nullopt, in the same way as the optional fields that are absent.
OfficeListRow supplierListRow(const Supplier& supplier, const std::string& language) {
  OfficeListRow row;
  row.id = supplier.id;
  row.pageTitle = supplier.name;
  row.searched = {supplier.name.empty() ? std::nullopt : std::optional(supplier.name),
                  supplier.code,
                  supplier.taxId,
                  supplier.phone,
                  supplier.contactName,
                  supplier.email};
  // "all" is among the values of both active and inactive suppliers, so that choice of the status
  // filter can be matched like the other two.
  row.valueSets["status"] = {supplier.isActive ? "active" : "inactive", "all"};
  row.valueSets["category"] = supplier.categories;
  // Captures copies of the supplier and the language, because the function may run after the
  // arguments are gone. Each call makes a new set of managed widgets.
  row.body = [supplier, language]() -> Gtk::Widget* {
    auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    auto& avatar = *Gtk::make_managed<Gtk::Label>(supplierInitial(supplier.name));
    avatar.set_name("supplier-avatar");
    avatar.set_size_request(36, 36);
    avatar.set_valign(Gtk::ALIGN_CENTER);
    // One colour serves twice: at 15 % behind the initial and in full for the letter.
    const char* tint = supplier.isActive ? kTeal : kGrey;
    applyFixedStyle(avatar, std::string("label { background-color: alpha(") + tint +
                                ", 0.15); border-radius: 18px; font-weight: 700; color: " + tint + "; }");
    line.pack_start(avatar, Gtk::PACK_SHRINK);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto& name = supply::clippedLabel(
        supplier.name, 1,
        supplier.isActive ? "font-weight: 700;" : std::string("font-weight: 700; color: ") + kGrey + ";");
    name.set_name("supplier-name");
    texts.pack_start(name, Gtk::PACK_SHRINK);
    auto& subtitle =
        supply::clippedLabel(supplierSubtitle(language, supplier), 1, std::string("color: ") + kGrey + ";");
    subtitle.set_name("supplier-subtitle");
    texts.pack_start(subtitle, Gtk::PACK_SHRINK);
    line.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    // An unrated supplier gets no rating widget at all, rather than a zero.
    if (supplier.rating)
      line.pack_start(*Gtk::make_managed<SupplierRating>(*supplier.rating, language), Gtk::PACK_SHRINK);
    return &line;
  };
  return row;
}

}  // namespace app::office
