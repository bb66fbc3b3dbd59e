#include "ui/navigation_bar.h"

#include <gtkmm/overlay.h>

#include "ui/style_class.h"

namespace fw::ui {

NavigationBar::NavigationBar(const std::string& key) : ChoiceGroup(key, style::navBar, style::navItem) {
  set_homogeneous(true);
}

int NavigationBar::addItem(const std::string& key, char32_t glyph, const Glib::ustring& label) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  // The indicator pill behind the icon; the badge floats over the icon's top end corner
  // (mirrored in right-to-left layouts), partly outside it.
  auto* indicator = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  indicator->get_style_context()->add_class(style::navIndicator);
  indicator->set_halign(Gtk::ALIGN_CENTER);
  auto* iconArea = Gtk::make_managed<Gtk::Overlay>();
  auto* icon = Gtk::make_managed<Icon>(glyph);
  icon->set_margin_start(10);
  icon->set_margin_end(10);
  icon->set_margin_top(4);
  iconArea->add(*icon);
  auto* badge = Gtk::make_managed<Badge>();
  badge->set_name(key + "-badge");
  badge->set_halign(Gtk::ALIGN_END);
  badge->set_valign(Gtk::ALIGN_START);
  iconArea->add_overlay(*badge);
  indicator->pack_start(*iconArea, Gtk::PACK_SHRINK);
  auto* text = Gtk::make_managed<Gtk::Label>(label);
  text->get_style_context()->add_class(style::navLabel);
  text->set_ellipsize(Pango::ELLIPSIZE_END);
  content->pack_start(*indicator, Gtk::PACK_SHRINK);
  content->pack_start(*text, Gtk::PACK_SHRINK);
  auto& item = addChoice(key, *content);
  item.get_accessible()->set_name(label);
  badges_.push_back(badge);
  labels_.push_back(text);
  return count() - 1;
}

void NavigationBar::setBadge(int index, int count) { badge(index).setCount(count); }

void NavigationBar::setLabel(int index, const Glib::ustring& label) {
  labels_.at(static_cast<std::size_t>(index))->set_text(label);
  choice(index).get_accessible()->set_name(label);
}

}  // namespace fw::ui
