#pragma once

#include <gtkmm/box.h>
#include <gtkmm/separator.h>

#include <functional>
#include <string>

#include "components/office/office_width.h"

namespace fw {
class Router;
}

namespace app::office {

// The frame of an office screen. On a wide window: the list pane in a column of
// min(45 % of the window's width, `maxListWidth`), a 1-pixel divider, and the detail pane
// in the rest, or "Select a record in the list" when no record is open. On any other
// window: the list pane alone (records then open as pushed pages, pushOfficeDetail).
// The panes are managed widgets (or outlive the frame). Widget names: office-list-pane,
// office-divider, office-detail-pane, office-nothing-selected.
class OfficeMasterDetail : public Gtk::Box {
 public:
  OfficeMasterDetail(std::string language, Gtk::Widget& listPane, Gtk::Widget* detailPane = nullptr,
                     int maxListWidth = 440);

  // The open record's pane, or none; the pane shown before is dropped.
  void setDetail(Gtk::Widget* detailPane);
  Gtk::Widget* detail() const { return detail_; }
  bool showsDetailSide() const { return wide_; }

 private:
  void layOut(int width);
  void fillDetailSide();

  std::string language_;
  int maxListWidth_;
  Gtk::Box list_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Separator divider_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box detailSide_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Widget* detail_ = nullptr;
  Gtk::Widget* placeholder_ = nullptr;
  bool wide_ = false;
  OfficeWidthWatch width_;
};

// Pushes a page above the window's screens: an app bar with the title (one line, cut with
// an ellipsis) and a back button, over the pane that `makePane` builds (a managed widget).
// Widget names: office-detail-page, office-detail-bar (and its -title and -back).
void pushOfficeDetail(fw::Router& router, std::string title, std::function<Gtk::Widget*()> makePane);

}  // namespace app::office
