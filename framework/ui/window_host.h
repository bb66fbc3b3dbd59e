#pragma once

#include <gtkmm/overlay.h>

#include <memory>
#include <string>
#include <vector>

#include "async/lifetime.h"
#include "ui/alert_dialog.h"
#include "ui/bottom_sheet.h"
#include "ui/snack_bar_host.h"

namespace fw::ui {

class ModalLayer;

// The root widget of a window: the page, then modal layers (sheets, dialogs) stacked
// over it, and the window's one snack-bar host above everything. While a modal layer is
// open, the keyboard stays inside the topmost one; when it closes, focus goes back to
// where it was before it opened.
class WindowHost : public Gtk::Overlay {
 public:
  WindowHost();
  ~WindowHost() override;

  // `content` stays owned by the caller (a member or a managed widget).
  void setContent(Gtk::Widget& content);
  SnackBarHost& snackBars() { return snackBars_; }
  // Dies with this host: work that outlives the screen that started it may still show
  // its outcome in the window, while the window is there.
  fw::LifetimeToken lifetimeToken() const { return lifetime_.token(); }

  // Opens a sheet holding `content` (a managed widget, which goes with the sheet).
  BottomSheet& openSheet(Gtk::Widget& content);
  AlertDialog& openDialog(const std::string& key, const Glib::ustring& title, const Glib::ustring& message);
  // Shows `layer`, a managed widget that this host drops once it has closed.
  void openModal(ModalLayer& layer);

  ModalLayer* topModal() const;
  int openModals() const { return static_cast<int>(modals_.size()); }

  // The host of the window that `widget` is in (also from inside a popover), if any.
  static WindowHost* of(Gtk::Widget& widget);

 protected:
  bool on_focus(Gtk::DirectionType direction) override;

 private:
  struct OpenModal;
  void onModalClosed(ModalLayer* layer);

  SnackBarHost snackBars_;
  std::vector<std::unique_ptr<OpenModal>> modals_;
  fw::Lifetime lifetime_;
};

}  // namespace fw::ui
