/*
 * Builds a clickable card for one user and works out the letter drawn in its avatar. The
 * constructor lays out one horizontal row, with the avatar first, a column of text lines in the
 * middle and the status chip at the far end, and calls initialOf() for the avatar. The card keeps
 * no copy of the user, so showing changed data takes a new card.
 */
#include "features/admin/user_card.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <pangomm/layout.h>

#include <vector>

#include "features/admin/admin_widgets.h"
#include "components/fixed_style.h"
#include "components/ops_chip.h"
#include "components/ops_palette.h"

namespace app {

namespace {

constexpr fw::ui::Color kGreen = fw::ui::Color::rgb(0x16A34A);
constexpr fw::ui::Color kAmber = fw::ui::Color::rgb(0xB45309);
constexpr fw::ui::Color kRed = fw::ui::Color::rgb(0xDC3545);

}  // namespace

std::string UserCard::initialOf(const std::string& displayName) {
  if (displayName.empty() || !g_utf8_validate(displayName.c_str(), -1, nullptr)) return "?";
  const glong characters = g_utf8_strlen(displayName.c_str(), -1);
  // Pango fills one entry per character plus one for the end of the text, hence the extra slot.
  std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(characters) + 1);
  pango_get_log_attrs(displayName.c_str(), static_cast<int>(displayName.size()), -1, nullptr, attrs.data(),
                      static_cast<int>(attrs.size()));
  // Marks that belong to the first letter are taken with it: for "e", U+0301, "a", attrs[1] is no
  // cursor position but attrs[2] is, so end stops at 2.
  glong end = 1;
  while (end < characters && !attrs[static_cast<std::size_t>(end)].is_cursor_position) ++end;
  const char* stop = g_utf8_offset_to_pointer(displayName.c_str(), end);
  // Upper-casing can lengthen the text ("ß" becomes "SS"), so GLib returns a new string, which is
  // freed below.
  gchar* upper = g_utf8_strup(displayName.c_str(), stop - displayName.c_str());
  std::string result(upper);
  g_free(upper);
  return result;
}

UserCard::UserCard(const AdminUser& user, const std::string& rolesText, const std::string& statusText) {
  set_name("user-" + user.id);
  set_relief(Gtk::RELIEF_NONE);
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto& avatar = *Gtk::make_managed<Gtk::Label>(initialOf(user.displayName()));
  avatar.set_name("user-" + user.id + "-avatar");
  avatar.set_size_request(40, 40);
  avatar.set_valign(Gtk::ALIGN_CENTER);  // a card of three lines would stretch the disc into an oval
  applyFixedStyle(avatar, "* { border-radius: 20px; background-color: " + OpsPalette::muted.css() +
                              "; color: white; font-weight: 700; }");
  row.pack_start(avatar, Gtk::PACK_SHRINK);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts.pack_start(admin_widgets::cardLine(user.displayName(), true), Gtk::PACK_SHRINK);
  texts.pack_start(admin_widgets::cardLine(user.email, false), Gtk::PACK_SHRINK);
  if (!rolesText.empty()) texts.pack_start(admin_widgets::cardLine(rolesText, false), Gtk::PACK_SHRINK);
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  // A status other than active or suspended falls through to red.
  const fw::ui::Color tone =
      user.accountStatus == "active" ? kGreen : user.accountStatus == "suspended" ? kAmber : kRed;
  auto& chip = *Gtk::make_managed<OpsChip>(statusText, tone);
  chip.set_valign(Gtk::ALIGN_CENTER);
  row.pack_end(chip, Gtk::PACK_SHRINK);
  add(row);
  show_all_children();
}

}  // namespace app
