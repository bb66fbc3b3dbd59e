/*
 * Builds each item as a ChoiceGroup choice holding an icon, a badge laid over it and a label, and
 * keeps pointers to these managed widgets in parallel vectors that share the item's index.
 * Toggling an item runs showChosen, which swaps its glyph and fill. Badge positions are worked out
 * during layout by placeBadge and badgePlace, so a new offset only has to queue a resize. A
 * desktop DPI change, a new item or a new maximum leads to applyTextScale, which restyles the
 * labels.
 */
#include "ui/navigation_bar.h"

#include <gtkmm/overlay.h>
#include <gtkmm/settings.h>
#include <pangomm/attrlist.h>

#include <algorithm>

#include "ui/style_class.h"
#include "ui/text_scale.h"

namespace fw::ui {

namespace {

// Around the icon inside its indicator pill: room for a badge that reaches up to this far
// outward and upward.
constexpr int kIconMarginX = 10;
constexpr int kIconMarginTop = 6;

}  // namespace

NavigationBar::NavigationBar(const std::string& key) : ChoiceGroup(key, style::navBar, style::navItem) {
  set_homogeneous(true);
  if (auto settings = Gtk::Settings::get_default())
    settings->property_gtk_xft_dpi().signal_changed().connect(sigc::mem_fun(*this, &NavigationBar::applyTextScale));
  applyTextScale();
}

int NavigationBar::addItem(const std::string& key, NavigationIcon glyphs, const Glib::ustring& label) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  content->set_valign(Gtk::ALIGN_CENTER);  // in a bar taller than its items
  // The indicator pill behind the icon; the badge floats over the icon's top end corner
  // (mirrored in right-to-left layouts), partly outside it.
  auto* indicator = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  indicator->get_style_context()->add_class(style::navIndicator);
  indicator->set_halign(Gtk::ALIGN_CENTER);
  auto* iconArea = Gtk::make_managed<Gtk::Overlay>();
  auto* icon = Gtk::make_managed<Icon>(glyphs.glyph);
  icon->set_name(key + "-icon");
  icon->set_margin_start(kIconMarginX);
  icon->set_margin_end(kIconMarginX);
  icon->set_margin_top(kIconMarginTop);
  iconArea->add(*icon);
  auto* badge = Gtk::make_managed<Badge>();
  badge->set_name(key + "-badge");
  iconArea->add_overlay(*badge);
  // The false argument connects this ahead of the overlay's default handler. The signal stops at
  // the first handler that returns true, so the default would otherwise place the badge by its
  // alignment first.
  iconArea->signal_get_child_position().connect(
      [this, iconArea, icon](Gtk::Widget* child, Gdk::Rectangle& place) {
        return placeBadge(*iconArea, *icon, child, place);
      },
      false);
  indicator->pack_start(*iconArea, Gtk::PACK_SHRINK);
  auto* text = Gtk::make_managed<Gtk::Label>(label);
  text->get_style_context()->add_class(style::navLabel);
  text->set_ellipsize(Pango::ELLIPSIZE_END);
  content->pack_start(*indicator, Gtk::PACK_SHRINK);
  content->pack_start(*text, Gtk::PACK_SHRINK);
  auto& item = addChoice(key, *content);
  item.get_accessible()->set_name(label);
  const int index = count() - 1;
  // The vectors must be filled before the calls below: showChosen reads glyphs_ and icons_ through
  // at(), which throws for a missing index.
  glyphs_.push_back(glyphs);
  icons_.push_back(icon);
  badges_.push_back(badge);
  labels_.push_back(text);
  iconAreas_.push_back(iconArea);
  item.signal_toggled().connect([this, index] { showChosen(index); });
  // Sets the starting look, since a toggle made before the connection above never reached
  // showChosen.
  showChosen(index);
  applyTextScale();
  return index;
}

void NavigationBar::setBadge(int index, int count) { badge(index).setCount(count); }

void NavigationBar::setLabel(int index, const Glib::ustring& label) {
  labels_.at(static_cast<std::size_t>(index))->set_text(label);
  choice(index).get_accessible()->set_name(label);
}

void NavigationBar::setMaxTextScale(double maxScale) {
  maxTextScale_ = maxScale;
  applyTextScale();
}

void NavigationBar::setBadgeOffset(int offset) {
  badgeOffset_ = offset;
  for (Gtk::Widget* area : iconAreas_) area->queue_resize();
}

Gdk::Rectangle NavigationBar::badgePlace(const Gdk::Rectangle& icon, int width, int height, int offset,
                                         bool rightToLeft) {
  // For an icon at x 10, y 6, 24 wide, with a badge 16 wide and offset 4, x is 22 and the badge
  // ends at 38, 4 past the icon's edge at 34. Right to left x is 6; y is 2 either way.
  const int x = rightToLeft ? icon.get_x() - offset : icon.get_x() + icon.get_width() + offset - width;
  return Gdk::Rectangle(x, icon.get_y() - offset, width, height);
}

void NavigationBar::showChosen(int index) {
  const bool chosen = choice(index).get_active();
  const NavigationIcon& glyphs = glyphs_.at(static_cast<std::size_t>(index));
  Icon& shown = icon(index);
  shown.setGlyph(chosen ? glyphs.chosenGlyph : glyphs.glyph);
  shown.setFilled(chosen);
}

void NavigationBar::applyTextScale() {
  textScale_ = desktopTextScale();
  // The maximum only lowers the factor: 1.5 under a maximum of 1.3 gives 1.3, while 1.0 stays 1.0.
  if (maxTextScale_) textScale_ = std::min(textScale_, *maxTextScale_);
  for (Gtk::Label* text : labels_) {
    Pango::AttrList attributes;
    if (textScale_ != 1.0) {
      auto scale = Pango::Attribute::create_attr_scale(textScale_);
      attributes.insert(scale);
    }
    // Set even when the list is empty, which clears a scale applied earlier.
    text->set_attributes(attributes);
  }
}

bool NavigationBar::placeBadge(Gtk::Widget& area, Icon& icon, Gtk::Widget* child, Gdk::Rectangle& place) const {
  if (!child || !child->get_visible()) return false;
  int x = 0;
  int y = 0;
  // Fails while the widgets are unrealized; returning false leaves placement to the overlay's
  // default.
  if (!icon.translate_coordinates(area, 0, 0, x, y)) return false;
  int minimum = 0;
  int width = 0;
  int height = 0;
  child->get_preferred_width(minimum, width);
  child->get_preferred_height_for_width(width, minimum, height);
  // The badge reads left to right whatever the bar's direction: the icon's tells the side.
  const bool rightToLeft = icon.get_direction() == Gtk::TEXT_DIR_RTL;
  place = badgePlace(Gdk::Rectangle(x, y, icon.get_allocated_width(), icon.get_allocated_height()), width, height,
                     badgeOffset_, rightToLeft);
  return true;
}

}  // namespace fw::ui
