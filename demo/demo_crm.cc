/*
 * Answers the CRM requests of the demonstration backend from one in-memory Crm, which addCrm fills
 * with sample rows and hands to the route handlers. Each handler picks its case from the method
 * and from the path segments after its own prefix, then edits the stored rows in place or appends
 * to them. Counters, latest dates and joined names are mostly worked out while reading, by passing
 * over the activities, deals and clients again. Customers belong to the concrete day and are read
 * afresh through concreteScopeRows, so edits to them are kept apart in an overlay. crmScopeRows
 * gives the synchronisation the same rows, and has none before addCrm has run.
 */
#include "demo_crm.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "demo_common.h"
#include "demo_concrete.h"
#include "demo_fleet.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// Seconds in a day: every "ago" and "in" figure of the seed is counted in seconds, as isoAgo takes
// them.
constexpr long kDay = 86'400;
// Ties the seeded call to its recording: the activity carries this as "callSessionId", and the
// recordings route in addCrm lists a recording for this id alone.
constexpr const char* kRecordedCall = "call-demo-1";

// The ids and names must agree with those used elsewhere here: the seed mentions "u-sales" by
// hand, and onActivities maps the signed-in role to "u-admin" or "u-demo".
Json teammates() {
  return Json::array({{{"userId", "u-admin"}, {"name", "Demo Administrator"}},
                      {{"userId", "u-demo"}, {"name", "Demo Dispatcher"}},
                      {{"userId", "u-sales"}, {"name", "Sofiane Commercial"}}});
}

// The colleagues a logged text names with "@" and their name, as the server reads them.
Json mentionsIn(const std::string& body) {
  // Works by plain substring search, case-sensitive and on the full name: "voir avec @Sofiane
  // Commercial" gives u-sales, "@Sofiane" alone gives nothing. A colleague named twice is still
  // listed once, and the order is that of teammates(), not that of the text.
  Json mentions = Json::array();
  for (const Json& mate : teammates())
    if (body.find("@" + mate.value("name", "")) != std::string::npos)
      mentions.push_back({{"userId", mate.value("userId", "")}, {"name", mate.value("name", "")}});
  return mentions;
}

// One second of a 440 Hz tone as 8 kHz mono 16-bit PCM in a WAV file: what the recorded
// demonstration call plays.
std::string toneWav() {
  // The wave has as many samples as the rate has per second, which makes it last exactly one
  // second.
  const std::uint32_t rate = 8000;
  const std::uint32_t samples = rate;
  std::string wav;
  // WAV numbers are little-endian, so the low byte goes first. Shifting the bytes out by hand
  // gives the same file whatever the byte order of the machine.
  const auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const auto put16 = [&](std::uint16_t v) {
    wav += static_cast<char>(v & 0xFF);
    wav += static_cast<char>(v >> 8);
  };
  wav += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus 16,000 bytes
  // of samples gives 16,036, in a file of 16,044.
  put32(36 + samples * 2);
  wav += "WAVEfmt ";
  // The format block in the order the WAV layout fixes: its length of 16 bytes, PCM, one channel,
  // the sample rate, bytes per second (8,000 × 2), bytes per sample frame and bits per sample. A
  // change to the rate or sample width must be carried through all of these.
  put32(16);
  put16(1);
  put16(1);
  put32(rate);
  put32(rate * 2);
  put16(2);
  put16(16);
  wav += "data";
  put32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i) {
    // A triangle wave is close enough to a tone and needs no floating point.
    const std::uint32_t phase = (i * 440 * 4 / rate) % 4;
    // How far the sample is into its quarter of the wave, from 0 to 7,999; the phase then says
    // whether to rise, fall, go below zero or come back. Sample 1 gives 1,760 in phase 0, so
    // 1,760; sample 5 gives 8,800, which is phase 1 with 800 left, so 7,200; sample 10 gives phase
    // 2 with 1,600 left, so -1,600.
    const std::int32_t step = static_cast<std::int32_t>((i * 440 * 4 % rate) * 8000 / rate);
    const std::int32_t value = phase == 0 ? step : phase == 1 ? 8000 - step : phase == 2 ? -step : step - 8000;
    put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
  }
  return wav;
}

// The whole state of the CRM, held for as long as a route or `shared` points to it. Rows are kept
// as loose JSON in the shape the answers use, so a member that a client sends and nothing here
// knows is stored and given back too.
struct Crm {
  Json leads = Json::array();
  Json activities = Json::array();
  Json contacts = Json::array();
  Json deals = Json::array();
  Json quotes = Json::array();
  // Keyed by customer id and laid over the customer's row by clientShown, where these members win
  // over the plan's. The plan's own rows are not changed from here.
  std::map<std::string, Json> clientExtras;  // CRM members over the plan's customers
  std::map<std::string, Json> clientChanges;  // each client's journal, latest first
  Json converted = Json::array();            // clients made from leads
  // One map serves both the lead and the activity creation, so a key has to be unique across the
  // two: the same key sent to the other route would bring back the first route's answer.
  std::map<std::string, Json> answered;      // by idempotency key
  // One counter for all prefixes. It starts at 100 to stay clear of the low numbers written out in
  // the seed, such as "lead-6" or "chg-1".
  int next = 100;
};

// Set by addCrm and read by crmScopeRows, which is called without a Crm of its own. The routes
// hold their own pointer to the same object, so a write through a route shows in the next
// synchronisation.
std::shared_ptr<Crm> shared;

// The lambda takes an unsigned char because tolower is undefined for negative values, which the
// bytes of accented UTF-8 letters can be where char is signed. It goes byte by byte, so it does
// not fold accented capitals as letters.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Reads a member as text without throwing on its type: a missing or null member gives "", a string
// its bare content, anything else its JSON form, so 2500000 gives "2500000". Much of the code
// relies on absent, null and empty being one and the same here.
std::string text(const Json& row, const char* key) {
  const auto found = row.find(key);
  if (found == row.end() || found->is_null()) return "";
  return found->is_string() ? found->get<std::string>() : found->dump();
}

// The rows by "occurredAt", latest first.
Json newestFirst(Json rows) {
  // Timestamps are compared as strings, which follows time only while they share one ISO format
  // and zone. Rows without "occurredAt" end up last, and equal times keep their stored order. The
  // parameter is a copy, so the stored log stays in the order of insertion.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Json& a, const Json& b) { return text(a, "occurredAt") > text(b, "occurredAt"); });
  return rows;
}

