#include "data/crm/crm_person.h"

#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "data/crm/crm_reading.h"

namespace app {

using namespace crm_read;

CrmPerson CrmPerson::fromJson(const fw::Json& object) {
  CrmPerson p;
  p.id = text(object, "id");
  p.customerId = optionalText(object, "customerId");
  p.fullName = text(object, "fullName");
  p.jobTitle = optionalText(object, "jobTitle");
  p.phone = optionalText(object, "phone");
  p.whatsappNumber = optionalText(object, "whatsappNumber");
  p.email = optionalText(object, "email");
  p.buyingRole = optionalText(object, "buyingRole");
  p.isPrimary = flag(object, "isPrimary");
  p.notes = optionalText(object, "notes");
  p.customFields = crm_read::customFields(object, "customFields");
  return p;
}

std::string CrmPerson::waNumber() const {
  const std::string wa = whatsappNumber ? fw::trimmedText(*whatsappNumber) : std::string();
  if (!wa.empty()) return wa;
  return phone ? fw::trimmedText(*phone) : std::string();
}

bool CrmPerson::hasPhone() const { return phone && !fw::trimmedText(*phone).empty(); }

}  // namespace app
