#include "data/crm/crm_lead.h"

#include <nlohmann/json.hpp>

#include "data/crm/crm_activity.h"
#include "data/crm/crm_instant.h"
#include "data/crm/crm_reading.h"
#include "data/local/newest_first.h"

namespace app {

using namespace crm_read;

CrmLead CrmLead::fromJson(const fw::Json& object) {
  CrmLead l;
  l.id = text(object, "id");
  l.name = text(object, "name");
  l.companyName = optionalText(object, "companyName");
  l.contactName = optionalText(object, "contactName");
  l.phone = optionalText(object, "phone");
  l.email = optionalText(object, "email");
  l.website = optionalText(object, "website");
  l.industry = optionalText(object, "industry");
  l.companySize = optionalText(object, "companySize");
  l.address = optionalText(object, "address");
  l.source = text(object, "source", "other");
  l.status = text(object, "status", "new");
  l.ownerId = optionalText(object, "ownerId");
  l.ownerName = optionalText(object, "ownerName");
  l.customerId = optionalText(object, "customerId");
  l.customerName = optionalText(object, "customerName");
  l.notes = optionalText(object, "notes");
  l.nextFollowUpAt = optionalText(object, "nextFollowUpAt");
  l.lostReason = optionalText(object, "lostReason");
  l.activityCount = integer(object, "activityCount");
  l.lastActivityAt = optionalText(object, "lastActivityAt");
  l.openFollowUpAt = optionalText(object, "openFollowUpAt");
  l.dealCount = integer(object, "dealCount");
  l.createdAt = optionalText(object, "createdAt");
  l.version = integer(object, "version");
  return l;
}

fw::Json CrmLead::toJsonRow() const {
  fw::Json row = fw::Json::object();
  const auto put = [&row](const char* key, const std::optional<std::string>& value) {
    if (value) row[key] = *value;
  };
  row["id"] = id;
  row["name"] = name;
  put("companyName", companyName);
  put("contactName", contactName);
  put("phone", phone);
  put("email", email);
  put("website", website);
  put("industry", industry);
  put("companySize", companySize);
  put("address", address);
  row["source"] = source;
  row["status"] = status;
  put("ownerId", ownerId);
  put("ownerName", ownerName);
  put("customerId", customerId);
  put("customerName", customerName);
  put("notes", notes);
  put("nextFollowUpAt", nextFollowUpAt);
  put("lostReason", lostReason);
  row["activityCount"] = activityCount;
  put("lastActivityAt", lastActivityAt);
  put("openFollowUpAt", openFollowUpAt);
  row["dealCount"] = dealCount;
  put("createdAt", createdAt);
  row["version"] = version;
  return row;
}

CrmLead CrmLead::withQueued(const std::vector<CrmActivity>& activities) const {
  if (activities.empty()) return *this;
  CrmLead lead = *this;
  for (const CrmActivity& activity : activities) {
    if (!activity.occurredAt.empty() &&
        (!lead.lastActivityAt || compareUtf16(*lead.lastActivityAt, activity.occurredAt) < 0))
      lead.lastActivityAt = activity.occurredAt;
    if (activity.isOpenFollowUp() && (!lead.openFollowUpAt || compareUtf16(*activity.dueAt, *lead.openFollowUpAt) < 0))
      lead.openFollowUpAt = *activity.dueAt;
  }
  lead.activityCount += static_cast<std::int64_t>(activities.size());
  return lead;
}

bool CrmLead::followUpOverdue(std::int64_t nowMs) const {
  return crmBefore(openFollowUpAt ? openFollowUpAt : nextFollowUpAt, nowMs);
}

}  // namespace app
