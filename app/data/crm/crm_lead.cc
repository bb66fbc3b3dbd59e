/*
 * Reads a lead from JSON, writes it back as a store row and derives values from it. fromJson() and
 * toJsonRow() use the same member names, so a new field has to be added to both or it is lost on
 * the way through the store. withQueued() works on a copy and leaves the stored lead untouched,
 * and followUpOverdue() reads the due times that it may have updated.
 */
#include "data/crm/crm_lead.h"

#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include "data/crm/crm_activity.h"
#include "data/crm/crm_instant.h"
#include "data/local/newest_first.h"

namespace app {

CrmLead CrmLead::fromJson(const fw::Json& object) {
  CrmLead l;
  l.id = fw::json::text(object, "id");
  l.name = fw::json::text(object, "name");
  l.companyName = fw::json::optionalNonEmptyText(object, "companyName");
  l.contactName = fw::json::optionalNonEmptyText(object, "contactName");
  l.phone = fw::json::optionalNonEmptyText(object, "phone");
  l.email = fw::json::optionalNonEmptyText(object, "email");
  l.website = fw::json::optionalNonEmptyText(object, "website");
  l.industry = fw::json::optionalNonEmptyText(object, "industry");
  l.companySize = fw::json::optionalNonEmptyText(object, "companySize");
  l.address = fw::json::optionalNonEmptyText(object, "address");
  // These fallback words match the member initialisers in the struct, so a lead read without them
  // equals a default one in both.
  l.source = fw::json::text(object, "source", "other");
  l.status = fw::json::text(object, "status", "new");
  l.ownerId = fw::json::optionalNonEmptyText(object, "ownerId");
  l.ownerName = fw::json::optionalNonEmptyText(object, "ownerName");
  // isConverted() tests only whether this is set, so an empty id has to be read as none.
  l.customerId = fw::json::optionalNonEmptyText(object, "customerId");
  l.customerName = fw::json::optionalNonEmptyText(object, "customerName");
  l.notes = fw::json::optionalNonEmptyText(object, "notes");
  l.nextFollowUpAt = fw::json::optionalNonEmptyText(object, "nextFollowUpAt");
  l.lostReason = fw::json::optionalNonEmptyText(object, "lostReason");
  l.activityCount = fw::json::truncatedNumber(object, "activityCount");
  l.lastActivityAt = fw::json::optionalNonEmptyText(object, "lastActivityAt");
  l.openFollowUpAt = fw::json::optionalNonEmptyText(object, "openFollowUpAt");
  l.dealCount = fw::json::truncatedNumber(object, "dealCount");
  l.createdAt = fw::json::optionalNonEmptyText(object, "createdAt");
  l.version = fw::json::truncatedNumber(object, "version");
  return l;
}

fw::Json CrmLead::toJsonRow() const {
  fw::Json row = fw::Json::object();
  // An unset field is left out rather than written as null.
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
    // The activities may come in any order, since each one replaces the time only when it is
    // later. Times compare as texts: with "2024-05-02T09:00:00Z" already set, a queued
    // "2024-05-01T17:00:00Z" changes nothing.
    if (!activity.occurredAt.empty() &&
        (!lead.lastActivityAt || compareUtf16(*lead.lastActivityAt, activity.occurredAt) < 0))
      lead.lastActivityAt = activity.occurredAt;
    // The due time is read without a test of its own, so this relies on isOpenFollowUp() being
    // true only when "dueAt" is set. Here the earlier time wins, the reverse of the rule above.
    if (activity.isOpenFollowUp() && (!lead.openFollowUpAt || compareUtf16(*activity.dueAt, *lead.openFollowUpAt) < 0))
      lead.openFollowUpAt = *activity.dueAt;
  }
  // Counts each queued activity, including those that moved neither time. Folding the same list
  // into an already folded lead would count it twice.
  lead.activityCount += static_cast<std::int64_t>(activities.size());
  return lead;
}

bool CrmLead::followUpOverdue(std::int64_t nowMs) const {
  // The choice depends on the field being set, not on its value: an open follow-up due tomorrow
  // hides a "nextFollowUpAt" of yesterday, and one that does not parse gives false without trying
  // the other.
  return crmBefore(openFollowUpAt ? openFollowUpAt : nextFollowUpAt, nowMs);
}

}  // namespace app
