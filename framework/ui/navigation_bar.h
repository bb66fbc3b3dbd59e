#pragma once

#include <string>
#include <vector>

#include "ui/badge.h"
#include "ui/choice_group.h"
#include "ui/icon.h"

namespace fw::ui {

// The bar of top-level destinations: each item an icon glyph over a label, with an
// optional count badge on the icon. Choosing another item emits signalSelected; pressing
// the current one again emits signalReselected (screens scroll back to their top or pop
// to their root on it).
class NavigationBar : public ChoiceGroup {
 public:
  explicit NavigationBar(const std::string& key);

  // Returns the new item's index; the item's widget is named `key`.
  int addItem(const std::string& key, char32_t glyph, const Glib::ustring& label);
  void setBadge(int index, int count);
  void setLabel(int index, const Glib::ustring& label);
  Badge& badge(int index) { return *badges_.at(static_cast<std::size_t>(index)); }

 private:
  std::vector<Badge*> badges_;
  std::vector<Gtk::Label*> labels_;
};

}  // namespace fw::ui
