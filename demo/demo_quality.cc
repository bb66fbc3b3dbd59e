/*
 * Answers the quality routes from one in-memory Quality object, which seed() fills before the
 * routes are registered. The three creates follow one path: look up the request's idempotency key,
 * check the fields, build the record with the next number, then store the reply under the key.
 * Staff and the customer draw complaint numbers from one counter. Nothing runs in the background:
 * a complaint the customer files gets its answer when it is next read, once it is a minute old.
 */
#include "demo_quality.h"

#include <map>
#include <memory>
#include <set>

#include "demo_common.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

constexpr long kDay = 24 * 3600;

struct Quality {
  Json nonConformities = Json::array();
  std::map<std::string, Json> actions;  // by non-conformity id
  std::map<std::string, Json> history;
  Json complaints = Json::array();    // the customer's
  std::map<std::string, Json> byKey;  // reply of each create, by idempotency key
  // Seeded complaints are not in it, so cc-2 stays at "investigating" however often it is read.
  std::set<std::string> filed;        // filed by the customer here and not answered yet
  // Both counters go on from the seeds, six non-conformities and three complaints. A seed added
  // without raising its counter would share its number with the next create.
  int nextNc = 7;
  int nextComplaint = 4;
};

std::string year() { return localToday().substr(0, 4); }

// Pads to three digits: 7 becomes 007 after the prefix and the year, and 1000 keeps its four
// digits. The year is read at each call, while the count runs on across years.
std::string numbered(const char* prefix, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s-%s-%03d", prefix, year().c_str(), n);
  return text;
}

void seed(Quality& q) {
  // Only title and note may be null; they are tested before use, since building a Json string from
  // a null pointer is undefined.
  struct Seed {
    const char* title;
    const char* source;
    const char* severity;
    const char* status;
    const char* description;
    const char* note;
    long detectedDaysAgo;
  };
  const Seed seeds[] = {
      {nullptr, "load", "major", "action_plan",
       "Affaissement de 22 cm mesuré à l'arrivée pour un C25/30 commandé en S3.\nToupie renvoyée à la centrale.",
       "BL-2041", 2},
      {"Résistances des cubes sous la cible", "internal_audit", "critical", "root_cause",
       "Trois cubes à 28 jours du C30/37 sous 30 MPa.", nullptr, 6},
      {nullptr, "complaint", "minor", "containment",
       "Le client signale des nids de cailloux en rive de dalle à Chéraga.", "BL-1987", 9},
      {nullptr, "supplier", "major", "verification", "Livraison de ciment à plus de 80 °C.", nullptr, 14},
      {nullptr, "process", "minor", "closed",
       "La pompe de dosage d'adjuvant a dérivé de 6 % pendant le poste du matin.", nullptr, 30},
      {nullptr, "incident", "minor", "cancelled", "Signalée deux fois par erreur.", nullptr, 31},
  };
  // The row's position, counted from 1, gives the id, the number and the special cases below, such
  // as 5 for the closed one. Moving or inserting a row in the table shifts those cases to another
  // record.
  int n = 0;
  for (const Seed& s : seeds) {
    ++n;
    const std::string id = "nc-" + std::to_string(n);
    Json nc = {{"id", id},
               {"number", numbered("NC", n)},
               {"source", s.source},
               {"severity", s.severity},
               {"status", s.status},
               {"description", s.description},
               {"detectedAt", isoAgo(s.detectedDaysAgo * kDay)},
               {"createdAt", isoAgo(s.detectedDaysAgo * kDay - 1800)}};
    if (s.title) nc["title"] = s.title;
    if (s.note) nc["deliveryNoteNumber"] = s.note;
    if (std::string(s.status) != "open") nc["containment"] = "Lot bloqué et client prévenu.";
    // A negative age lies ahead: this is the day a week from now, cut to its ten date characters.
    if (n == 1 || n == 2) nc["dueDate"] = isoAgo(-7 * kDay).substr(0, 10);
    if (n == 2) nc["rootCause"] = "Mauvais type de ciment chargé dans le silo 2.";
    if (n == 5) nc["closedAt"] = isoAgo(20 * kDay);
    if (n == 6) nc["cancelReason"] = "Doublon de " + numbered("NC", 5) + ".";
    q.nonConformities.push_back(nc);
    Json actions = Json::array();
    // Rows 1, 2 and 5 get two actions and row 2 a third below; the corrective one is done only on
    // row 5, which is closed.
    if (n <= 2 || n == 5) {
      actions.push_back({{"id", id + "-a1"},
                         {"kind", "containment"},
                         {"description", "Bloquer les toupies restantes de la formule"},
                         {"status", "done"}});
      actions.push_back({{"id", id + "-a2"},
                         {"kind", "corrective"},
                         {"description", "Réétalonner le compteur d'eau de la ligne 1"},
                         {"status", n == 5 ? "done" : "open"},
                         {"dueDate", isoAgo(-5 * kDay).substr(0, 10)}});
    }
    if (n == 2)
      actions.push_back({{"id", id + "-a3"},
                         {"kind", "preventive"},
                         {"description", "Étiqueter les entrées de silo par type de ciment"},
                         {"status", "open"}});
    // Stored even when empty, so the detail route answers a list; reading an absent id through the
    // map would create a null.
    q.actions[id] = actions;
    Json history = Json::array();
    // Row 3 keeps an empty history. For the others the second change is dated a day after
    // detection, so a row detected 2 days ago changed 1 day ago.
    if (n != 3) {
      history.push_back({{"toStatus", "open"}, {"changedAt", nc["createdAt"]}});
      if (std::string(s.status) != "open")
        history.push_back({{"toStatus", s.status},
                           {"note", std::string(s.status) == "cancelled" ? "Doublon" : "Revue par le laboratoire"},
                           {"changedAt", isoAgo((s.detectedDaysAgo - 1) * kDay)}});
    }
    q.history[id] = history;
  }
  q.complaints = Json::array(
      {{{"id", "cc-1"},
        {"number", numbered("RC", 1)},
        {"category", "delay"},
        {"status", "responded"},
        {"description", "La deuxième toupie est arrivée avec deux heures de retard et l'équipe de pompage a attendu."},
        {"siteName", "Résidence Les Pins, Chéraga"},
        {"deliveryNoteNumber", "BL-1987"},
        {"response",
         "Nous sommes désolés : une panne sur l'autoroute a retenu le camion. Le temps d'attente vous est crédité."},
        {"respondedAt", isoAgo(3 * kDay)},
        {"receivedAt", isoAgo(5 * kDay)}},
       {{"id", "cc-2"},
        {"number", numbered("RC", 2)},
        {"category", "quality"},
        {"status", "investigating"},
        {"description", "Des fissures sont apparues sur la dalle coulée la semaine dernière."},
        {"siteName", "Bab Ezzouar tower B"},
        {"receivedAt", isoAgo(2 * kDay)}},
       {{"id", "cc-3"},
        {"number", numbered("RC", 3)},
        {"category", "billing"},
        {"status", "closed"},
        {"description", "La facture compte 9 m³ pour une livraison de 8 m³."},
        {"response", "La facture a été corrigée et renvoyée."},
        {"respondedAt", isoAgo(18 * kDay)},
        {"closedAt", isoAgo(16 * kDay)},
        {"receivedAt", isoAgo(20 * kDay)}}});
}

