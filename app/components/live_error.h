#pragma once

#include <state/widget_ref.h>
#include <ui/error_state.h>

#include <functional>
#include <optional>
#include <string>

namespace app {

// In place of content that failed to load: a cloud-off icon, a line of text and a
// filled "Retry" button that runs `retry`, centred. The text is "Could not load live
// data. Check connection and retry." unless the caller gives its own (a server's
// message, shown as it is). Widget names: live-error, live-error-message, live-error-action.
class LiveError : public fw::ui::ErrorState {
 public:
  static constexpr const char* kKey = "live-error";

  // The container must outlive the view.
  LiveError(fw::ProviderContainer& container, std::function<void()> retry,
            std::optional<std::string> message = std::nullopt);

 private:
  void build();

  std::function<void()> retry_;
  std::optional<std::string> message_;
  fw::WidgetRef ref_;
};

}  // namespace app