LoopbackReply ok(const Json& body, int status = 200) { return LoopbackReply::json(status, body.dump()); }
LoopbackReply refused(int status, const char* error) { return ok(Json{{"error", error}}, status); }

// The number is taken before the counter moves. The seed's four log entries use act-100 to
// act-103, so the first lead created afterwards is "lead-104", and an activity after it "act-105".
std::string newId(Crm& crm, const char* prefix) { return prefix + std::to_string(crm.next++); }

// The organisation is always overwritten, whatever the body says, while a version already present
// is kept. New rows start at version 1, the value that patched also assumes for a row without one.
Json withOrg(Json row) {
  row["organizationId"] = kOrg;
  if (!row.contains("version")) row["version"] = 1;
  return row;
}

void seed(Crm& crm) {
  struct Lead {
    const char* id;
    const char* name;
    const char* company;
    const char* phone;
    const char* source;
    const char* status;
    long lastActivityAgo;  // 0: none
    long followUpIn;       // 0: none; negative: overdue
  };
  const Lead leads[] = {
      {"lead-1", "Karim Benali", "Promotion Benali", "+213 550 12 34 56", "call", "new", 0, 0},
      {"lead-2", "Nadia Haddad", "Résidence Les Pins", "+213 661 22 33 44", "whatsapp", "contacted", 2 * kDay, -kDay},
      {"lead-3", "Yacine Ould", "Bureau d'études Ould", "+213 770 98 76 54", "referral", "qualified", 5 * kDay,
       2 * kDay},
      {"lead-4", "Samir Touati", "Chantier Hydra", "+213 555 44 55 66", "site_visit", "contacted", 9 * kDay, 0},
      {"lead-5", "Lina Meziane", "Clinique El Biar", "+213 560 10 20 30", "web", "won", 20 * kDay, 0},
      {"lead-6", "Omar Said", "Entreprise Said", "+213 550 77 88 99", "walk_in", "lost", 30 * kDay, 0},
  };
  // The counts stay at 0 in the stored lead, because leadShown replaces them with figures from the
  // activities and deals each time a lead is shown.
  for (const Lead& l : leads) {
    Json row{{"id", l.id},
             {"name", l.name},
             {"companyName", l.company},
             {"contactName", l.name},
             {"phone", l.phone},
             {"source", l.source},
             {"status", l.status},
             {"ownerId", "u-admin"},
             {"ownerName", "Demo Administrator"},
             {"activityCount", 0},
             {"dealCount", 0},
             {"createdAt", isoAgo(40 * kDay)}};
    if (std::string(l.status) == "lost") row["lostReason"] = "Prix trop élevé";
    if (std::string(l.status) == "won") row["customerId"] = "cust-cosider";
    crm.leads.push_back(withOrg(row));
    if (l.lastActivityAgo) {
      crm.activities.push_back(withOrg({{"id", std::string("act-") + l.id},
                                        {"leadId", l.id},
                                        {"customerId", ""},
                                        {"kind", "call"},
                                        {"direction", "outbound"},
                                        {"outcome", "interested"},
                                        {"summary", "Premier appel: besoin de béton pour dalle"},
                                        {"occurredAt", isoAgo(l.lastActivityAgo)},
                                        {"loggedByName", "Demo Administrator"}}));
    }
    if (l.followUpIn) {
      // The task is dated one second before the call, so the call stays the lead's latest
      // activity. The due date turns the sign round, since isoAgo counts backwards: lead-2 has -1
      // day and was due yesterday, hence "urgent"; lead-3 has +2 days and is due the day after
      // tomorrow.
      crm.activities.push_back(
          withOrg({{"id", std::string("fu-") + l.id},
                   {"leadId", l.id},
                   {"customerId", ""},
                   {"kind", "task"},
                   {"summary", "Rappeler pour le devis"},
                   {"priority", l.followUpIn < 0 ? "urgent" : "normal"},
                   {"occurredAt", isoAgo(l.lastActivityAgo + 1)},
                   {"dueAt", isoAgo(-l.followUpIn)},
                   {"mentions", Json::array({{{"userId", "u-admin"}, {"name", "Demo Administrator"}}})},
                   {"loggedByName", "Demo Administrator"}}));
    }
  }
  const struct {
    const char* customer;
    const char* kind;
    long ago;
    const char* summary;
  } log[] = {
      {"cust-batimex", "call", 3 * kDay, "Commande de 40 m³ B25 confirmée"},
      {"cust-batimex", "visit", 12 * kDay, "Visite du chantier Tour Bab Ezzouar"},
      {"cust-hamdi", "whatsapp", 25 * kDay, "Envoi des tarifs 2027"},
      {"cust-hamdi", "stage_change", 20 * kDay, "Affaire passée en négociation"},
  };
  for (const auto& entry : log) {
    Json row{{"id", newId(crm, "act-")}, {"customerId", entry.customer},    {"kind", entry.kind},
             {"summary", entry.summary}, {"occurredAt", isoAgo(entry.ago)}, {"loggedByName", "Demo Dispatcher"}};
    // The "system" origin keeps the entry out of the client's call figures in clientShown, just as
    // for the stage changes that onDeals logs later.
    if (std::string(entry.kind) == "stage_change") row["origin"] = "system";
    if (std::string(entry.kind) == "call") {
      // A recorded call, with a colleague named in it.
      row.update({{"direction", "outbound"},
                  {"outcome", "order"},
                  {"contactName", "M. Belkacem"},
                  {"durationSec", 245},
                  {"callSessionId", kRecordedCall},
                  {"body", "Livraison jeudi matin, voir avec @Sofiane Commercial"},
                  {"mentions", Json::array({{{"userId", "u-sales"}, {"name", "Sofiane Commercial"}}})}});
    }
    crm.activities.push_back(withOrg(row));
  }
  crm.activities.push_back(withOrg({{"id", "fu-batimex"},
                                    {"customerId", "cust-batimex"},
                                    {"kind", "task"},
                                    {"summary", "Relancer pour la deuxième tranche"},
                                    {"occurredAt", isoAgo(3 * kDay)},
                                    {"dueAt", isoAgo(-3 * kDay)},
                                    {"priority", "normal"}}));
  // The keys must be ids of customers the plan holds: an overlay whose id neither the plan nor a
  // converted lead has is not shown anywhere.
  crm.clientExtras["cust-batimex"] = {{"clientCode", "CL-001"},
                                      {"contactName", "M. Belkacem"},
                                      {"contactPhone", "+213550100201"},
                                      {"address", "Bab Ezzouar, Alger"},
                                      {"taxId", "000216001234567"},
                                      {"taxArticle", "16012345678"},
                                      {"gerantName", "Karim Belkacem"},
                                      {"gerantBirthDate", "1972-04-18"},
                                      {"gerantBirthPlace", "Tizi Ouzou"},
                                      {"customFields", {{"payment_terms", "30 jours"}, {"credit_limit", 2500000}}}};
  crm.clientExtras["cust-hamdi"] = {{"clientCode", "CL-002"}, {"contactName", "Rachid Hamdi"}};
  crm.clientExtras["cust-cosider"] = {{"clientCode", "CL-003"}};
  // A contact hangs on a customer or on a lead through one of the two ids; the lists and the deal
  // record select on whichever is there.
  crm.contacts.push_back({{"id", "ct-1"},
                          {"customerId", "cust-batimex"},
                          {"fullName", "Amine Belkacem"},
                          {"jobTitle", "Conducteur de travaux"},
                          {"phone", "+213550100201"},
                          {"buyingRole", "decision_maker"},
                          {"isPrimary", true}});
  crm.contacts.push_back({{"id", "ct-2"},
                          {"customerId", "cust-batimex"},
                          {"fullName", "Sara Belkacem"},
                          {"jobTitle", "Comptable"},
                          {"email", "compta@batimex.dz"},
                          {"buyingRole", "billing"}});
  crm.contacts.push_back({{"id", "ct-3"},
                          {"leadId", "lead-3"},
                          {"fullName", "Yacine Ould"},
                          {"jobTitle", "Ingénieur"},
                          {"whatsappNumber", "+213770987654"},
                          {"buyingRole", "technical"}});
  crm.contacts.push_back({{"id", "ct-4"},
                          {"leadId", "lead-2"},
                          {"fullName", "Nadia Haddad"},
                          {"jobTitle", "Gérante"},
                          {"phone", "0661 22 33 44"},
                          {"buyingRole", "decision_maker"},
                          {"isPrimary", true},
                          {"customFields", {{"visit_day", "Mardi"}, {"site_count", 3}}}});
  // Each deal has either a customer with its name or a lead, the other being null; the loop below
  // leaves out the members of the null side.
  const struct {
    const char* id;
    const char* title;
    const char* customer;
    const char* customerName;
    const char* lead;
    const char* stage;
    const char* type;
    double amount;
    double volume;
    long inStage;
  } deals[] = {
      {"deal-1", "Dalle R+8 Tour Bab Ezzouar", "cust-batimex", "SARL Batimex", nullptr, "negotiation", "upsell",
       4'200'000, 400, 6 * kDay},
      {"deal-2", "Villa Chéraga – fondations", "cust-hamdi", "ETB Hamdi Frères", nullptr, "quote_sent", "repeat_order",
       850'000, 80, 2 * kDay},
      {"deal-3", "Résidence Les Pins", nullptr, nullptr, "lead-2", "prospect", "new_business", 6'500'000, 620,
       1 * kDay},
      {"deal-4", "Siège Cosider – parkings", "cust-cosider", "Cosider Construction", nullptr, "won", "cross_sell",
       3'100'000, 300, 12 * kDay},
      {"deal-5", "Entreprise Said – hangar", nullptr, nullptr, "lead-6", "lost", "new_business", 1'200'000, 110,
       30 * kDay},
  };
  for (const auto& d : deals) {
    // The deal is dated five days before its present stage, so that it never looks younger than
    // the stage it is in.
    Json row{{"id", d.id},
             {"title", d.title},
             {"stage", d.stage},
             {"dealType", d.type},
             {"expectedAmount", d.amount},
             {"expectedVolumeM3", d.volume},
             {"currency", "DA"},
             {"stageChangedAt", isoAgo(d.inStage)},
             {"ownerName", "Demo Administrator"},
             {"quoteCount", 0},
             {"createdAt", isoAgo(d.inStage + 5 * kDay)},
             {"projectSite", d.title}};
    if (d.customer) row["customerId"] = d.customer, row["customerName"] = d.customerName;
    if (d.lead)
      row["leadId"] = d.lead, row["leadName"] = std::string(d.lead) == "lead-2" ? "Nadia Haddad" : "Omar Said";
    if (std::string(d.stage) == "won") row["wonAt"] = isoAgo(d.inStage);
    if (std::string(d.stage) == "lost") row["lostAt"] = isoAgo(d.inStage), row["lostReason"] = "Concurrent moins cher";
    // One line carries the whole deal, with the price worked back from the amount, so the line
    // total equals the expected amount: deal-2 gives 850,000 / 80 = 10,625, the price on its quote
    // q-1 as well. The division needs a volume above zero in each seeded deal.
    row["lines"] = Json::array({{{"label", "Béton B25"},
                                 {"volumeM3", d.volume},
                                 {"unit", "m3"},
                                 {"unitPrice", d.amount / d.volume},
                                 {"stock", {{"status", "ok"}}}}});
    crm.deals.push_back(withOrg(row));
  }
  // The validity ended two days ago though the status is still "sent", which gives the screens an
  // offer past its date. The first ten characters of the ISO timestamp are its date.
  crm.quotes.push_back(withOrg(
      {{"id", "q-1"},
       {"number", "DV-2027-001"},
       {"status", "sent"},
       {"customerId", "cust-hamdi"},
       {"accountName", "ETB Hamdi Frères"},
       {"opportunityId", "deal-2"},
       {"totalAmount", 850'000},
       {"currency", "DA"},
       {"validUntil", isoAgo(2 * kDay).substr(0, 10)},
       {"sentAt", isoAgo(9 * kDay)},
       {"lines",
        Json::array(
            {{{"description", "Béton B25 pompé"}, {"quantity", 80}, {"unit", "m3"}, {"unitPrice", 10'625}}})}}));
  crm.quotes.push_back(withOrg({{"id", "q-2"},
                                {"number", "DV-2027-002"},
                                {"status", "draft"},
                                {"customerId", "cust-batimex"},
                                {"accountName", "SARL Batimex"},
                                {"opportunityId", "deal-1"},
                                {"totalAmount", 4'200'000},
                                {"currency", "DA"},
                                {"validUntil", isoAgo(-20 * kDay).substr(0, 10)},
                                {"lines", Json::array()}}));
  // Without an "opportunityId" this quote counts for no deal, and without "lines" it relies on the
  // readers taking a missing list as empty.
  crm.quotes.push_back(withOrg({{"id", "q-3"},
                                {"number", "DV-2026-118"},
                                {"status", "accepted"},
                                {"customerId", "cust-cosider"},
                                {"accountName", "Cosider Construction"},
                                {"totalAmount", 3'100'000},
                                {"currency", "DA"},
                                {"decidedAt", isoAgo(12 * kDay)}}));
  // Has to come after both lists are filled. It leaves deal-1 and deal-2 with one quote each and
  // the others at 0; from then on the count is stored and moved by onDeals, not recounted.
  for (Json& deal : crm.deals)
    for (const Json& q : crm.quotes)
      if (text(q, "opportunityId") == text(deal, "id")) deal["quoteCount"] = deal["quoteCount"].get<int>() + 1;
}

// A follow-up is any activity with a due date, whatever its kind, and it stays open until "doneAt"
// holds a value; a null "doneAt" still means open.
bool isOpenFollowUp(const Json& a) { return !text(a, "dueAt").empty() && text(a, "doneAt").empty(); }

// A lead with its counters from the activities.
Json leadShown(const Crm& crm, const Json& lead) {
  // Works on a copy, so the figures do not get into the stored lead. The latest activity and the
  // earliest open due date are kept, and both members are left out when there are none. Seeded
  // lead-2 shows 2 activities, the call's time as the last one, yesterday as the follow-up, and 1
  // deal.
  Json row = lead;
  int count = 0;
  std::string last;
  std::string due;
  for (const Json& a : crm.activities) {
    if (text(a, "leadId") != text(lead, "id")) continue;
    ++count;
    last = std::max(last, text(a, "occurredAt"));
    if (isOpenFollowUp(a) && (due.empty() || text(a, "dueAt") < due)) due = text(a, "dueAt");
  }
  int deals = 0;
  for (const Json& d : crm.deals) deals += text(d, "leadId") == text(lead, "id");
  row["activityCount"] = count;
  row["dealCount"] = deals;
  if (!last.empty()) row["lastActivityAt"] = last;
  if (!due.empty()) row["openFollowUpAt"] = due;
  return row;
}

// A customer of the plan with its CRM members and call figures.
Json clientShown(const Crm& crm, const Json& customer) {
  // The overlay goes on before the figures, so a "callCount" or "lastCallAt" that a client once
  // sent in a PATCH is replaced by the computed one where there is one.
  Json row = customer;
  const std::string id = text(customer, "id");
  if (const auto extra = crm.clientExtras.find(id); extra != crm.clientExtras.end()) row.update(extra->second);
  int calls = 0;
  std::string last;
  std::string lastKind;
  std::string due;
  for (const Json& a : crm.activities) {
    if (text(a, "customerId") != id) continue;
    // Looked at before system entries are skipped, so that a due date counts even on an activity
    // that is no contact with the client.
    if (isOpenFollowUp(a) && (due.empty() || text(a, "dueAt") < due)) due = text(a, "dueAt");
    // Only real contacts count. In the seeded log, cust-hamdi has a message 25 days ago and a
    // stage change 20 days ago: that makes one call, with the message as the last contact.
    if (text(a, "origin") == "system" || text(a, "kind") == "stage_change") continue;
    ++calls;
    if (text(a, "occurredAt") > last) last = text(a, "occurredAt"), lastKind = text(a, "kind");
  }
  row["callCount"] = calls;
  if (!last.empty()) row["lastCallAt"] = last, row["lastKind"] = lastKind;
  if (!due.empty()) row["nextFollowUpAt"] = due;
  return row;
}

// Built anew at each call, the plan's customers first and those made from leads after them. The
// rows are copies, so writing to them is lost; lasting changes go to clientExtras.
Json clients(const Crm& crm) {
  Json list = Json::array();
  for (const Json& customer : concreteScopeRows("customers")) list.push_back(clientShown(crm, customer));
  for (const Json& customer : crm.converted) list.push_back(clientShown(crm, customer));
  return list;
}

// An activity as the server shows it: with its client's name, or its lead's contact.
Json withNames(const Crm& crm, Json activity) {
  // Names are only filled in where the activity has none, so the "M. Belkacem" noted on the seeded
  // call stays. An empty "customerId", which lead activities carry, counts as no customer.
  const std::string customer = text(activity, "customerId");
  if (!customer.empty() && text(activity, "customerName").empty())
    for (const Json& c : clients(crm))
      if (text(c, "id") == customer) activity["customerName"] = text(c, "name");
  const std::string lead = text(activity, "leadId");
  if (!lead.empty() && text(activity, "contactName").empty())
    for (const Json& l : crm.leads)
      if (text(l, "id") == lead) activity["contactName"] = text(l, "name");
  return activity;
}

Json namedActivities(const Crm& crm) {
  Json rows = Json::array();
  for (const Json& a : crm.activities) rows.push_back(withNames(crm, a));
  return rows;
}

// The query must already be lower case, since only the row's side is lowered here. An empty query
// accepts every row, so a list without a search shows everything.
bool matches(const Json& row, const std::string& query, std::initializer_list<const char*> keys) {
  if (query.empty()) return true;
  for (const char* key : keys)
    if (lower(text(row, key)).find(query) != std::string::npos) return true;
  return false;
}

std::string digitsOf(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

// The query's digits, when it has any, within the digits of the client's phone.
bool phoneHas(const Json& client, const std::string& query) {
  // Comparing digits alone makes spacing and signs irrelevant: "550-12" becomes 55012 and is found
  // in "+213 550 12 34 56", read as 213550123456. A query without digits must give false, because
  // an empty string is found in any text.
  const std::string digits = digitsOf(query);
  return !digits.empty() && digitsOf(text(client, "phone")).find(digits) != std::string::npos;
}

// The pointer leads into the given list, which is how the handlers edit rows in place. Adding to
// that same list may move its rows, so the pointer must not be used after that.
Json* byId(Json& list, const std::string& id) { return findById(list, id); }

// The body's members over the row, the version moved on; a 409 when "expectedVersion"
// is not the row's.
std::optional<LoopbackReply> patched(Json& row, Json body) {
  // The check comes before anything is written, so a refused change leaves the row as it was. For
  // a row at version 3, expecting 3 stores the body and makes it 4, while expecting 2 gives the
  // 409. A body without "expectedVersion" is applied unchecked.
  if (body.contains("expectedVersion") && body["expectedVersion"] != row.value("version", 1))
    return refused(409, "version_conflict");
  // Part of the request and not of the row; left in, it would be stored and shown in later
  // answers.
  body.erase("expectedVersion");
  row.update(body);
  row["version"] = row.value("version", 1) + 1;
  return std::nullopt;
}

// The first answer again for a repeated idempotency key.
std::optional<LoopbackReply> replayed(const Crm& crm, const RecordedRequest& request) {
  // Without the header, or with a key not yet seen, the caller gets nothing back and goes on to
  // create the row. It must be asked before anything is created, or a repeated request would add a
  // second row.
  const auto key = request.header("Idempotency-Key");
  if (!key) return std::nullopt;
  const auto found = crm.answered.find(*key);
  if (found == crm.answered.end()) return std::nullopt;
  return ok(found->second, 201);
}

// Only successful creations come through here, so a request refused with a 400 can be corrected
// and sent again under the same key. The stored answer is the one of that moment and does not
// follow later edits.
LoopbackReply remembered(Crm& crm, const RecordedRequest& request, Json answer) {
  if (const auto key = request.header("Idempotency-Key")) crm.answered[*key] = answer;
  return ok(answer, 201);
}

// The routes pass on every method, so the method is sorted out here. The collection is handled
// first, then the lead is looked up once for all that concerns a single one.
LoopbackReply onLeads(Crm& crm, const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/crm/leads");
  if (parts.empty() && request.method == "GET") {
    const std::string q = lower(request.queryValue("q").value_or(""));
    const std::string status = request.queryValue("status").value_or("");
    Json list = Json::array();
    for (const Json& lead : crm.leads)
      if ((status.empty() || text(lead, "status") == status) &&
          (matches(lead, q, {"name", "companyName", "contactName", "industry"}) || phoneHas(lead, q)))
        list.push_back(leadShown(crm, lead));
    return ok(Json{{"leads", list}});
  }
  if (parts.empty() && request.method == "POST") {
    if (auto again = replayed(crm, request)) return *again;
    Json body = bodyOf(request);
    if (text(body, "name").empty()) return refused(400, "name_required");
    Json lead = withOrg(body);
    // Set after the body has been taken over, so an id sent by the client cannot displace the
    // generated one.
    lead["id"] = newId(crm, "lead-");
    if (!lead.contains("status")) lead["status"] = "new";
    if (!lead.contains("source")) lead["source"] = "other";
    lead["createdAt"] = isoAgo(0);
    crm.leads.push_back(lead);
    return remembered(crm, request, Json{{"lead", leadShown(crm, lead)}});
  }
  Json* lead = parts.empty() ? nullptr : byId(crm.leads, parts[0]);
  if (!lead) return refused(404, "lead_not_found");
  if (parts.size() == 1 && request.method == "GET") {
    Json log = Json::array();
    for (const Json& a : newestFirst(crm.activities))
      if (text(a, "leadId") == parts[0]) log.push_back(a);
    Json deals = Json::array();
    for (const Json& d : crm.deals)
      if (text(d, "leadId") == parts[0]) deals.push_back(d);
    Json contacts = Json::array();
    for (const Json& c : crm.contacts)
      if (text(c, "leadId") == parts[0]) contacts.push_back(c);
    return ok(Json{{"lead", leadShown(crm, *lead)}, {"activities", log}, {"deals", deals}, {"contacts", contacts}});
  }
  if (parts.size() == 1 && request.method == "PATCH") {
    if (auto conflict = patched(*lead, bodyOf(request))) return *conflict;
    return ok(Json{{"lead", leadShown(crm, *lead)}});
  }
  if (parts.size() == 2 && parts[1] == "convert" && request.method == "POST") {
    // Derived from the lead's id, so lead-2 becomes "cust-lead-2", which cannot meet an id made by
    // the counter.
    const std::string customerId = "cust-" + text(*lead, "id");
    (*lead)["status"] = "won";
    (*lead)["customerId"] = customerId;
    (*lead)["version"] = lead->value("version", 1) + 1;
    // The company gives the customer its name, and the person's name stands in when the lead has
    // none. Appended to `converted`, the customer then appears in clients() beside the plan's own.
    Json customer{{"id", customerId},
                  {"name", text(*lead, "companyName").empty() ? text(*lead, "name") : text(*lead, "companyName")},
                  {"phone", text(*lead, "phone")}};
    crm.clientExtras[customerId] = {{"contactName", text(*lead, "contactName")}};
    crm.converted.push_back(withOrg(customer));
    return ok(Json{{"lead", leadShown(crm, *lead)}, {"customer", customer}});
  }
  return refused(404, "not_in_demo");
}

LoopbackReply onClients(Crm& crm, const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/crm/clients");
  // A computed copy that lives for this request only. `client` below points into it, which is why
  // a PATCH writes to clientExtras and not through that pointer.
  Json all = clients(crm);
  if (parts.empty()) {
    const std::string q = lower(request.queryValue("search").value_or(""));
    Json list = Json::array();
    for (const Json& c : all)
      if (matches(c, q, {"name", "contactName", "clientCode"}) || phoneHas(c, q)) list.push_back(c);
    // The work queue: never called first, then whoever was called longest ago.
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
      // In the seeded log cust-cosider has no contact and comes first, then cust-hamdi at 25 days,
      // then cust-batimex at 3. The name only decides between equal times or between clients never
      // called.
      const std::string left = text(a, "lastCallAt");
      const std::string right = text(b, "lastCallAt");
      if (left.empty() != right.empty()) return left.empty();
      if (left != right) return left < right;
      return lower(text(a, "name")) < lower(text(b, "name"));
    });
    return ok(Json{{"clients", list}});
  }
  Json* client = byId(all, parts[0]);
  if (!client) return refused(404, "client_not_found");
  if (request.method == "PATCH") {
    Json body = bodyOf(request);
    Json fieldChanges = Json::array();
    // The differences are taken before the overlay changes, while `client` still holds the old
    // values. Ordinary members are listed only when their text differs, custom fields whenever
    // they are sent, each under its own name rather than as one "customFields" entry. A null is
    // journalled as an empty "after".
    for (const auto& [key, value] : body.items()) {
      if (key == "customFields" && value.is_object()) {
        const Json before = client->value("customFields", Json::object());
        for (const auto& [field, answer] : value.items())
          fieldChanges.push_back({{"field", field},
                                  {"before", before.contains(field) ? text(before, field.c_str()) : ""},
                                  {"after", answer.is_null() ? "" : text(value, field.c_str())}});
      } else if (text(*client, key.c_str()) != (value.is_null() ? "" : text(body, key.c_str()))) {
        fieldChanges.push_back({{"field", key},
                                {"before", text(*client, key.c_str())},
                                {"after", value.is_null() ? "" : text(body, key.c_str())}});
      }
    }
    if (!fieldChanges.empty()) {
      Json& journal = crm.clientChanges[parts[0]];
      // The map makes a null value for a client seen for the first time, which has to become an
      // array before an entry can go in front.
      if (!journal.is_array()) journal = Json::array();
      journal.insert(journal.begin(), Json{{"id", newId(crm, "chg-")},
                                           {"action", "customer.update"},
                                           {"at", isoAgo(0)},
                                           {"byName", isAdministrator(request) ? "Demo Administrator" : "Demo Dispatcher"},
                                           {"fields", fieldChanges}});
    }
    Json& extra = crm.clientExtras[parts[0]];
    // Custom fields are merged one by one and a null removes its field: with payment_terms and
    // credit_limit stored, sending only a null credit_limit keeps payment_terms. They must leave
    // the body before the update below, which replaces whole members and would drop the fields
    // that were not sent.
    if (body.contains("customFields") && body["customFields"].is_object()) {
      Json fields = extra.value("customFields", Json::object());
      for (const auto& [key, value] : body["customFields"].items())
        if (value.is_null())
          fields.erase(key);
        else
          fields[key] = value;
      extra["customFields"] = fields;
      body.erase("customFields");
    }
    extra.update(body);
    // `client` was computed before the change, so the overlay is laid on again to answer with the
    // new values.
    Json updated = *client;
    updated.update(extra);
    return ok(Json{{"client", updated}});
  }
  Json log = Json::array();
  for (const Json& a : newestFirst(crm.activities))
    if (text(a, "customerId") == parts[0]) log.push_back(a);
  // Reading through the map may itself leave a null entry for a client without changes, hence the
  // test for an array.
  Json changes = crm.clientChanges[parts[0]].is_array() ? crm.clientChanges[parts[0]] : Json::array();
  // A fixed oldest entry, made for the answer and not stored, so that each client shows some
  // history. It goes last because the journal runs from latest to oldest.
  changes.push_back(
      {{"id", "chg-1"},
        {"action", "customer.update"},
        {"at", isoAgo(15 * kDay)},
        {"byName", "Demo Administrator"},
        {"fields", Json::array({{{"field", "phone"}, {"before", ""}, {"after", text(*client, "phone")}}})}});
  return ok(Json{{"client", *client}, {"activities", log}, {"changes", changes}});
}

LoopbackReply onActivities(Crm& crm, const RecordedRequest& request) {
  if (request.method == "POST") {
    if (auto again = replayed(crm, request)) return *again;
    Json body = bodyOf(request);
    // Dropped so that it is not stored with the activity or shown in it.
    body.erase("saveContactPhone");
    Json activity = withOrg(body);
    activity["id"] = newId(crm, "act-");
    activity["loggedByName"] = isAdministrator(request) ? "Demo Administrator" : "Demo Dispatcher";
    if (!activity.contains("customerId")) activity["customerId"] = "";
    // Read from the text on this side, so a "mentions" list sent by the client is replaced.
    // Activities without a text get an empty list.
    activity["mentions"] = mentionsIn(activity.value("body", ""));
    activity = withNames(crm, activity);
    crm.activities.push_back(activity);
    return remembered(crm, request, Json{{"activity", activity}});
  }
  const std::string kind = request.queryValue("kind").value_or("");
  const bool open = request.queryValue("open") == "true";
  const bool named = request.queryValue("named") == "me";
  const std::string me = isAdministrator(request) ? "u-admin" : "u-demo";
  Json list = Json::array();
  // Names are added before filtering and the rows sorted before the cut, so what the limit keeps
  // is the most recent part.
  for (const Json& a : newestFirst(namedActivities(crm))) {
    if (!kind.empty() && text(a, "kind") != kind) continue;
    if (open && !isOpenFollowUp(a)) continue;
    // Searches the list's JSON form for the id with its quotes, so that an id which is merely the
    // beginning of a longer one does not match.
    if (named && a.value("mentions", Json::array()).dump().find("\"" + me + "\"") == std::string::npos) continue;
    list.push_back(a);
  }
  // Counted after the filters and before the cut: 250 matches under the default limit answer with
  // 200 rows and a total of 250, which tells the caller there are more.
  const std::size_t total = list.size();
  const std::size_t limit = std::stoul(request.queryValue("limit").value_or("200"));
  if (list.size() > limit) list.erase(list.begin() + static_cast<long>(limit), list.end());
  return ok(Json{{"activities", list}, {"total", total}});
}

LoopbackReply onContacts(Crm& crm, const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/crm/contacts");
  if (parts.empty() && request.method == "GET") {
    const std::string customer = request.queryValue("customerId").value_or("");
    const std::string lead = request.queryValue("leadId").value_or("");
    Json list = Json::array();
    // The two filters narrow each other when both are given, and an absent one lets everything
    // through.
    for (const Json& c : crm.contacts)
      if ((customer.empty() || text(c, "customerId") == customer) && (lead.empty() || text(c, "leadId") == lead))
        list.push_back(c);
    return ok(Json{{"contacts", list}});
  }
  if (parts.empty() && request.method == "POST") {
    Json contact = bodyOf(request);
    contact["id"] = newId(crm, "ct-");
    crm.contacts.push_back(contact);
    return ok(Json{{"contact", contact}}, 201);
  }
  Json* contact = parts.empty() ? nullptr : byId(crm.contacts, parts[0]);
  if (!contact) return refused(404, "contact_not_found");
  // Contacts are stored without a version, so there is no conflict check here and the last write
  // wins.
  contact->update(bodyOf(request));
  return ok(Json{{"contact", *contact}});
}

// The plant's stock against one deal line: a line without a mix is not checked; the
// cement (0.35 t a cubic metre, 8 t in the silo) and the gravel (1.1 t a cubic metre,
// 44 t in the yard) fall short for the larger pours.
Json stockCheck(const Json& line) {
  // A pour of 30 m³ needs 10.5 t of cement, which is short, and 33 t of gravel, which is not; at
  // 50 m³ both are short, with 17.5 t and 55 t. A line with a mix but no volume counts as 0 and is
  // "ok".
  if (text(line, "mixId").empty()) return Json{{"status", "unknown"}};
  const double volume = line.value("volumeM3", 0.0);
  Json shortages = Json::array();
  if (volume * 0.35 > 8)
    shortages.push_back({{"label", "Ciment CEM II 42.5"}, {"needed", volume * 0.35}, {"available", 8}, {"unit", "t"}});
  if (volume * 1.1 > 44)
    shortages.push_back({{"label", "Gravier 8/15"}, {"needed", volume * 1.1}, {"available", 44}, {"unit", "t"}});
  if (shortages.empty()) return Json{{"status", "ok"}};
  return Json{{"status", "short"}, {"shortages", shortages}};
}

// Gathers in one answer what the deal's sheet shows. "customer" and "lead" are left out when the
// deal has none, whereas the lists are always there, if empty.
Json dealRecord(const Crm& crm, const Json& deal) {
  Json record{{"opportunity", deal}};
  for (const Json& c : clients(crm))
    if (text(c, "id") == text(deal, "customerId")) record["customer"] = c;
  for (const Json& l : crm.leads)
    if (text(l, "id") == text(deal, "leadId")) record["lead"] = leadShown(crm, l);
  Json log = Json::array();
  // The test for an empty customer matters: activities of leads carry an empty "customerId", so a
  // deal without a customer would otherwise match every one of them.
  for (const Json& a : newestFirst(crm.activities))
    if (text(a, "customerId") == text(deal, "customerId") && !text(deal, "customerId").empty()) log.push_back(a);
  Json quotes = Json::array();
  for (const Json& q : crm.quotes)
    if (text(q, "opportunityId") == text(deal, "id")) quotes.push_back(q);
  Json contacts = Json::array();
  // The same guard on both ids, since a contact of a lead has no "customerId" and would equal a
  // deal that has none either.
  for (const Json& c : crm.contacts)
    if ((!text(deal, "customerId").empty() && text(c, "customerId") == text(deal, "customerId")) ||
        (!text(deal, "leadId").empty() && text(c, "leadId") == text(deal, "leadId")))
      contacts.push_back(c);
  double volume = 0;
  double total = 0;
  Json lines = Json::array();
  // Each line is a copy, so the stock result is made for this answer and replaces whatever the
  // stored line says. The totals come from the lines and not from the expected amount; for deal-2
  // that is 80 × 10,625 = 850,000.
  for (Json line : deal.value("lines", Json::array())) {
    volume += line.value("volumeM3", 0.0);
    total += line.value("volumeM3", 0.0) * line.value("unitPrice", 0.0);
    line["stock"] = stockCheck(line);
    lines.push_back(line);
  }
  record["activities"] = log;
  record["quotations"] = quotes;
  record["contacts"] = contacts;
  record["lines"] = lines;
  record["linesVolume"] = volume;
  record["linesTotal"] = total;
  return record;
}

// The members set here win over the body, so every new quote starts as a draft in "DA" whatever
// was sent.
Json newQuote(Crm& crm, Json body) {
  Json quote = withOrg(std::move(body));
  quote["id"] = newId(crm, "q-");
  // The counter has already moved on for the id, so right after the seed the quote "q-104" bears
  // the number DV-2027-105. As all kinds of rows share the counter, quote numbers rise but leave
  // gaps.
  quote["number"] = "DV-2027-" + std::to_string(crm.next);
  quote["status"] = "draft";
  quote["currency"] = "DA";
  quote["createdAt"] = isoAgo(0);
  if (!quote.contains("lines")) quote["lines"] = Json::array();
  crm.quotes.push_back(quote);
  return quote;
}

// A deal names its client or its lead, as the server joins them in.
void named(const Crm& crm, Json& deal) {
  // The names are stored in the deal, so this has to run again whenever its customer or lead may
  // have changed, as it does after a creation and a PATCH.
  for (const Json& c : clients(crm))
    if (!text(deal, "customerId").empty() && text(c, "id") == text(deal, "customerId"))
      deal["customerName"] = text(c, "name");
  for (const Json& l : crm.leads)
    if (!text(deal, "leadId").empty() && text(l, "id") == text(deal, "leadId")) deal["leadName"] = text(l, "name");
}

// A quote that goes out moves its deal on from "prospect" to "quote_sent".
void quoteWentOut(Crm& crm, const Json& quote) {
  Json* deal = byId(crm.deals, text(quote, "opportunityId"));
  // A deal that is further on, or already won or lost, is left alone, so a late quote does not
  // pull it back. Moving it also raises its version, so a change still based on the older version
  // is refused by patched.
  if (!deal || text(*deal, "stage") != "prospect") return;
  (*deal)["stage"] = "quote_sent";
  (*deal)["stageChangedAt"] = isoAgo(0);
  (*deal)["version"] = deal->value("version", 1) + 1;
}

LoopbackReply onDeals(Crm& crm, const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/crm/opportunities");
  if (parts.empty() && request.method == "GET") return ok(Json{{"opportunities", crm.deals}});
  if (parts.empty() && request.method == "POST") {
    Json deal = withOrg(bodyOf(request));
    deal["id"] = newId(crm, "deal-");
    if (!deal.contains("stage")) deal["stage"] = "prospect";
    deal["stageChangedAt"] = isoAgo(0);
    deal["createdAt"] = isoAgo(0);
    deal["quoteCount"] = 0;
    named(crm, deal);
    crm.deals.push_back(deal);
    return ok(Json{{"opportunity", deal}}, 201);
  }
  Json* deal = parts.empty() ? nullptr : byId(crm.deals, parts[0]);
  if (!deal) return refused(404, "opportunity_not_found");
  if (parts.size() == 1 && request.method == "GET") return ok(dealRecord(crm, *deal));
  if (parts.size() == 1 && request.method == "PATCH") {
    if (auto conflict = patched(*deal, bodyOf(request))) return *conflict;
    named(crm, *deal);
    return ok(Json{{"opportunity", *deal}});
  }
  if (parts.size() == 2 && parts[1] == "stage" && request.method == "POST") {
    Json body = bodyOf(request);
    const std::string stage = text(body, "stage");
    // The body carries the new stage, which patched stores along with any other member sent. On a
    // conflict it returns before the dates are stamped and before anything is logged.
    if (auto conflict = patched(*deal, body)) return *conflict;
    (*deal)["stageChangedAt"] = isoAgo(0);
    if (stage == "won") (*deal)["wonAt"] = isoAgo(0);
    if (stage == "lost") (*deal)["lostAt"] = isoAgo(0);
    // The stage change goes into the client's log as a system entry: it shows in the history but
    // does not count as a call or move the client down the work queue.
    crm.activities.push_back(withOrg({{"id", newId(crm, "act-")},
                                      {"customerId", text(*deal, "customerId")},
                                      {"kind", "stage_change"},
                                      {"origin", "system"},
                                      {"summary", "crmStage_" + stage},
                                      {"occurredAt", isoAgo(0)}}));
    return ok(Json{{"opportunity", *deal}});
  }
  if (parts.size() == 2 && parts[1] == "quote" && request.method == "POST") {
    // The quote is drawn from the deal's lines.
    Json lines = Json::array();
    // The volume becomes the quantity, and the mix is passed on only when the line has one, so no
    // empty "mixId" gets into the quote.
    for (const Json& line : deal->value("lines", Json::array())) {
      Json drawn{{"description", text(line, "label")},
                 {"quantity", line.value("volumeM3", 0.0)},
                 {"unit", text(line, "unit")},
                 {"unitPrice", line.value("unitPrice", 0.0)}};
      if (!text(line, "mixId").empty()) drawn["mixId"] = text(line, "mixId");
      lines.push_back(drawn);
    }
    // The total is the deal's expected amount, not the sum of the lines. Drawing the quote leaves
    // the deal's stage as it is; that moves only when the quote is marked as sent.
    Json quote = newQuote(crm, Json{{"opportunityId", text(*deal, "id")},
                                    {"customerId", text(*deal, "customerId")},
                                    {"accountName", text(*deal, "customerName")},
                                    {"totalAmount", deal->value("expectedAmount", 0.0)},
                                    {"lines", lines}});
    (*deal)["quoteCount"] = deal->value("quoteCount", 0) + 1;
    return ok(Json{{"quotation", quote}}, 201);
  }
  return refused(404, "not_in_demo");
}

LoopbackReply onQuotes(Crm& crm, const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/crm/quotations");
  if (parts.empty() && request.method == "GET") {
    const std::string status = request.queryValue("status").value_or("");
    Json list = Json::array();
    // A copy on purpose: the list replaces the lines by their count, and the stored quote must
    // keep them.
    for (Json q : crm.quotes) {
      if (!status.empty() && text(q, "status") != status) continue;
      q["lineCount"] = q.value("lines", Json::array()).size();
      q.erase("lines");
      list.push_back(q);
    }
    return ok(Json{{"quotations", list}});
  }
  if (parts.empty() && request.method == "POST") return ok(Json{{"quotation", newQuote(crm, bodyOf(request))}}, 201);
  Json* quote = parts.empty() ? nullptr : byId(crm.quotes, parts[0]);
  if (!quote) return refused(404, "quotation_not_found");
  if (request.method == "PATCH") {
    Json body = bodyOf(request);
    const std::string status = body.value("status", "");
    // The dates are put into the body and not into the quote, so they are stored together with the
    // status or, on a conflict, not at all.
    if (status == "sent") body["sentAt"] = isoAgo(0);
    if (status == "accepted" || status == "rejected" || status == "expired") body["decidedAt"] = isoAgo(0);
    if (auto conflict = patched(*quote, body)) return *conflict;
    // Comes after the version check, so a refused change does not move the deal on.
    if (status == "sent") quoteWentOut(crm, *quote);
  }
  // The lines travel beside the quotation here, not inside it, so they are taken out of a copy. A
  // PATCH answers in the same form as a read.
  Json row = *quote;
  Json lines = row.value("lines", Json::array());
  row.erase("lines");
  return ok(Json{{"quotation", row}, {"lines", lines}});
}

}  // namespace

// Every call starts again from a fresh seed. The customers are looked up at each request, so the
// concrete day may be added before or after this.
void addCrm(testsupport::LoopbackServer& server, const std::string& api) {
  shared = std::make_shared<Crm>();
  seed(*shared);
  std::shared_ptr<Crm> crm = shared;
  // This helper borrows `server` and `api` and is used only inside this function. The handlers it
  // registers run later, so they take their own copies of `api` and of the pointer to the data.
  const auto route = [&server, &api, crm](const std::string& path,
                                          LoopbackReply (*answer)(Crm&, const RecordedRequest&, const std::string&)) {
    // Two registrations for each path, one for the collection itself and one for everything below
    // it; both lead to the same function, which tells them apart by the number of segments.
    server.on("*", api + path, [crm, answer, api](const RecordedRequest& r) { return answer(*crm, r, api); });
    server.on("*", api + path + "/*", [crm, answer, api](const RecordedRequest& r) { return answer(*crm, r, api); });
  };
  route("/crm/leads", &onLeads);
  route("/crm/clients", &onClients);
  route("/crm/contacts", &onContacts);
  route("/crm/opportunities", &onDeals);
  route("/crm/quotations", &onQuotes);
  server.on("*", api + "/crm/activities", [crm](const RecordedRequest& r) { return onActivities(*crm, r); });
  server.on("GET", api + "/crm/teammates", LoopbackReply::json(200, Json{{"teammates", teammates()}}.dump()));
  // The recordings of calls: the recorded demonstration call has one, which plays a tone.
  server.on("GET", api + "/calls/*", [api](const RecordedRequest& r) {
    if (r.path == api + "/calls/recordings/rec-demo-1/audio") {
      // The JSON reply only serves to carry the bytes; its content type must then be changed, or
      // the client would take the sound for JSON.
      LoopbackReply reply = LoopbackReply::json(200, toneWav());
      reply.contentType = "audio/wav";
      return reply;
    }
    const std::string recordings = "/recordings";
    // Every call gets an answer here, an empty list when it has no recording, so that a client can
    // ask about any of them without an error.
    if (r.path.size() > recordings.size() && r.path.ends_with(recordings)) {
      Json list = Json::array();
      if (r.path == api + "/calls/" + kRecordedCall + recordings)
        list.push_back({{"id", "rec-demo-1"}, {"audioUrl", api + "/calls/recordings/rec-demo-1/audio"}});
      return LoopbackReply::json(200, Json{{"recordings", list}}.dump());
    }
    return LoopbackReply::notMine();  // the calls themselves are the calls backend's
  });
}

// Gives leads with their counters and activities with their names, as the lists of the routes do,
// so synchronised rows and fetched ones agree. An unknown scope gives an empty array, not an
// error.
Json crmScopeRows(const std::string& scope) {
  if (!shared) return Json::array();
  if (scope == "crmLeads") {
    Json rows = Json::array();
    for (const Json& lead : shared->leads) rows.push_back(leadShown(*shared, lead));
    return rows;
  }
  if (scope == "crmActivities") return namedActivities(*shared);
  return Json::array();
}

}  // namespace demo
