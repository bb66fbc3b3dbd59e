/*
 * Tries the launch step first and turns to the clipboard only when it answers false. Both public
 * methods run through handOver, and composeSms merely reduces its outcome to a bool. They pass
 * copies of the clipboard and the launch step into the coroutine, so its work does not depend on
 * the composer staying alive.
 */
#include "features/devices/sms_composer.h"

#include <state/ref.h>

namespace app {

namespace {

fw::Task<bool> nothingOpens(std::string, std::string) { co_return false; }

fw::Task<SmsComposeOutcome> handOver(TextClipboard clipboard, SmsComposer::Launch launch, std::string body,
                                     std::string recipient) {
  // The body is copied because the clipboard may still need it. An exception from the launch step
  // reaches the caller and nothing is copied to the clipboard.
  fw::Task<bool> launching = launch(body, std::move(recipient));
  if (co_await std::move(launching)) co_return SmsComposeOutcome::launched;
  clipboard(body);  // the clipboard takes the text before it returns
  co_return SmsComposeOutcome::copied;
}

fw::Task<bool> launchedOf(fw::Task<SmsComposeOutcome> handing) {
  co_return co_await std::move(handing) == SmsComposeOutcome::launched;
}

}  // namespace

std::string toString(SmsComposeOutcome outcome) {
  return outcome == SmsComposeOutcome::launched ? "SmsComposeOutcome.launched" : "SmsComposeOutcome.copied";
}

// An empty launch step is replaced here, so handOver can call it without a check.
SmsComposer::SmsComposer(TextClipboard clipboard, Launch launch)
    : clipboard_(std::move(clipboard)), launch_(launch ? std::move(launch) : Launch(nothingOpens)) {}

fw::Task<SmsComposeOutcome> SmsComposer::composeSmsDetailed(std::string body, std::string recipient) const {
  return handOver(clipboard_, launch_, std::move(body), std::move(recipient));
}

fw::Task<bool> SmsComposer::composeSms(std::string body, std::string recipient) const {
  return launchedOf(composeSmsDetailed(std::move(body), std::move(recipient)));
}

const fw::Provider<SmsComposer> smsComposerProvider(
    [](fw::Ref& ref) { return SmsComposer(ref.watch(textClipboardProvider)); });

}  // namespace app
