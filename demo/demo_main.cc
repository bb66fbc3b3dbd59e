// A small backend with demonstration data, for trying the application signed in and for
// measuring it there: a password sign-in for any address, one organisation whose member
// may read the fleet (an address starting with "admin" signs in as an administrator who
// may open every module), 30 vehicles of every kind with fresh, stale and missing positions,
// their drivers and a paper summary (demo_fleet.cc), today's concrete plan
// (demo_concrete.cc), and the plant's day, stock, machines and customers
// (demo_production.cc), the user's profile and service switch (demo_more.cc), the user's own
// settings, details and security with the "me" document (demo_profile.cc), a second
// organisation where the account drives the first truck (demo_home.cc), the company and
// construction sites (demo_sites.cc), the fleet alerts with their rules and triggers
// (demo_alerts.cc), the missions (demo_missions.cc), the production statistics
// (demo_stats.cc), the non-conformities and complaints (demo_quality.cc) and customer
// relations (demo_crm.cc), and the customer portal of an address starting with "client"
// (demo_client.cc), the organisation's roles, members and invitations (demo_admin.cc).
// Each feature's answers live in a file of their own. The
// concrete plan's routes come first and leave the ids they do not hold to the plant's.
// (demo_stats.cc), the non-conformities and complaints (demo_quality.cc), customer
// relations (demo_crm.cc) and the chat's directory and conversations (demo_chat.cc).
// Each feature's answers live in a file of their own. The concrete plan's routes come
// first and leave the ids they do not hold to the plant's.
// Everything else is answered 404 and printed, so that a screen asking for something the
// demonstration lacks shows up in the terminal.
//
//   demo_backend [port]     (default 18480; the application is built with
//                            -DTOLBRENN_API_BASE_URL=http://127.0.0.1:<port>)
#include <glib-unix.h>
#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "demo_admin.h"
#include "demo_alerts.h"
#include "demo_attachments.h"
#include "demo_calls.h"
#include "demo_chat.h"
#include "demo_client.h"
#include "demo_common.h"
#include "demo_concrete.h"
#include "demo_crm.h"
#include "demo_devices.h"
#include "demo_documents.h"
#include "demo_fleet.h"
#include "demo_geocode.h"
#include "demo_home.h"
#include "demo_missions.h"
#include "demo_more.h"
#include "demo_paper_imports.h"
#include "demo_papers.h"
#include "demo_production.h"
#include "demo_profile.h"
#include "demo_quality.h"
#include "demo_renewals.h"
#include "demo_reports.h"
#include "demo_sites.h"
#include "demo_stats.h"
#include "demo_supplier_invoices.h"
#include "demo_supplier_quotes.h"
#include "demo_supplier_register.h"
#include "demo_suppliers.h"
#include "demo_supply.h"
#include "demo_tracking.h"
#include "demo_valuation.h"
#include "support/loopback_server.h"

