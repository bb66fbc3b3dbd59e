#pragma once

#include <async/task.h>
#include <state/provider.h>

#include <functional>
#include <string>

#include "components/text_clipboard.h"

namespace app {

// How a command text was handed to the user: a messaging application opened with it, or
// the text put on the clipboard.
enum class SmsComposeOutcome { launched, copied };

// "SmsComposeOutcome.launched" or "SmsComposeOutcome.copied".
std::string toString(SmsComposeOutcome outcome);

// Hands a tracker command to the user for sending. The launch step tells whether a
// messaging application was opened with the body and the number; the desktop has none
// and answers false at once, so the body alone (never the number) goes to the clipboard.
// Holds no state of its own.
class SmsComposer {
 public:
  using Launch = std::function<fw::Task<bool>(std::string body, std::string recipient)>;

  // Without a launch step, the desktop's: nothing opens.
  explicit SmsComposer(TextClipboard clipboard, Launch launch = {});

  // A failing clipboard write reaches the caller.
  fw::Task<SmsComposeOutcome> composeSmsDetailed(std::string body, std::string recipient) const;
  // True when a messaging application was opened, false when the body was copied.
  fw::Task<bool> composeSms(std::string body, std::string recipient) const;

 private:
  TextClipboard clipboard_;
  Launch launch_;
};

// The composer over the desktop's clipboard.
extern const fw::Provider<SmsComposer> smsComposerProvider;

}  // namespace app
