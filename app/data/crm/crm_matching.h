#pragma once

#include <optional>
#include <string>

namespace app {

struct CrmClient;
struct CrmDeal;
struct CrmLead;

// The searches of the CRM lists. Each trims and lower-cases the query (Unicode); an empty
// query matches everything.
// A lead: its name, company, contact or industry contains the query; else the query's
// ASCII digits, when there are any, lie within the digits of its phone.
bool crmLeadMatches(const CrmLead& lead, const std::optional<std::string>& query);
// A deal: its title, customer, lead, project site or owner contains the query; no digits.
bool crmDealMatches(const CrmDeal& deal, const std::string& query);
// A client: its name, contact or client code contains the query; else the query's digits
// lie within the digits of its phone (the contact's phone is not searched).
bool crmClientMatches(const CrmClient& client, const std::optional<std::string>& query);

// The work queues, as comparators (negative: a first, positive: b first, 0: a tie). Texts
// compare by UTF-16 code units.
// Open leads before won and lost ones; then those with an open follow-up, earliest due
// first; then the most recently active; then by name ignoring case; then by id.
int compareLeadsByWorkQueue(const CrmLead& a, const CrmLead& b);
// Clients never called first, then the oldest last call; then by name ignoring case;
// then by id.
int compareClientsByWorkQueue(const CrmClient& a, const CrmClient& b);

}  // namespace app
