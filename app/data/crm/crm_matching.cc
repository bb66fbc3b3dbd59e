/*
 * Decides whether a record fits a search and which of two records comes first in a work queue.
 * Each search folds its query once and looks for it in the text members; leads and clients then
 * fall back to the digits of the phone. The comparators try one criterion after another and return
 * at the first difference, so the order of the steps is the order of priority.
 */
#include "data/crm/crm_matching.h"

#include <text/letter_case.h>
#include <text/trimmed_text.h>

#include <initializer_list>

#include "data/crm/crm_client.h"
#include "data/crm/crm_deal.h"
#include "data/crm/crm_lead.h"
#include "data/fleet/sorted_by_name.h"
#include "data/local/newest_first.h"

namespace app {

namespace {

// A missing query and one of white space alone both become the empty text, which the callers take
// as a match for everything.
std::string folded(const std::optional<std::string>& query) {
  return query ? fw::lowerCasedText(fw::trimmedText(*query)) : std::string();
}

bool anyContains(std::initializer_list<const std::optional<std::string>*> members, const std::string& q) {
  for (const std::optional<std::string>* member : members)
    if (*member && fw::lowerCasedText(**member).find(q) != std::string::npos) return true;
  return false;
}

std::string asciiDigits(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits.push_back(c);
  return digits;
}

// Punctuation and letters on either side are ignored: "+44 20" becomes "4420" and is found in
// "(0)44-207", which becomes "044207". Without the check for no digits, a purely alphabetic query
// would match every phone, since the empty text is found anywhere.
bool phoneHolds(const std::optional<std::string>& phone, const std::string& q) {
  const std::string digits = asciiDigits(q);
  if (digits.empty()) return false;
  return asciiDigits(phone.value_or("")).find(digits) != std::string::npos;
}

int compareTexts(const std::string& a, const std::string& b) { return compareUtf16(a, b); }

int compareNames(const std::string& a, const std::string& b) {
  const std::u16string keyA = caseInsensitiveKey(a);
  const std::u16string keyB = caseInsensitiveKey(b);
  return keyA < keyB ? -1 : keyB < keyA ? 1 : 0;
}

bool closed(const CrmLead& lead) { return lead.status == "won" || lead.status == "lost"; }

}  // namespace

bool crmLeadMatches(const CrmLead& lead, const std::optional<std::string>& query) {
  const std::string q = folded(query);
  if (q.empty()) return true;
  // The copy gives the name the optional type whose address anyContains takes.
  const std::optional<std::string> name = lead.name;
  if (anyContains({&name, &lead.companyName, &lead.contactName, &lead.industry}, q)) return true;
  return phoneHolds(lead.phone, q);
}

bool crmDealMatches(const CrmDeal& deal, const std::string& query) {
  const std::string q = folded(query);
  if (q.empty()) return true;
  const std::optional<std::string> title = deal.title;
  return anyContains({&title, &deal.customerName, &deal.leadName, &deal.projectSite, &deal.ownerName}, q);
}

bool crmClientMatches(const CrmClient& client, const std::optional<std::string>& query) {
  const std::string q = folded(query);
  if (q.empty()) return true;
  const std::optional<std::string> name = client.name;
  if (anyContains({&name, &client.contactName, &client.clientCode}, q)) return true;
  return phoneHolds(client.phone, q);
}

int compareLeadsByWorkQueue(const CrmLead& a, const CrmLead& b) {
  if (closed(a) != closed(b)) return closed(a) ? 1 : -1;
  // A missing due time and an empty one both count as no open follow-up.
  const std::string dueA = a.openFollowUpAt.value_or("");
  const std::string dueB = b.openFollowUpAt.value_or("");
  if (!dueA.empty() || !dueB.empty()) {
    if (dueA.empty()) return 1;
    if (dueB.empty()) return -1;
    if (const int order = compareTexts(dueA, dueB)) return order;
  }
  // The arguments are swapped to put the latest activity first; a lead without any compares as ""
  // and so comes after those with one.
  if (const int order = compareTexts(b.lastActivityAt.value_or(""), a.lastActivityAt.value_or(""))) return order;
  if (const int order = compareNames(a.name, b.name)) return order;
  // Names that differ only in case tie above, so the id settles the order and only equal ids give
  // 0.
  return compareTexts(a.id, b.id);
}

int compareClientsByWorkQueue(const CrmClient& a, const CrmClient& b) {
  // These two tests settle the pairs in which just one client was called; if neither was, the
  // comparison goes straight on to the names.
  if (!a.lastCallAt && b.lastCallAt) return -1;
  if (a.lastCallAt && !b.lastCallAt) return 1;
  if (a.lastCallAt && b.lastCallAt)
    if (const int order = compareTexts(*a.lastCallAt, *b.lastCallAt)) return order;
  if (const int order = compareNames(a.name, b.name)) return order;
  return compareTexts(a.id, b.id);
}

}  // namespace app
