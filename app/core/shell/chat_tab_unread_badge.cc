#include "core/shell/chat_tab_unread_badge.h"

#include <ui/badge.h>

#include "core/i18n/tr.h"

namespace app {

namespace {

// The badge lays out its figures left to right, and GTK reads a widget's start and end by
// its own direction: its end would stay on the right in a right-to-left bar. The outer
// corner follows the icon it sits on instead.
Gtk::Align outerCornerOf(const Gtk::Widget& badge) {
  const Gtk::Widget* icon = badge.get_parent();
  const bool iconRtl = (icon ? icon->get_direction() : Gtk::Widget::get_default_direction()) == Gtk::TEXT_DIR_RTL;
  const bool badgeRtl = badge.get_direction() == Gtk::TEXT_DIR_RTL;
  return iconRtl == badgeRtl ? Gtk::ALIGN_END : Gtk::ALIGN_START;
}

}  // namespace

void ChatTabUnreadBadge::apply(fw::ui::Badge& badge, int count, std::string_view language) {
  badge.set_name(kKey);
  badge.set_halign(outerCornerOf(badge));
  badge.setCount(count);
  badge.get_accessible()->set_name(accessibleLabel(count, language));
}

std::string ChatTabUnreadBadge::accessibleLabel(int count, std::string_view language) {
  return std::to_string(count) + " " + tr("w9cUnread", language);
}

}  // namespace app
