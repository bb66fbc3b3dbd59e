#include "data/crm/crm_client.h"

#include "data/crm/crm_activity.h"
#include "data/crm/crm_instant.h"
#include "data/crm/crm_reading.h"
#include "data/local/newest_first.h"

namespace app {

using namespace crm_read;

CrmClient CrmClient::fromDirectoryRow(const fw::Json& row) {
  CrmClient c;
  c.id = text(row, "id");
  c.name = text(row, "name");
  c.clientCode = optionalText(row, "clientCode");
  c.taxId = optionalText(row, "taxId");
  c.commercialRegistration = optionalText(row, "commercialRegistration");
  c.statisticalIdentifier = optionalText(row, "statisticalIdentifier");
  c.taxArticle = optionalText(row, "taxArticle");
  c.gerantName = optionalText(row, "gerantName");
  c.gerantBirthDate = optionalText(row, "gerantBirthDate");
  c.gerantBirthPlace = optionalText(row, "gerantBirthPlace");
  c.gerantIdNumber = optionalText(row, "gerantIdNumber");
  c.gerantIdExpiresAt = optionalText(row, "gerantIdExpiresAt");
  c.phone = optionalText(row, "phone");
  c.contactName = optionalText(row, "contactName");
  c.contactPhone = optionalText(row, "contactPhone");
  c.email = optionalText(row, "email");
  c.address = optionalText(row, "address");
  c.notes = optionalText(row, "notes");
  c.customFields = crm_read::customFields(row, "customFields");
  c.lastCallAt = optionalText(row, "lastCallAt");
  c.lastKind = optionalText(row, "lastKind");
  c.callCount = integer(row, "callCount");
  c.nextFollowUpAt = optionalText(row, "nextFollowUpAt");
  c.orderCount = optionalInteger(row, "orderCount");
  c.lastOrderAt = optionalText(row, "lastOrderAt");
  return c;
}

CrmClient CrmClient::withLog(const std::vector<CrmActivity>& log, std::optional<std::int64_t> orders) const {
  CrmClient client = *this;
  client.callCount = 0;
  client.lastCallAt.reset();
  client.lastKind.reset();
  client.nextFollowUpAt.reset();
  const CrmActivity* last = nullptr;
  for (const CrmActivity& activity : log) {
    if (activity.isOpenFollowUp() &&
        (!client.nextFollowUpAt || compareUtf16(*activity.dueAt, *client.nextFollowUpAt) < 0))
      client.nextFollowUpAt = *activity.dueAt;
    if (!activity.isConversation()) continue;
    ++client.callCount;
    if (!last || compareUtf16(activity.occurredAt, last->occurredAt) > 0) last = &activity;
  }
  if (last) {
    if (!last->occurredAt.empty()) client.lastCallAt = last->occurredAt;
    client.lastKind = last->kind;
  }
  if (orders) client.orderCount = orders;
  return client;
}

bool CrmClient::followUpOverdue(std::int64_t nowMs) const { return crmBefore(nextFollowUpAt, nowMs); }

}  // namespace app