namespace {

using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// The rows of one synchronisation scope, from the feature that holds it; empty for the others.
Json scopeRows(const std::string& name) {
  if (name == "vehicles") return demo::vehicles();
  if (name == "drivers") return demo::drivers();
  if (name == "companySites") return demo::companySiteRows();
  if (name == "missions") return demo::missionRows();
  if (name == "fleetDocuments") return demo::documentRows();
  if (name == "fleetAlerts" || name == "alertRules") return demo::alertScopeRows(name);
  if (name == "crmLeads" || name == "crmActivities") return demo::crmScopeRows(name);
  return demo::concreteScopeRows(name);
}

// A first synchronisation: the vehicles and drivers, the company sites, missions, alerts and
// rules, the concrete day's rows, every other scope asked for empty. Each row carries the
// version the store keeps (1 for a row never changed).
LoopbackReply snapshot(const RecordedRequest& request) {
  Json data = Json::object();
  Json scopes = Json::array();
  const std::string asked = request.queryValue("scope").value_or("");
  std::size_t start = 0;
  while (start <= asked.size()) {
    const std::size_t comma = std::min(asked.find(',', start), asked.size());
    const std::string name = asked.substr(start, comma - start);
    start = comma + 1;
    if (name.empty()) continue;
    Json rows = scopeRows(name);
    for (auto& row : rows)
      if (!row.contains("version")) row["version"] = 1;
    scopes.push_back(name);
    data[name] = std::move(rows);
  }
  return LoopbackReply::json(200, Json{{"cursor", demo::syncCursor()}, {"scopes", scopes}, {"data", data}}.dump());
}

gboolean stop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  const int port = argc > 1 ? std::atoi(argv[1]) : 18480;
  LoopbackServer server(LoopbackServer::Transport::http, port);
  const std::string api = "/api/v1";
  server.on("POST", api + "/auth/refresh", [](const RecordedRequest& request) {
    if (request.body.find("demo-refresh-client") != std::string::npos)
      return LoopbackReply::json(200, demo::kClientTokens);
    const bool administrator = request.body.find("demo-refresh-admin") != std::string::npos;
    return LoopbackReply::json(200, administrator ? demo::kAdministratorTokens : demo::kDispatcherTokens);
  });
  server.on("POST", api + "/auth/logout", LoopbackReply::json(200, "{}"));
  demo::addProfile(server, api);
  demo::addPapers(server, api);
  demo::addPaperImports(server, api);
  demo::addFleet(server, api);
  demo::addMore(server, api);
  demo::addAdmin(server, api);
  server.on("GET", api + "/sync/snapshot", snapshot);
  server.on("GET", api + "/sync/changes", [](const RecordedRequest& request) {
    return LoopbackReply::json(200, demo::changesSince(request.queryValue("since").value_or("0")).dump());
  });
  server.on("POST", api + "/print-jobs/claim", LoopbackReply::json(200, R"({"job":null})"));
  // The device's registration gives the permission snapshot that its writes carry, for a day.
  server.on("POST", api + "/security/devices", [](const RecordedRequest& request) {
    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    const std::string orgId = body.is_object() ? body.value("orgId", demo::kOrg) : demo::kOrg;
    return LoopbackReply::json(
        200, nlohmann::json{{"snapshot",
                             {{"token", "demo-snapshot"}, {"orgId", orgId}, {"expiresAt", demo::isoAgo(-86400)}}}}
                 .dump());
  });

  server.on(
      "POST", api + "/auth/qr/start",
      LoopbackReply::json(
          200, R"({"id":"qr-demo","pollToken":"demo-poll","qr":"tolbrenn://qr-sign-in/qr-demo","code":"DEMO-0001"})"));
  server.on("POST", api + "/auth/qr/poll", LoopbackReply::json(200, R"({"status":"pending"})"));
  demo::addConcreteDay(server, api, demo::kOrg);
  demo::addProduction(server, api);
  demo::addHome(server, api);
  demo::addTracking(server, api);
  demo::addGeocode(server, api);
  demo::addMissions(server, api);
  demo::addPurchaseAttachments(server, api);
  demo::addDocuments(server, api);
  demo::addRenewals(server, api);
  demo::addDevices(server, api);
  demo::addSites(server, api);
  demo::addAlerts(server, api);
  demo::addStats(server, api);
  demo::addClient(server, api);
  demo::addCrm(server, api);
  demo::addQuality(server, api);
  demo::addReports(server, api);
  demo::addSupplierQuotes(server, api);
  demo::addSupply(server, api);
  demo::addSupplierRegister(server, api);
  demo::addSuppliers(server, api);
  demo::addSupplierInvoices(server, api);
  demo::addValuation(server, api);
  demo::addChat(server, api);
  demo::addCalls(server, api);
  server.on("*", "/*", [](const RecordedRequest& request) {
    std::fprintf(stderr, "demo_backend: no answer for %s %s\n", request.method.c_str(), request.path.c_str());
    return LoopbackReply::json(404, R"({"error":"not_in_demo"})");
  });
  std::fprintf(stderr, "demo_backend: %s (any e-mail address and password sign in)\n", server.url(api).c_str());

  GMainLoop* loop = g_main_loop_new(nullptr, false);
  g_unix_signal_add(SIGINT, stop, loop);
  g_unix_signal_add(SIGTERM, stop, loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return 0;
}
