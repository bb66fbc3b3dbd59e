#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <ui/icon.h>

#include <functional>
#include <string>
#include <vector>

#include "components/office/office_width.h"

namespace app::office {

// The search line of an office list: a dense outlined field with a search sign at the
// start, the hint of `hintKey`, the keyboard's "search" action, and `onSearchChanged`
// called with the whole text on every change. Outside compact windows the keyboard
// shortcuts are written under it (at most two lines). The filters (managed widgets)
// follow 8 below, in a wrapping row with 8 between them. Widget names: office-toolbar,
// office-search, office-shortcuts-hint, office-filters.
class OfficeToolbar : public Gtk::Box {
 public:
  OfficeToolbar(const std::string& language, const std::string& hintKey,
                std::function<void(const std::string&)> onSearchChanged, const std::vector<Gtk::Widget*>& filters = {});

  // The field that Ctrl+F moves the focus to.
  Gtk::Entry& searchField() { return search_; }
  bool showsShortcutsHint() const { return hint_.get_visible(); }

 private:
  void layOut(int width);

  std::function<void(const std::string&)> onSearchChanged_;
  Gtk::Box field_{Gtk::ORIENTATION_HORIZONTAL, 6};
  fw::ui::Icon icon_;
  Gtk::Entry search_;
  Gtk::Label hint_;
  Gtk::FlowBox filters_;
  OfficeWidthWatch width_;
};

}  // namespace app::office
