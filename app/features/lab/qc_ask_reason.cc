/*
 * Prepares the texts and limits of the lab's reason question and passes them to the shared reason
 * dialog. It is not a coroutine itself: it reads the language once, fills the props and returns
 * the dialog's own task, which the caller awaits.
 */
#include "features/lab/qc_ask_reason.h"

#include <state/state.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/assignment_reason_dialog.h"
#include "data/lab/qc_text.h"

namespace app {

fw::Task<std::optional<std::string>> qcAskReason(Gtk::Widget& context, fw::ProviderContainer& container,
                                                 std::string title, std::string fieldLabel, int minimum,
                                                 std::optional<std::string> body) {
  const std::string language = container.read(localeProvider);
  // One text serves as both the hint and the too-short message, so they agree; a minimum of 3
  // fills {n} with "3".
  const std::string minimumText = qcFill("qcMinChars", language, {{"n", std::to_string(minimum)}});
  ReasonDialogProps props;
  props.key = "qc-reason";
  props.saveKey = "qc-reason-ok";
  props.title = std::move(title);
  props.body = body.value_or("");
  props.fieldLabel = std::move(fieldLabel);
  props.saveLabel = tr("qcConfirm", language);
  props.cancelLabel = tr("qcCancel", language);
  props.minimum = minimum;
  props.maximum = 500;
  props.language = language;
  props.hint = minimumText;
  props.shortMessage = minimumText;
  return askReason(context, std::move(props));
}

}  // namespace app
