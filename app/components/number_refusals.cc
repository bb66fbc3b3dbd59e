/*
 * Looks up both refusal texts in the given language and hands them to the field.
 */
#include "components/number_refusals.h"

#include <ui/number_field.h>

#include "base/i18n/tr.h"

namespace app {

void sayNumberRefusals(fw::ui::NumberField& field, std::string_view language) {
  field.setRefusalTexts(tr("numNotANumber", language), tr("numNotNegative", language));
}

}  // namespace app
