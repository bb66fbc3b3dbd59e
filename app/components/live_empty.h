#pragma once

#include <state/widget_ref.h>
#include <ui/empty_state.h>

#include <string>

namespace app {

// In place of a list with nothing in it: an inbox icon above the text of `messageKey`,
// centred. Widget names: live-empty, live-empty-message.
class LiveEmpty : public fw::ui::EmptyState {
 public:
  static constexpr const char* kKey = "live-empty";

  // The container must outlive the view.
  LiveEmpty(fw::ProviderContainer& container, std::string messageKey);

 private:
  void build();

  std::string messageKey_;
  fw::WidgetRef ref_;
};

}  // namespace app
