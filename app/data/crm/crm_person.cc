/*
 * Builds a contact person from a JSON object and answers which of the person's numbers can be
 * used.
 */
#include "data/crm/crm_person.h"

#include <json/json_members.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "data/crm/crm_fields.h"

namespace app {

CrmPerson CrmPerson::fromJson(const fw::Json& object) {
  CrmPerson p;
  p.id = fw::json::text(object, "id");
  p.customerId = fw::json::optionalNonEmptyText(object, "customerId");
  p.fullName = fw::json::text(object, "fullName");
  p.jobTitle = fw::json::optionalNonEmptyText(object, "jobTitle");
  p.phone = fw::json::optionalNonEmptyText(object, "phone");
  p.whatsappNumber = fw::json::optionalNonEmptyText(object, "whatsappNumber");
  p.email = fw::json::optionalNonEmptyText(object, "email");
  p.buyingRole = fw::json::optionalNonEmptyText(object, "buyingRole");
  p.isPrimary = fw::json::flag(object, "isPrimary");
  p.notes = fw::json::optionalNonEmptyText(object, "notes");
  p.customFields = crmFieldsValues(fw::json::memberOrNull(object, "customFields"));
  return p;
}

// A WhatsApp number of blanks counts as missing: with "  " there and " 12 " as the phone, the
// result is "12".
std::string CrmPerson::waNumber() const {
  const std::string wa = whatsappNumber ? fw::trimmedText(*whatsappNumber) : std::string();
  if (!wa.empty()) return wa;
  return phone ? fw::trimmedText(*phone) : std::string();
}

// Looks at the phone alone, so a person with just a WhatsApp number has hasWhatsApp true and
// hasPhone false.
bool CrmPerson::hasPhone() const { return phone && !fw::trimmedText(*phone).empty(); }

}  // namespace app
