#pragma once

#include <gdkmm/rectangle.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/badge.h"
#include "ui/choice_group.h"
#include "ui/icon.h"

namespace fw::ui {

// The icon of a bar item: an outlined glyph while the item is not chosen, another glyph
// drawn filled while it is.
struct NavigationIcon {
  char32_t glyph;
  char32_t chosenGlyph;
};

// The bar of top-level destinations: each item an icon glyph over a label, with an
// optional count badge on the icon. Choosing another item emits signalSelected; pressing
// the current one again emits signalReselected (screens scroll back to their top or pop
// to their root on it). The labels follow the desktop's text scale factor, up to a
// maximum when one is set. Each item's widget is named by its key, its icon <key>-icon
// and its badge <key>-badge.
class NavigationBar : public ChoiceGroup {
 public:
  explicit NavigationBar(const std::string& key);

  // Returns the new item's index.
  int addItem(const std::string& key, NavigationIcon icon, const Glib::ustring& label);
  // An item whose glyph is the same in both states, filled while chosen.
  int addItem(const std::string& key, char32_t glyph, const Glib::ustring& label) {
    return addItem(key, NavigationIcon{glyph, glyph}, label);
  }
  void setBadge(int index, int count);
  void setLabel(int index, const Glib::ustring& label);
  Badge& badge(int index) { return *badges_.at(static_cast<std::size_t>(index)); }
  Icon& icon(int index) { return *icons_.at(static_cast<std::size_t>(index)); }
  Gtk::Label& label(int index) { return *labels_.at(static_cast<std::size_t>(index)); }

  // The labels' text scale factor stays at or below `maxScale` however large the
  // desktop's is.
  void setMaxTextScale(double maxScale);
  // The factor the labels are drawn at: the desktop's, clamped to the maximum.
  double textScale() const { return textScale_; }

  // Each badge's trailing edge sits `offset` pixels outward of its icon's trailing edge,
  // and its top `offset` pixels above the icon's top (0 unless set).
  void setBadgeOffset(int offset);
  // Where a badge of `width` by `height` sits over an icon at `icon`, both in the same
  // coordinates: the trailing edge is the right one, or the left one right to left.
  static Gdk::Rectangle badgePlace(const Gdk::Rectangle& icon, int width, int height, int offset, bool rightToLeft);

 private:
  void showChosen(int index);
  void applyTextScale();
  bool placeBadge(Gtk::Widget& area, Icon& icon, Gtk::Widget* child, Gdk::Rectangle& place) const;

  std::vector<NavigationIcon> glyphs_;
  std::vector<Icon*> icons_;
  std::vector<Badge*> badges_;
  std::vector<Gtk::Label*> labels_;
  std::vector<Gtk::Widget*> iconAreas_;
  std::optional<double> maxTextScale_;
  double textScale_ = 1.0;
  int badgeOffset_ = 0;
};

}  // namespace fw::ui
