#pragma once

#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>

#include <any>

namespace app {

// The frame of a record sheet that takes a share of its window's height: a grip at its
// top drags it between `minShare` and `maxShare` of the window, and a drag that ends
// well below the least share closes the sheet. It opens at `share`. Widget names:
// tall-sheet, tall-sheet-grip.
class TallSheet : public Gtk::Box {
 public:
  // `content` is a managed widget, given the rest of the height.
  TallSheet(Gtk::Widget& content, double share, double minShare, double maxShare);

  double share() const { return share_; }
  // Clamps `share` to the limits and resizes to it.
  void setShare(double share);
  // Ends a drag at `share`: below the least share by a tenth of the window it closes the
  // sheet, otherwise it settles within the limits.
  void release(double share);

 protected:
  // Exactly the share of the window, whatever the content would like.
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;

 private:
  void apply();
  int shareHeight() const;
  int windowHeight() const;

  Gtk::EventBox grip_;
  double share_;
  double minShare_;
  double maxShare_;
  double pressY_ = 0;
  double pressShare_ = 0;
  bool dragging_ = false;
};

// Opens `content` in a modal bottom sheet framed by a TallSheet (see showOpsSheet); the task
// completes with the value the sheet was closed with.
fw::Task<std::any> showTallSheet(Gtk::Widget& context, Gtk::Widget& content, double share, double minShare,
                                 double maxShare);

}  // namespace app
