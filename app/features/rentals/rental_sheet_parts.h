#pragma once

#include <async/task.h>
#include <glibmm/date.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

// The pieces the rental and pump sheets share.
namespace app {

// A flat row button named `name`: an icon, `title` at the start and `value` (named
// <name>-text) at the end.
Gtk::Button& rentalRowButton(Gtk::Button& button, const std::string& name, char32_t glyph, Gtk::Label& title,
                             Gtk::Label& value);

// The choice's id, none for the first entry (which carries "").
std::optional<std::string> rentalChoiceId(const Gtk::ComboBoxText& choice);

// A day asked in a dialog over the window of `context`, from `first` to `last`; none when
// it was cancelled or there is no window.
fw::Task<std::optional<Glib::Date>> askRentalDay(Gtk::Widget& context, std::string language, std::string title,
                                                 Glib::Date start, Glib::Date first, Glib::Date last);

// What a reason dialog shows: its names, title, field hint, buttons and length limit.
struct RentalReasonTexts {
  std::string key;         // the dialog's name
  std::string entryKey;    // the field's name
  std::string confirmKey;  // the confirm button's name
  std::string title;
  std::string hint;
  std::string cancelText;
  std::string confirmText;
  int maxLength = 0;  // 0: none
};

// The reason typed into a dialog with the focus in its field, as typed, when it closed
// with the confirm button; none otherwise.
fw::Task<std::optional<std::string>> askRentalReason(Gtk::Widget& context, RentalReasonTexts dialog);

}  // namespace app
