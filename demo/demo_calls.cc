/*
 * Plays the server side of voice calls from records in memory. addCalls seeds three past calls and
 * registers the routes, whose handlers share one Calls object. A request about one call passes
 * from the wildcard of addCallRoutes to onCall, which changes the record and returns it, or hands
 * a staff request about an agreement to onAgreement. What happens later, such as a placed call
 * being answered, comes from one-shot GLib timers that write to the open sockets, so it needs a
 * running main loop.
 */
#include "demo_calls.h"

#include <glib.h>
#include <glibmm/main.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "demo_common.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// The agreement that the server prepares after a recorded call, as the demonstration
// holds it: asked for the first time, it is "not ready" for a few seconds, then a draft.
struct Agreement {
  // Monotonic time in microseconds; 0 means that nobody has asked yet.
  gint64 firstAskedUs = 0;
  // Null until a draft exists, and the null is what onAgreement tests to answer "not ready".
  Json record = nullptr;
};

// In microseconds, the unit of g_get_monotonic_time, so 6 s is 6,000,000.
constexpr gint64 kPreparingUs = 6 * G_USEC_PER_SEC;

struct Calls {
  // Sorted by id, and the history reads it from the end, so a later call needs an id that sorts
  // higher: "call-1001" comes after "call-0003".
  std::map<std::string, Json> byId;
  std::map<std::string, Agreement> agreements;
  // Null until the customer consents; the GET route then shows an empty object in its place.
  Json consent = nullptr;
  int nextId = 1;
  // Not owned. The timers use this pointer after the request is over, so the server must still
  // exist when they fire.
  testsupport::LoopbackServer* sockets = nullptr;  // every open socket hears the calls' news

  // Stores a call under its own id, replacing one with the same id. The returned reference stays
  // good while other calls are added, because a std::map does not move its elements.
  Json& add(Json call) {
    // Copied out first, since the next statement moves the record away.
    const std::string id = call["id"].get<std::string>();
    return byId[id] = std::move(call);
  }
};

// Builds a record whose times count back from now in seconds. The kind decides the recording
// fields: a "customer" call has consent granted and recording requested, other kinds need no
// consent.
Json callRow(const std::string& id, const std::string& caller, const std::string& callee, const std::string& status,
             long startedAgo, const std::string& kind = "staff") {
  Json call = {{"id", id},
               {"organizationId", "org-demo"},
               {"callerId", caller},
               {"calleeId", callee},
               {"status", status},
               {"kind", kind},
               {"recordingConsent", kind == "customer" ? "granted" : "not_required"},
               {"recordingRequested", kind == "customer"},
               {"startedAt", isoAgo(startedAgo)}};
  // An ended call was answered 5 s after its start and lasted 180 s. Started 10800 s ago, it was
  // answered 10795 s ago and ended 10615 s ago.
  if (status == "ended") {
    call["answeredAt"] = isoAgo(startedAgo - 5);
    call["endedAt"] = isoAgo(startedAgo - 185);
    call["endReason"] = "hangup";
  }
  if (status == "missed") call["endReason"] = "timeout";
  return call;
}

LoopbackReply answer(const Json& call) { return LoopbackReply::json(200, Json{{"call", call}}.dump()); }

LoopbackReply notFound() { return LoopbackReply::json(404, R"({"error":"call_not_found"})"); }

// The text is the same for any call; just the ids and the call date come from the record. A
// negative argument to isoAgo gives a time ahead, so the delivery date is three days from now, cut
// to its first ten characters, the day.
Json draftOf(const std::string& callId, const Json& call) {
  return {{"id", "agr-" + callId},
          {"callId", callId},
          {"status", "draft"},
          {"source", "ai"},
          {"summaryFr", "Le client commande 12 m3 de béton B25 pour le chantier de Bir El Djir, livraison lundi à "
                        "8 h, payable à la livraison."},
          {"summaryAr", "يطلب الزبون 12 م3 من الخرسانة B25 لورشة بئر الجير، التسليم يوم الاثنين على الساعة 8، "
                        "والدفع عند التسليم."},
          {"items", Json::array({{{"type", "quantity"}, {"text", "12 m3 de béton"}, {"value", "12 m3"}},
                                 {{"type", "mix"}, {"text", "Béton B25"}, {"value", "B25"}},
                                 {{"type", "site"}, {"text", "Chantier de Bir El Djir, Oran"}},
                                 {{"type", "delivery_date"}, {"text", "Lundi à 8 h"}, {"value", isoAgo(-3 * 86400).substr(0, 10)}},
                                 {{"type", "payment_terms"}, {"text", "Paiement à la livraison"}}})},
          {"customerId", "cust-001"},
          {"callDate", call.value("startedAt", isoAgo(0))},
          {"createdAt", isoAgo(0)},
          {"emailTo", "achats@batisud.dz"}};
}

LoopbackReply agreementAnswer(const Json& record) {
  return LoopbackReply::json(200, Json{{"agreement", record}}.dump());
}

