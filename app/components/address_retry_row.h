#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>

#include <functional>

namespace app {

// The row offered where a position's address could not be found: "addrLabel" in grey at
// its start and, at its end, a text button with a refresh icon and "offRetry" (at least
// 48 by 48) that runs the retry action.
class AddressRetryRow : public Gtk::Box {
 public:
  static constexpr const char* kKey = "address-retry-row";
  static constexpr const char* kRetryKey = "address-retry";

  AddressRetryRow(fw::ProviderContainer& container, std::function<void()> retry);

  fw::ui::ActionButton& retryButton() { return retry_; }
  Gtk::Label& label() { return label_; }

 private:
  void build();

  Gtk::Label label_;
  fw::ui::ActionButton retry_;
  std::function<void()> onRetry_;
  fw::WidgetRef ref_;
};

}  // namespace app
