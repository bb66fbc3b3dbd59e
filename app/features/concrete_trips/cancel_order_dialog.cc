/*
 * Fills the shared reason dialog with the texts, limits and destructive style for cancelling an
 * order, then hands its task straight back to the caller, so nothing is kept here.
 */
#include "features/concrete_trips/cancel_order_dialog.h"

#include <state/state.h>

#include "components/assignment_reason_dialog.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

fw::Task<std::optional<std::string>> askCancelOrderReason(Gtk::Widget& context, fw::ProviderContainer& container) {
  // Read once, so the texts set below stay in this language.
  const std::string language = container.read(localeProvider);
  ReasonDialogProps props;
  props.key = "order-cancel";
  props.title = tr("cordCancelTitle", language);
  props.body = tr("cordCancelBody", language);
  props.fieldLabel = tr("cordReason", language);
  props.saveLabel = tr("cordCancel", language);
  props.cancelLabel = tr("planBack", language);
  props.minimum = 0;
  props.maximum = 300;
  props.language = language;
  props.destructive = true;
  return askReason(context, std::move(props));
}

}  // namespace app