// "<id>/agreement" and its "confirm" and "skip": a recorded call's agreement, not ready at
// first, then a draft that a confirmation sends and a skip sets aside. Either closes it.
LoopbackReply onAgreement(Calls& calls, const RecordedRequest& request, const std::string& callId,
                          const std::string& action) {
  // at() throws for an unknown id; onCall has already found the call before it comes here.
  const Json& call = calls.byId.at(callId);
  // A staff call gets an agreement too once it was accepted with "record" set, as that turns
  // recordingRequested on.
  if (call.value("kind", "") != "customer" && !call.value("recordingRequested", false))
    return LoopbackReply::json(404, R"({"error":"agreement_not_found"})");
  // Creates the entry on the first request, which is why the check above comes before it.
  Agreement& agreement = calls.agreements[callId];
  const gint64 now = g_get_monotonic_time();
  // A POST starts the clock as well as a GET. Asked at 0 s and 5 s the answer is "not ready";
  // asked at 6 s it is the draft.
  if (agreement.firstAskedUs == 0) agreement.firstAskedUs = now;
  // No timer makes the draft: the first request after the wait does. The null test keeps a
  // confirmed or skipped record from being overwritten by a new draft.
  if (agreement.record.is_null() && now - agreement.firstAskedUs >= kPreparingUs)
    agreement.record = draftOf(callId, call);
  if (request.method == "GET" && action.empty()) {
    if (agreement.record.is_null())
      return LoopbackReply::json(404, R"({"error":"agreement_not_ready","evidenceStatus":"transcribing"})");
    return agreementAnswer(agreement.record);
  }
  // Stands before the record is made by hand, so that an unknown action leaves no agreement
  // behind.
  if (request.method != "POST" || (action != "confirm" && action != "skip")) return notFound();
  // Written by hand before the draft came: the confirmation makes the agreement.
  if (agreement.record.is_null()) {
    agreement.record = draftOf(callId, call);
    agreement.record["source"] = "manual";
  }
  Json& record = agreement.record;
  // A second confirmation, or one after a skip, gets 409 and changes nothing.
  if (record.value("status", "draft") != "draft") return LoopbackReply::json(409, R"({"error":"agreement_closed"})");
  if (action == "skip") {
    record["status"] = "skipped";
    return agreementAnswer(record);
  }
  // The body replaces the draft's content as a whole: a summary left out becomes null, and items
  // left out or not an array become an empty list.
  const Json body = bodyOf(request);
  record["summaryFr"] = body.value("summaryFr", Json(nullptr));
  record["summaryAr"] = body.value("summaryAr", Json(nullptr));
  record["items"] = body.contains("items") && body["items"].is_array() ? body["items"] : Json::array();
  record["status"] = "sent";
  record["confirmedAt"] = isoAgo(0);
  record["sentAt"] = isoAgo(0);
  return agreementAnswer(record);
}

// One call's requests under "<base>/<id>[/<action>]", and its agreement under the staff's.
LoopbackReply onCall(Calls& calls, const RecordedRequest& request, const std::vector<std::string>& pieces,
                     bool staff) {
  if (pieces.empty() || pieces.size() > 3) return notFound();
  auto found = calls.byId.find(pieces[0]);
  if (found == calls.byId.end()) return notFound();
  // For a customer's request "agreement" is no known action, so it ends in 404 further down.
  if (staff && pieces.size() >= 2 && pieces[1] == "agreement")
    return onAgreement(calls, request, pieces[0], pieces.size() == 3 ? pieces[2] : "");
  if (pieces.size() > 2) return notFound();
  Json& call = found->second;
  const std::string action = pieces.size() == 2 ? pieces[1] : "";
  if (request.method == "GET" && action.empty()) return answer(call);
  if (request.method == "GET" && action == "candidates")
    return LoopbackReply::json(200, R"({"candidates":[{"userId":"u-karim","name":"Karim Benali"},)"
                                    R"({"userId":"u-lina","name":"Lina Saadi"}]})");
  if (request.method != "POST") return notFound();
  const Json body = bodyOf(request);
  if (action == "accept") {
    call["status"] = "accepted";
    call["answeredAt"] = isoAgo(0);
    // Can turn the request for recording on, but a missing or false "record" does not turn it off.
    if (body.value("record", false)) call["recordingRequested"] = true;
  } else if (action == "reject") {
    call["status"] = "rejected";
    if (body.contains("quickReply")) call["quickReply"] = body["quickReply"];
  } else if (action == "end") {
    call["status"] = "ended";
    call["endedAt"] = isoAgo(0);
    call["endReason"] = "hangup";
  } else if (action == "invite") {
    const std::string invited = body.value("userId", "");
    const bool transfer = body.value("transfer", false);
    // Holds the latest colleague invited, not a growing list.
    call["targetUserIds"] = Json::array({invited});
    // The colleague takes the call 3 s later: they join it, or it passes to them.
    const std::string callId = call["id"].get<std::string>();
    const std::string inviter = isAdministrator(request) ? "u-admin" : "u-demo";
    // The lambda copies the strings because the request and its body are gone when it runs. It
    // tells the sockets but leaves the call record as it is.
    Glib::signal_timeout().connect_once(
        [sockets = calls.sockets, callId, invited, inviter, transfer] {
          const Json payload = transfer ? Json{{"callId", callId}, {"from", inviter}, {"to", invited}}
                                        : Json{{"callId", callId}, {"joined", invited}};
          const char* type = transfer ? "call.transferred" : "call.invite_accepted";
          sockets->sendWebSocketText(Json{{"type", type}, {"payload", payload}}.dump());
        },
        3000);
  } else if (action == "recording") {
    return LoopbackReply::json(200, R"({"ok":true})");
  } else {
    return notFound();
  }
  return answer(call);
}

