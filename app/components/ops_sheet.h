#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/icon_button.h>

#include <vector>

namespace app {

// The standard content of an operations sheet: a column that scrolls when it is taller
// than the sheet, whose first row is the title (white, large, extra bold) with a close
// button at its end, followed by the children stretched to the full width. The close
// button closes the sheet (or dialog) it is in, without a value. Widget names: ops-sheet,
// ops-sheet-title, ops-sheet-close.
class OpsSheet : public Gtk::ScrolledWindow {
 public:
  static constexpr const char* kKey = "ops-sheet";

  // The children are managed widgets (or outlive the sheet). The container must outlive
  // the sheet.
  OpsSheet(fw::ProviderContainer& container, const Glib::ustring& title, const std::vector<Gtk::Widget*>& children);

  void addChild(Gtk::Widget& child);
  Glib::ustring title() const { return title_.get_text(); }
  fw::ui::IconButton& closeButton() { return close_; }
  // The title's row, for a sheet that sets an icon or a badge beside its title.
  Gtk::Box& titleRow() { return titleRow_; }

 private:
  void build();
  void closeEnclosing();

  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box titleRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label title_;
  fw::ui::IconButton close_;
  fw::WidgetRef ref_;
};

}  // namespace app
