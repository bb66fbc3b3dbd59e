/*
 * Builds a client from a directory row and can replace its call figures with ones worked out from
 * an activity log. The row brings the server's own figures; withLog leaves that client untouched
 * and returns a changed copy. The overdue test reads nextFollowUpAt, so its answer follows
 * whichever of the two filled it last.
 */
#include "data/crm/crm_client.h"

#include <json/json_members.h>
#include <json/json_numbers.h>

#include "data/crm/crm_activity.h"
#include "data/crm/crm_fields.h"
#include "data/crm/crm_instant.h"
#include "data/local/newest_first.h"

namespace app {

CrmClient CrmClient::fromDirectoryRow(const fw::Json& row) {
  CrmClient c;
  c.id = fw::json::text(row, "id");
  c.name = fw::json::text(row, "name");
  c.clientCode = fw::json::optionalNonEmptyText(row, "clientCode");
  c.taxId = fw::json::optionalNonEmptyText(row, "taxId");
  c.commercialRegistration = fw::json::optionalNonEmptyText(row, "commercialRegistration");
  c.statisticalIdentifier = fw::json::optionalNonEmptyText(row, "statisticalIdentifier");
  c.taxArticle = fw::json::optionalNonEmptyText(row, "taxArticle");
  c.gerantName = fw::json::optionalNonEmptyText(row, "gerantName");
  c.gerantBirthDate = fw::json::optionalNonEmptyText(row, "gerantBirthDate");
  c.gerantBirthPlace = fw::json::optionalNonEmptyText(row, "gerantBirthPlace");
  c.gerantIdNumber = fw::json::optionalNonEmptyText(row, "gerantIdNumber");
  c.gerantIdExpiresAt = fw::json::optionalNonEmptyText(row, "gerantIdExpiresAt");
  c.phone = fw::json::optionalNonEmptyText(row, "phone");
  c.contactName = fw::json::optionalNonEmptyText(row, "contactName");
  c.contactPhone = fw::json::optionalNonEmptyText(row, "contactPhone");
  c.email = fw::json::optionalNonEmptyText(row, "email");
  c.address = fw::json::optionalNonEmptyText(row, "address");
  c.notes = fw::json::optionalNonEmptyText(row, "notes");
  c.customFields = crmFieldsValues(fw::json::memberOrNull(row, "customFields"));
  c.lastCallAt = fw::json::optionalNonEmptyText(row, "lastCallAt");
  c.lastKind = fw::json::optionalNonEmptyText(row, "lastKind");
  c.callCount = fw::json::truncatedNumber(row, "callCount");
  c.nextFollowUpAt = fw::json::optionalNonEmptyText(row, "nextFollowUpAt");
  c.orderCount = fw::json::optionalTruncatedNumber(row, "orderCount");
  c.lastOrderAt = fw::json::optionalNonEmptyText(row, "lastOrderAt");
  return c;
}

CrmClient CrmClient::withLog(const std::vector<CrmActivity>& log, std::optional<std::int64_t> orders) const {
  // The figures are cleared on the copy before the loop, so an empty log gives a count of 0 and no
  // dates instead of the row's old values. Fields outside the call figures, lastOrderAt among
  // them, are carried over.
  CrmClient client = *this;
  client.callCount = 0;
  client.lastCallAt.reset();
  client.lastKind.reset();
  client.nextFollowUpAt.reset();
  // Points into the log, which outlives the loop, so no activity is copied while searching.
  const CrmActivity* last = nullptr;
  for (const CrmActivity& activity : log) {
    // This stands before the conversation filter, so an entry that does not count as a
    // conversation can still supply the next follow-up. Due times are compared as text, which
    // matches time order as long as they share one format and offset: "T08:00Z" sorts before
    // "T09:00Z".
    if (activity.isOpenFollowUp() &&
        (!client.nextFollowUpAt || compareUtf16(*activity.dueAt, *client.nextFollowUpAt) < 0))
      client.nextFollowUpAt = *activity.dueAt;
    if (!activity.isConversation()) continue;
    ++client.callCount;
    if (!last || compareUtf16(activity.occurredAt, last->occurredAt) > 0) last = &activity;
  }
  if (last) {
    // If the latest conversation has an empty time, lastCallAt stays unset while lastKind is still
    // filled.
    if (!last->occurredAt.empty()) client.lastCallAt = last->occurredAt;
    client.lastKind = last->kind;
  }
  if (orders) client.orderCount = orders;
  return client;
}

bool CrmClient::followUpOverdue(std::int64_t nowMs) const { return crmBefore(nextFollowUpAt, nowMs); }

}  // namespace app