// The reply stored for the request's key, if the create was already made.
const Json* repeated(const Quality& q, const RecordedRequest& request) {
  // The pointer leads into byKey, whose elements stay in place when others are added. Without the
  // header nothing can be recognised, and each sending makes a new record.
  const auto key = request.header("Idempotency-Key");
  if (!key) return nullptr;
  const auto found = q.byKey.find(*key);
  return found == q.byKey.end() ? nullptr : &found->second;
}

// Called last, so refusals are not remembered and a corrected request may use the same key. The
// first answer is 201, a repeat 200 with the same body. That body is a copy from the time of
// creation: it still says "received" after the complaint has been answered.
LoopbackReply remember(Quality& q, const RecordedRequest& request, Json reply) {
  if (const auto key = request.header("Idempotency-Key")) q.byKey[*key] = reply;
  return LoopbackReply::json(201, reply.dump());
}

std::string textOr(const Json& body, const char* key, const std::string& fallback) {
  return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : fallback;
}

LoopbackReply reportNc(Quality& q, const RecordedRequest& request) {
  // Comes before the checks and the counter, so a repeat neither uses up a number nor adds a
  // second record.
  if (const Json* reply = repeated(q, request)) return LoopbackReply::json(200, reply->dump());
  const Json body = bodyOf(request);
  const std::string description = textOr(body, "description", "");
  if (description.empty()) return LoopbackReply::json(422, R"({"error":"description_required"})");
  // Reads the counter without moving it; the number below moves it, so the first new record pairs
  // nc-7 with 007. An id sent by the client replaces nc-7, but the number is still used up.
  const std::string id = textOr(body, "id", "nc-" + std::to_string(q.nextNc));
  Json nc = {{"id", id},
             {"number", numbered("NC", q.nextNc++)},
             {"source", textOr(body, "source", "other")},
             {"severity", textOr(body, "severity", "minor")},
             {"status", "open"},
             {"description", description},
             {"detectedAt", isoAgo(0)},
             {"createdAt", isoAgo(0)}};
  if (body.contains("deliveryNoteNumber")) nc["deliveryNoteNumber"] = body["deliveryNoteNumber"];
  q.nonConformities.insert(q.nonConformities.begin(), nc);
  q.actions[id] = Json::array();
  q.history[id] = Json::array({{{"toStatus", "open"}, {"changedAt", isoAgo(0)}}});
  return remember(q, request, {{"nonConformity", nc}});
}

