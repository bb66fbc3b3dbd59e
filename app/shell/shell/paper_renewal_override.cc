/*
 * Overrides the renewal opener with one that turns a target into a form item.
 */
#include "shell/shell/paper_renewal_override.h"

#include <state/provider_container.h>
#include <state/ref.h>

#include "features/documents/paper_renewal.h"
#include "features/fleet/vehicle_page/paper_documents.h"

namespace app {

fw::Override paperRenewalOverride() {
  return renewFormOpenerProvider.overrideWith([](fw::Ref& ref) {
    // The opener runs after this callback has returned, so it keeps the container's address, and
    // the container must still exist then.
    fw::ProviderContainer* container = &ref.container();
    return RenewFormOpener([container](Gtk::Widget& context, RenewTarget target) {
      // Filled before the call, which moves target away.
      RenewItem item;
      item.entityType = target.entityType;
      item.entityId = target.entityId;
      item.documentType = target.documentType;
      item.documentId = target.documentId;
      return openRenewForm(context, *container, std::move(target), std::move(item));
    });
  });
}

}  // namespace app