void addCallRoutes(testsupport::LoopbackServer& server, const std::string& base, std::shared_ptr<Calls> calls,
                   bool staff) {
  server.on("GET", base + "/ice-servers", LoopbackReply::json(200, R"({"iceServers":[]})"));
  server.on("GET", base + "/history", [calls](const RecordedRequest&) {
    Json list = Json::array();
    // From the highest id down, ten calls at most.
    for (auto it = calls->byId.rbegin(); it != calls->byId.rend() && list.size() < 10; ++it) list.push_back(it->second);
    return LoopbackReply::json(200, Json{{"calls", list}}.dump());
  });
  // Takes any method, as onCall tells them apart. "history" and "ice-servers" are registered
  // before it, since onCall would read them as call ids and answer 404.
  server.on("*", base + "/*", [calls, base, staff](const RecordedRequest& request) {
    return onCall(*calls, request, segmentsAfter(request.path, base + "/"), staff);
  });
}

}  // namespace

void addCalls(testsupport::LoopbackServer& server, const std::string& api) {
  server.acceptWebSocket("/ws", {"ruruzidi.v1"});
  auto calls = std::make_shared<Calls>();
  calls->sockets = &server;
  // The newer a seeded call, the higher its id, so that the history lists the latest first.
  calls->add(callRow("call-0003", "u-demo", "u-karim", "ended", 3 * 3600));
  calls->add(callRow("call-0002", "u-amina", "u-demo", "missed", 26 * 3600));
  calls->add(callRow("call-0001", "u-demo", "u-yacine", "ended", 50 * 3600, "customer"));

  // A placed call rings for 4 s and is then answered: the caller's socket hears
  // "call.accepted", so that the call screen goes on to connecting.
  testsupport::LoopbackServer* sockets = &server;
  server.on("POST", api + "/calls", [calls, sockets](const RecordedRequest& request) {
    const Json body = bodyOf(request);
    char id[32];
    // The first placed call is "call-1001", above the seeded ids.
    std::snprintf(id, sizeof id, "call-1%03d", calls->nextId++);
    const std::string caller = isAdministrator(request) ? "u-admin" : "u-demo";
    Json& call = calls->add(callRow(id, caller, body.value("calleeId", ""), "ringing", 0));
    const std::string callId = id;
    // Finds the call again by id when it fires. A call that was rejected, ended or accepted within
    // the 4 s no longer has the status "ringing", and nothing is announced for it.
    Glib::signal_timeout().connect_once(
        [calls, sockets, callId] {
          auto found = calls->byId.find(callId);
          if (found == calls->byId.end() || found->second["status"] != "ringing") return;
          found->second["status"] = "accepted";
          found->second["answeredAt"] = isoAgo(0);
          const Json payload = {{"callId", callId}, {"calleeId", found->second["calleeId"]}, {"recording", false}};
          sockets->sendWebSocketText(Json{{"type", "call.accepted"}, {"payload", payload}}.dump());
        },
        4000);
    // Sent at once, so the caller first sees the call as "ringing".
    return LoopbackReply::json(201, Json{{"call", call}}.dump());
  });
  server.on("GET", api + "/client/call-consent", [calls](const RecordedRequest&) {
    Json consent = calls->consent.is_null() ? Json::object() : calls->consent;
    return LoopbackReply::json(200, Json{{"required", true}, {"consent", consent}}.dump());
  });
  server.on("POST", api + "/client/call-consent", [calls](const RecordedRequest& request) {
    const Json body = bodyOf(request);
    calls->consent = {{"consentedAt", isoAgo(0)},
                      {"text", "Cet appel est enregistré afin d'assurer la qualité du service."},
                      {"lang", body.value("lang", "fr")}};
    return LoopbackReply::json(200, Json{{"required", true}, {"consent", calls->consent}}.dump());
  });
  // Both bases share one store, so a call placed under the staff's routes is also found under the
  // customer's. The flag opens the agreement to the staff alone.
  addCallRoutes(server, api + "/calls", calls, true);
  addCallRoutes(server, api + "/client/calls", calls, false);
}

}  // namespace demo
