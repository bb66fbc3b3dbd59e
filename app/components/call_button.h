#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>

#include <string>

namespace app {

// A filled "Call" button (key "call-driver"), white on call green over dark surfaces and
// on teal otherwise, that opens the number's tel: link with the desktop's handler. A link
// that cannot be built or opened, or that no handler took, becomes the snack bar
// "callDriverFailed" of the window when it has a snack-bar host.
class CallButton : public fw::ui::ActionButton {
 public:
  static constexpr const char* kKey = "call-driver";

  CallButton(fw::ProviderContainer& container, std::string phone, bool onDark);

  bool calling() const { return calling_; }

 protected:
  void on_clicked() override;

 private:
  void build();
  static fw::Task<void> call(CallButton* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  std::string phone_;
  bool calling_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
