#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

#include "ui/filtered_entry.h"

namespace fw::ui {

// A one-line text input with its label above, an optional hint inside, and a line below
// holding the error (start) and the character counter (end). Lengths count Unicode
// characters, not bytes. Widget names: <key>-label, <key>-entry, <key>-error, <key>-counter.
class TextField : public Gtk::Box {
 public:
  TextField(const std::string& key, const Glib::ustring& label);

  Glib::ustring text() const { return entry_.get_text(); }
  void setText(const Glib::ustring& text) { entry_.set_text(text); }
  void setHint(const Glib::ustring& hint) { entry_.set_placeholder_text(hint); }
  void setLabel(const Glib::ustring& label) { label_.set_text(label); }

  // A limit of 0 removes it; with a limit the counter shows "count/limit".
  void setMaxLength(int limit);
  void showCounter(bool shown);
  int length() const;
  Glib::ustring counterText() const { return counter_.get_text(); }

  // A non-empty error is shown below the input, which is marked invalid; empty clears it.
  void setError(const Glib::ustring& error);
  void clearError() { setError({}); }
  Glib::ustring error() const { return error_.get_text(); }
  bool hasError() const { return !error_.get_text().empty(); }

  FilteredEntry& entry() { return entry_; }
  sigc::signal<void()>& signalChanged() { return signalChanged_; }

 private:
  void onChanged();
  void updateCounter();

  Gtk::Label label_;
  FilteredEntry entry_;
  Gtk::Box footer_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label error_;
  Gtk::Label counter_;
  int maxLength_ = 0;
  bool counterShown_ = false;
  sigc::signal<void()> signalChanged_;
};

}  // namespace fw::ui
