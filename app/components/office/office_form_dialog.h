#pragma once

#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <ui/action_button.h>
#include <ui/modal_layer.h>

#include <optional>
#include <string>

namespace app::office {

// The frame of an office form dialog: the title, the fields in a column that scrolls (at
// most `maxWidth` wide, and narrower than the window), the red error line under them, and
// Cancel and the save button at the end. Cancel closes it with nothing; the save button
// and Ctrl+Enter run save() unless busy; both buttons are disabled while busy. The outer
// margins follow the window's width class. Widget names: the dialog's own key, <key>-error,
// cancel, save.
class OfficeFormDialog : public fw::ui::ModalLayer {
 public:
  bool busy() const { return busy_; }
  Glib::ustring errorText() const { return error_.get_text(); }
  virtual void save() = 0;

 protected:
  // `context` is the widget that opens it; `saveLabel` empty for the office's save label.
  OfficeFormDialog(const std::string& key, const Gtk::Widget& context, const std::string& language,
                   const std::string& title, int maxWidth, const std::string& saveLabel = {});

  // Call once the fields are in content(): shows the frame.
  void finish();
  Gtk::Box& content() { return content_; }
  void setBusy(bool busy);
  void setError(const std::optional<std::string>& error);
  fw::ui::ActionButton& saveButton() { return save_; }
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  bool busy_ = false;
  Gtk::Label title_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Label error_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton cancel_;
  fw::ui::ActionButton save_;
};

// What an office form `dialog`, opened as a modal, closes with: the id of what it saved,
// none when it closed without one.
fw::Task<std::optional<std::string>> closedWithId(fw::ui::ModalLayer& dialog);

}  // namespace app::office
