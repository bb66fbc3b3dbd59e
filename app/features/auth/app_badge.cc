/*
 * Builds the badge once in the constructor, a styled pill with the truck and the title above a
 * subtitle, and leaves both labels empty until setTexts() fills them; the texts are shown as
 * given, without translation here.
 */
#include "features/auth/app_badge.h"

#include <ui/lucide.h>
#include <ui/style_class.h>

#include "components/fixed_style.h"
#include "components/theme/kavri_colors.h"

namespace app {

AppBadge::AppBadge() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6), truck_(fw::ui::lucide::truck) {
  set_name("app-badge");
  set_halign(Gtk::ALIGN_CENTER);
  applyFixedStyle(pill_, "* { border-radius: 999px; padding: 6px 14px; background-color: " +
                             KavriColors::accentOrange.withAlpha(16).css() + "; border: 1px solid " +
                             KavriColors::accentOrange.withAlpha(45).css() + "; }");
  pill_.set_halign(Gtk::ALIGN_CENTER);
  truck_.get_style_context()->add_class(fw::ui::style::accent);
  title_.set_name("app-badge-title");
  title_.get_style_context()->add_class(fw::ui::style::titleSmall);
  title_.set_ellipsize(Pango::ELLIPSIZE_END);
  title_.set_single_line_mode(true);
  title_.set_lines(1);
  subtitle_.set_name("app-badge-subtitle");
  subtitle_.get_style_context()->add_class(fw::ui::style::bodySmall);
  // Justification only aligns the lines with each other, so it shows once the subtitle wraps.
  subtitle_.set_justify(Gtk::JUSTIFY_CENTER);
  subtitle_.set_line_wrap(true);
  pill_.pack_start(truck_, Gtk::PACK_SHRINK);
  pill_.pack_start(title_, Gtk::PACK_SHRINK);
  pack_start(pill_, Gtk::PACK_SHRINK);
  pack_start(subtitle_, Gtk::PACK_SHRINK);
  // The children are shown here, so an owner has to show only the badge itself.
  show_all_children();
}

void AppBadge::setTexts(const Glib::ustring& title, const Glib::ustring& subtitle) {
  title_.set_text(title);
  subtitle_.set_text(subtitle);
}

}  // namespace app
