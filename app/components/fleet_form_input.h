#pragma once

#include <glibmm/date.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

#include <optional>
#include <string>

#include "components/fleet_field.h"

namespace fw::ui {
class DatePicker;
class Dropdown;
class IconButton;
class TextField;
}  // namespace fw::ui

namespace app {

// The input of one fleet form field, by its kind: a text field (a phone field with an
// import button), a text area of 2 to 4 lines, a day with a clear button, or a drop-down.
// Text-like kinds hold text; the date and choice kinds hold the chosen value, which for a
// choice outside the options stays as given until the user picks one. Widget names: ff-<key>-input,
// ff-<key> (the toolkit's input, with its parts ff-<key>-entry, ff-<key>-combo,
// ff-<key>-button, ff-<key>-error), ff-<key>-area, ff-<key>-import, ff-<key>-clear.
class FleetFormInput : public Gtk::Box {
 public:
  // The first and last days the date picker allows: 1 January 1950 to 1 January of the
  // year 30 years from now.
  static Glib::Date firstDay();
  static Glib::Date lastDay();
  // The day of an ISO 8601 date-time in UTC (a text without offset is desktop time).
  static std::optional<Glib::Date> dayOf(const std::string& iso);

  FleetFormInput(const FleetField& field, const std::string& language);

  const FleetField& field() const { return field_; }
  std::string key() const { return "ff-" + field_.key; }

  std::string text() const;
  void setText(const std::string& text);
  std::optional<std::string> chosen() const { return chosen_; }
  // Stores a picked day as midnight UTC; a day outside the allowed range changes nothing.
  void pickDay(const Glib::Date& day);
  void clearDay();

  // The message under the input; empty clears it.
  void setError(const std::string& message);
  std::string error() const;
  // While saving, nothing in the input can be used.
  void setBusy(bool busy);

  sigc::signal<void()>& signalImport() { return signalImport_; }
  // After every change of its value: a text-like input's text, a picked or cleared day, a
  // chosen option.
  sigc::signal<void()>& signalChanged() { return signalChanged_; }

 private:
  void buildText(const std::string& language);
  void buildArea();
  void buildDate(const std::string& language);
  void buildChoice();
  void showDay();
  void limitArea();

  FleetField field_;
  std::optional<std::string> chosen_;
  fw::ui::TextField* textField_ = nullptr;
  Gtk::TextView* area_ = nullptr;
  Gtk::Label* areaCounter_ = nullptr;
  fw::ui::DatePicker* date_ = nullptr;
  fw::ui::IconButton* clear_ = nullptr;
  fw::ui::Dropdown* choice_ = nullptr;
  fw::ui::IconButton* import_ = nullptr;
  Gtk::Label errorLine_;
  bool busy_ = false;
  sigc::signal<void()> signalImport_;
  sigc::signal<void()> signalChanged_;
};

}  // namespace app