// Takes its number from the customer's counter but is not added to q.complaints, so the customer's
// list does not show it.
LoopbackReply recordComplaint(Quality& q, const RecordedRequest& request) {
  if (const Json* reply = repeated(q, request)) return LoopbackReply::json(200, reply->dump());
  const Json body = bodyOf(request);
  // Also guards the indexing below: body is const, and operator[] on a const object needs the key
  // to exist.
  if (textOr(body, "customerName", "").empty() || textOr(body, "description", "").empty())
    return LoopbackReply::json(422, R"({"error":"missing_fields"})");
  Json complaint = {{"id", textOr(body, "id", "sc-" + std::to_string(q.nextComplaint))},
                    {"number", numbered("RC", q.nextComplaint++)},
                    {"category", textOr(body, "category", "other")},
                    {"status", "received"},
                    {"channel", textOr(body, "channel", "phone")},
                    {"customerName", body["customerName"]},
                    {"description", body["description"]},
                    {"receivedAt", isoAgo(0)}};
  return remember(q, request, {{"complaint", complaint}});
}

LoopbackReply fileComplaint(Quality& q, const RecordedRequest& request) {
  if (const Json* reply = repeated(q, request)) return LoopbackReply::json(200, reply->dump());
  const Json body = bodyOf(request);
  if (textOr(body, "description", "").empty()) return LoopbackReply::json(422, R"({"error":"description_required"})");
  // Entries in braces are evaluated left to right, so the id reads the counter before the number
  // raises it: cc-4 goes with 004.
  Json complaint = {{"id", textOr(body, "id", "cc-" + std::to_string(q.nextComplaint))},
                    {"number", numbered("RC", q.nextComplaint++)},
                    {"category", textOr(body, "category", "other")},
                    {"status", "received"},
                    {"description", body["description"]},
                    {"receivedAt", isoAgo(0)}};
  if (body.contains("deliveryNoteNumber")) complaint["deliveryNoteNumber"] = body["deliveryNoteNumber"];
  q.complaints.insert(q.complaints.begin(), complaint);
  q.filed.insert(complaint.value("id", ""));
  return remember(q, request, {{"complaint", complaint}});
}

// The quality team answers a complaint the customer filed here a minute after it came.
void answerWhenDue(Quality& q, Json& complaint) {
  const std::string id = complaint.value("id", "");
  // Times in one ISO format sort as text in time order. Received at 12:00:00 and read at 12:00:30,
  // the complaint is later than the limit of 11:59:30 and is left alone; at 12:01:00 the two are
  // equal and it is answered.
  if (!q.filed.count(id) || complaint.value("receivedAt", "") > isoAgo(60)) return;
  // Leaves the set so that the answer is written once; otherwise respondedAt would move forward
  // with each read.
  q.filed.erase(id);
  complaint["status"] = "responded";
  complaint["response"] = "Merci pour votre signalement : notre laboratoire passe sur le chantier demain matin.";
  complaint["respondedAt"] = isoAgo(0);
}

}  // namespace

void addQuality(testsupport::LoopbackServer& server, const std::string& api) {
  auto q = std::make_shared<Quality>();
  seed(*q);
  server.on("GET", api + "/quality/non-conformities", [q](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"nonConformities", q->nonConformities}}.dump());
  });
  server.on("POST", api + "/quality/non-conformities", [q](const RecordedRequest& r) { return reportNc(*q, r); });
  server.on("GET", api + "/quality/non-conformities/*", [q, api](const RecordedRequest& request) {
    const auto parts = segmentsAfter(request.path, api + "/quality/non-conformities/");
    Json* nc = parts.size() == 1 ? findById(q->nonConformities, parts[0]) : nullptr;
    if (!nc) return LoopbackReply::json(404, R"({"error":"not_found"})");
    return LoopbackReply::json(
        200, Json{{"nonConformity", *nc}, {"actions", q->actions[parts[0]]}, {"history", q->history[parts[0]]}}.dump());
  });
  server.on("POST", api + "/quality/complaints", [q](const RecordedRequest& r) { return recordComplaint(*q, r); });
  server.on("GET", api + "/client/complaints", [q](const RecordedRequest&) {
    // Runs before the list is written out and changes the stored rows, so the answer is in this
    // reply and stays for later ones.
    for (Json& complaint : q->complaints) answerWhenDue(*q, complaint);
    return LoopbackReply::json(200, Json{{"complaints", q->complaints}}.dump());
  });
  server.on("POST", api + "/client/complaints", [q](const RecordedRequest& r) { return fileComplaint(*q, r); });
  server.on("GET", api + "/client/complaints/*", [q, api](const RecordedRequest& request) {
    const auto parts = segmentsAfter(request.path, api + "/client/complaints/");
    Json* complaint = parts.size() == 1 ? findById(q->complaints, parts[0]) : nullptr;
    if (!complaint) return LoopbackReply::json(404, R"({"error":"not_found"})");
    answerWhenDue(*q, *complaint);
    return LoopbackReply::json(200, Json{{"complaint", *complaint}}.dump());
  });
}

}  // namespace demo
