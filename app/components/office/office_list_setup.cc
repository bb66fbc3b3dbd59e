/*
 * Builds the plain parts of a list frame's configuration: a Setup with only its name and text keys
 * filled in, and a create action that looks up its permission whenever `allowed` is called.
 */
#include "components/office/office_list_setup.h"

#include <ui/lucide.h>

#include <utility>

#include "components/supply/supply_actions.h"

namespace app::office {

OfficeListFrame::Setup officeListSetup(std::string name, std::string titleKey, std::string searchHintKey,
                                       std::string emptyKey) {
  OfficeListFrame::Setup setup;
  setup.name = std::move(name);
  setup.titleKey = std::move(titleKey);
  setup.searchHintKey = std::move(searchHintKey);
  setup.emptyKey = std::move(emptyKey);
  return setup;
}

OfficeListFrame::Create officeNewAction(std::string labelKey, const char* permission, std::function<void()> run) {
  OfficeListFrame::Create create;
  create.glyph = fw::ui::lucide::plus;
  // Copied here and moved on the next line, since both labels share the key.
  create.barLabelKey = labelKey;
  create.listLabelKey = std::move(labelKey);
  // Keeps the pointer, not the text: `permission` must outlive the action, as a string literal
  // does.
  create.allowed = [permission](fw::Ref& ref) { return supply::holdsAny(ref, {permission}); };
  create.run = std::move(run);
  return create;
}

}  // namespace app::office
