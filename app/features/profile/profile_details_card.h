#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <channels/image_picker.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <json/json.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/card.h>
#include <ui/progress_line.h>
#include <ui/text_field.h>

#include <optional>
#include <string>

namespace fw::ui {
class SnackBarHost;
}

namespace app {

// The signed-in user's own identity: photo, first name, last name and phone, with the
// e-mail address read-only. The fields are filled from the profile only when its "id"
// changes, so that what the user typed survives every reload of the same profile. One
// write at a time: while one runs, the photo, its change button and the save button are
// disabled (the fields stay editable). A load shows a thin progress line; a failed load
// shows nothing.
// Widget names: profile-details (the card), profile-details-loading, profile-details-title,
// profile-photo, profile-photo-change, profile-email, profile-first-name, profile-last-name,
// profile-phone (each a text field with its -entry), profile-save; and the photo menu's.
class ProfileDetailsCard : public Gtk::Box {
 public:
  static constexpr const char* kKey = "profile-details";

  // The container must outlive the card.
  explicit ProfileDetailsCard(fw::ProviderContainer& container);
  ~ProfileDetailsCard() override;

  bool busy() const { return busy_; }

 private:
  void build();
  void fill(const fw::Json& profile);
  void showPhoto(const std::optional<std::string>& address, const std::string& name, const std::string& email);
  void setBusy(bool busy);
  void save();
  void changePhoto();
  static fw::Task<void> run(ProfileDetailsCard* self, fw::LifetimeToken alive, fw::Task<void> write,
                            std::optional<std::string> successKey);
  static fw::Task<void> askAndAct(ProfileDetailsCard* self, fw::LifetimeToken alive, bool hasPhoto);
  static fw::Task<void> upload(ProfileDetailsCard* self, fw::LifetimeToken alive, fw::ImageSource source);

  fw::ProviderContainer& container_;
  bool busy_ = false;
  bool hasPhoto_ = false;
  std::optional<std::string> filledId_;
  std::optional<std::string> shownPhoto_;
  fw::ui::ProgressLine loading_;
  fw::ui::Card card_{Gtk::ORIENTATION_VERTICAL, 10};
  Gtk::Label title_;
  Gtk::Button photo_;
  Gtk::Button change_;
  Gtk::Label email_;
  fw::ui::TextField firstName_;
  fw::ui::TextField lastName_;
  fw::ui::TextField phone_;
  fw::ui::ActionButton save_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
