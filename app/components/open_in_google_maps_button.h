#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>

namespace app {

// An outlined button with a map icon that opens a point in Google Maps in the desktop's
// browser (key "open-google-maps"). On dark surfaces its label is white and its border
// white at 54 %. It never fails loudly: a link that cannot be built or opened becomes the
// snack bar "openGoogleMapsFailed" of the window, when the window has a snack-bar host.
class OpenInGoogleMapsButton : public fw::ui::ActionButton {
 public:
  static constexpr const char* kKey = "open-google-maps";

  OpenInGoogleMapsButton(fw::ProviderContainer& container, double latitude, double longitude, bool onDark = false);

  // True from a press until its opening has been answered.
  bool opening() const { return opening_; }

 protected:
  void on_clicked() override;

 private:
  void build();
  static fw::Task<void> open(OpenInGoogleMapsButton* self, fw::LifetimeToken alive);
  void reportFailure();

  fw::ProviderContainer& container_;
  double latitude_;
  double longitude_;
  bool opening_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
