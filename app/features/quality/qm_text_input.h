#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

#include <memory>
#include <string>

namespace fw::ui {
class TextField;
}

namespace app {

// A text input of the quality forms with a limit in characters (an Arabic letter is one):
// one line, or an area of 4 to 8 lines with its hint shown while it is empty. Past the
// limit the input refuses what is typed or pasted: the part that fits goes in at the
// cursor and the rest is left out with the error bell; text already there is never cut.
// No counter is shown. The error line below shows a validation message.
// Widget names: <key>, with <key>-entry (one line) or <key>-text and <key>-hint (area),
// <key>-error.
class QmTextInput : public Gtk::Box {
 public:
  enum class Lines { one, area };

  QmTextInput(const std::string& key, const Glib::ustring& label, int limit, Lines lines,
              const Glib::ustring& hint = {});
  ~QmTextInput() override;

  std::string text() const;
  void setText(const std::string& text);
  // In characters.
  int length() const;
  int limit() const { return limit_; }
  void setError(const Glib::ustring& message);
  Glib::ustring error() const { return error_.get_text(); }
  void setBusy(bool busy);
  // Types `text` at the cursor as the user would.
  void type(const std::string& text);

 private:
  void refuseBeyondLimit(const Gtk::TextBuffer::iterator& at, const Glib::ustring& text);

  std::string key_;
  int limit_;
  Gtk::Label label_;
  fw::ui::TextField* field_ = nullptr;
  Gtk::Overlay overlay_;
  Gtk::ScrolledWindow scroller_;
  Gtk::TextView area_;
  Gtk::Label hint_;
  Gtk::Label error_;
  bool inserting_ = false;
};

}  // namespace app
