#include "demo_calls.h"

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

struct Calls {
  std::map<std::string, Json> byId;
  Json consent = nullptr;
  int nextId = 1;
  testsupport::LoopbackServer* sockets = nullptr;  // every open socket hears the calls' news

  Json& add(Json call) {
    const std::string id = call["id"].get<std::string>();
    return byId[id] = std::move(call);
  }
};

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

// One call's requests under "<base>/<id>[/<action>]".
LoopbackReply onCall(Calls& calls, const RecordedRequest& request, const std::vector<std::string>& pieces) {
  if (pieces.empty() || pieces.size() > 2) return notFound();
  auto found = calls.byId.find(pieces[0]);
  if (found == calls.byId.end()) return notFound();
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
    call["targetUserIds"] = Json::array({invited});
    // The colleague takes the call 3 s later: they join it, or it passes to them.
    const std::string callId = call["id"].get<std::string>();
    const std::string inviter = isAdministrator(request) ? "u-admin" : "u-demo";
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

void addCallRoutes(testsupport::LoopbackServer& server, const std::string& base, std::shared_ptr<Calls> calls) {
  server.on("GET", base + "/ice-servers", LoopbackReply::json(200, R"({"iceServers":[]})"));
  server.on("GET", base + "/history", [calls](const RecordedRequest&) {
    Json list = Json::array();
    for (auto it = calls->byId.rbegin(); it != calls->byId.rend() && list.size() < 10; ++it) list.push_back(it->second);
    return LoopbackReply::json(200, Json{{"calls", list}}.dump());
  });
  server.on("*", base + "/*", [calls, base](const RecordedRequest& request) {
    return onCall(*calls, request, segmentsAfter(request.path, base + "/"));
  });
}

}  // namespace

void addCalls(testsupport::LoopbackServer& server, const std::string& api) {
  server.acceptWebSocket("/ws", {"ruruzidi.v1"});
  auto calls = std::make_shared<Calls>();
  calls->sockets = &server;
  calls->add(callRow("call-0003", "u-demo", "u-karim", "ended", 3 * 3600));
  calls->add(callRow("call-0002", "u-amina", "u-demo", "missed", 26 * 3600));
  calls->add(callRow("call-0001", "u-demo", "u-yacine", "ended", 50 * 3600, "customer"));

  // A placed call rings for 4 s and is then answered: the caller's socket hears
  // "call.accepted", so that the call screen goes on to connecting.
  testsupport::LoopbackServer* sockets = &server;
  server.on("POST", api + "/calls", [calls, sockets](const RecordedRequest& request) {
    const Json body = bodyOf(request);
    char id[32];
    std::snprintf(id, sizeof id, "call-1%03d", calls->nextId++);
    const std::string caller = isAdministrator(request) ? "u-admin" : "u-demo";
    Json& call = calls->add(callRow(id, caller, body.value("calleeId", ""), "ringing", 0));
    const std::string callId = id;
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
  addCallRoutes(server, api + "/calls", calls);
  addCallRoutes(server, api + "/client/calls", calls);
}

}  // namespace demo
