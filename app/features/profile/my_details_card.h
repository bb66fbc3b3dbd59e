#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/date.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/card.h>
#include <ui/icon_button.h>
#include <ui/text_field.h>

#include <array>
#include <string>

namespace app {

// The user's personal details: date of birth (chosen with the date picker, typed first),
// address, national identity number and who to call in an emergency. The fields are filled
// once, from the first value that arrives; later reloads leave what the user typed. Save
// stays off until that fill, so that an empty form after a failed load never erases the
// stored details; a failed load says so with a retry. One save at a time; the fields stay
// editable while it runs.
// Widget names: my-details (the card), my-info-title, my-birthDate, my-address,
// my-nationalId, my-emergencyName, my-emergencyPhone (text fields, each with its -entry),
// my-birthDate-pick, my-info-load-failed, my-info-retry, my-info-save; the picker's
// my-birth-picker.
class MyDetailsCard : public Gtk::Box {
 public:
  static constexpr const char* kKey = "my-details";

  // The container must outlive the card.
  explicit MyDetailsCard(fw::ProviderContainer& container);
  ~MyDetailsCard() override;

  bool busy() const { return busy_; }
  bool filled() const { return filled_; }

  // The first and last day the birth date may take: 1 January 1940 and `today`.
  static Glib::Date firstBirthDay();
  // The day the picker opens on for a field holding `text`: the date it reads as (ISO 8601,
  // a calendar date optionally followed by a time), else 1 January 30 years before
  // `today`'s year; moved into the allowed range when outside it.
  static Glib::Date pickerStart(const std::string& text, const Glib::Date& today);

 private:
  void build();
  void refreshSave();
  void pickBirthDate();
  void showBirthDay(const std::string& language);
  void save();
  static fw::Task<void> askBirthDate(MyDetailsCard* self, fw::LifetimeToken alive);
  static fw::Task<void> send(MyDetailsCard* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  bool filled_ = false;
  bool busy_ = false;
  bool picking_ = false;
  // The birth date as the server keeps it ("yyyy-MM-dd"); its field shows it in the
  // language's form.
  std::string birthDay_;
  fw::ui::Card card_{Gtk::ORIENTATION_VERTICAL, 10};
  Gtk::Label title_;
  Gtk::Box birthRow_{Gtk::ORIENTATION_HORIZONTAL, 6};
  std::array<fw::ui::TextField, 5> fields_;
  fw::ui::IconButton pick_;
  Gtk::Box loadFailed_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label loadFailedText_;
  fw::ui::ActionButton retry_;
  fw::ui::ActionButton save_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
