/*
 * Joins a loopback server with fixed JSON answers to a provider container whose organisation and
 * permissions come from two state providers, `org_` and `held_`. The constructor adds overrides
 * that watch those two, so a later `setOrg` or `hold` reaches whatever depends on them. `script`
 * adds the default routes and has to come after a test's own, or the defaults would answer first.
 * The answers keep no state: a POST that creates something does not change what the lists return.
 */
#pragma once

#include <state/state_provider.h>
#include <support/loopback_reply.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/i18n/initial_language_provider.h"
#include "base/i18n/locale_provider.h"
#include "data/orgs/org_providers.h"
#include "navigation/router/route_access_provider.h"

namespace apptest {

// A scripted supply backend: the loopback server answering every path of the supply client
// with a small canned answer (each replaceable through `server.on` before it, since routes
// match in the order added) and recording every request, under a container whose
// organisation, permissions and language the test sets.
//
//   SupplyBackend backend;
//   backend.server.on("GET", backend.api("/purchasing/summary"), LoopbackReply::json(500, "{}"));
//   backend.script();
//   auto api = backend.container().read(app::supply::supplyApiProvider);
class SupplyBackend : public AuthHarness {
 public:
  SupplyBackend() {
    storeTokens();
    extraOverrides.push_back(app::initialLanguageProvider.overrideWithValue(std::optional<std::string>("en")));
    // The override watches `org_` rather than reading it once, so dependants are recomputed when
    // the test changes the organisation. The lambda holds `this`, so the backend has to stay at
    // one address.
    extraOverrides.push_back(
        app::effectiveOrgIdProvider.overrideWith([this](fw::Ref& ref) { return ref.watch(org_); }));
    // Answers for one permission key at a time; a key that is not in the set gives false, so
    // nothing is permitted until `hold` is called.
    extraOverrides.push_back(app::hasOrgPermissionProvider.overrideWith(
        [this](fw::Ref& ref, const std::string& key) { return ref.watch(held_).count(key) > 0; }));
    // A signed-in member of the organisation holding those rights, as the route guard sees it.
    extraOverrides.push_back(app::routeAccessProvider.overrideWith([this](fw::Ref& ref) {
      app::RouteAccess access;
      access.status = app::AuthStatus::authenticated;
      access.membershipsLoaded = true;
      access.hasMemberships = true;
      access.belongsInThisApp = true;
      // Built from the same set as the single-permission answers above, so the route guard and the
      // permission checks cannot disagree.
      for (const std::string& key : ref.watch(held_)) access.heldKeys.push_back(key);
      return access;
    }));
  }

  // The prefix is part of the route the server matches: api("/stock/items") gives
  // "/api/v1/stock/items".
  static std::string api(const std::string& path) { return "/api/v1" + path; }

  // Passing nullopt leaves the container with no organisation.
  void setOrg(std::optional<std::string> org) { container().read(org_.notifier())->set(std::move(org)); }
  // Replaces the whole set: hold({"a"}) followed by hold({"b"}) leaves only "b" held.
  void hold(std::set<std::string> permissions) { container().read(held_.notifier())->set(std::move(permissions)); }
  void setLanguage(std::string language) { container().read(app::localeProvider.notifier())->set(std::move(language)); }

  // The canned answers, after whatever the test routed first.
  void script() {
    using testsupport::LoopbackReply;
    server.on("GET", api("/purchasing/summary"),
              LoopbackReply::json(200, R"({"summary": {"lowStock": 2, "approvedToOrder": 1, "requestsToServe": 0,
                  "ordersAwaitingDelivery": 2, "receiptsToCheck": 1, "myOpenRequests": 3, "awaitingMyApproval": 1,
                  "invoicesDisputed": 1, "invoicesDueSoon": 2}})"));
    server.on("GET", api("/purchasing/requests"),
              LoopbackReply::json(200, R"({"requests": [{"id": "r1", "number": "DA-1", "status": "submitted"}]})"));
    // One wildcard route serves both the request's detail and its shop visits, told apart by the
    // end of the path: ".../requests/r1/shop-visits" gives the visits, ".../requests/r1" the
    // detail.
    server.on("GET", api("/purchasing/requests/*"), [](const testsupport::RecordedRequest& r) {
      if (r.path.ends_with("/shop-visits"))
        return LoopbackReply::json(200,
                                   R"({"visits": [{"id": "v1", "shopName": "Quincaillerie", "offeredPrice": 1200}]})");
      return LoopbackReply::json(200, R"({"request": {"id": "r1", "number": "DA-1", "status": "submitted"},
                                          "lines": [{"id": "l1", "description": "Filtre", "quantity": 2}],
                                          "history": [], "canApprove": true, "approvalLimit": 150000})");
    });
    // The new id "r9" differs from the listed "r1", so a test can tell the created request from
    // the one already there.
    server.on("POST", api("/purchasing/requests"), LoopbackReply::json(201, R"({"request": {"id": "r9"}})"));
    server.on("POST", api("/purchasing/requests/*"), LoopbackReply::json(200, "{}"));
    server.on("DELETE", api("/purchasing/requests/*"), LoopbackReply::json(200, "{}"));
    server.on("GET", api("/purchasing/expected"),
              LoopbackReply::json(200, R"({"orders": [{"id": "o1", "number": "BC-1", "lines": [{"id": "ol1"}]}]})"));
    server.on("GET", api("/purchasing/orders/*"),
              LoopbackReply::json(200, R"({"order": {"id": "o1", "number": "BC-1"}, "lines": [{"id": "ol1"}]})"));
    // The receipt "g1" is the one that the receipts list and the receipt detail also return, so a
    // flow from order to receipt stays consistent.
    server.on("POST", api("/purchasing/orders/*"), LoopbackReply::json(201, R"({"receipt": {"id": "g1"}})"));
    server.on("GET", api("/purchasing/receipts"), LoopbackReply::json(200, R"({"receipts": [{"id": "g1"}]})"));
    server.on("GET", api("/purchasing/receipts/*"), LoopbackReply::json(200, R"({"receipt": {"id": "g1"}})"));
    server.on("POST", api("/purchasing/receipts/*"), LoopbackReply::json(200, "{}"));
    // The second id contains a slash, which would split a path built from it into two segments
    // unless it is percent-encoded.
    server.on("GET", api("/stock/items"),
              LoopbackReply::json(200, R"({"items": [{"id": "i1", "name": "Filtre à huile", "quantityOnHand": 4},
                                                     {"id": "a/b", "name": "Courroie", "quantityOnHand": 1}]})"));
    server.on("GET", api("/stock/items/*"),
              LoopbackReply::json(200, R"({"movements": [{"id": "m1", "kind": "in", "quantity": 4}]})"));
    server.on("GET", api("/stock/alerts"),
              LoopbackReply::json(200, R"({"items": [{"id": "i1", "name": "Filtre à huile", "unit": "pcs",
                                                      "quantity": 1, "threshold": 4, "openRequestId": "r1"}]})"));
    server.on("GET", api("/stock/counts"), LoopbackReply::json(200, R"({"counts": [{"id": "c1"}]})"));
    // Returns "c2" while the list goes on holding just "c1".
    server.on("POST", api("/stock/counts"), LoopbackReply::json(201, R"({"count": {"id": "c2"}})"));
    server.on("GET", api("/stock/counts/*"), LoopbackReply::json(200, R"({"count": {"id": "c1"}})"));
    server.on("PATCH", api("/stock/counts/*"), LoopbackReply::json(200, "{}"));
    server.on("POST", api("/stock/counts/*"), LoopbackReply::json(200, "{}"));
  }

 private:
  fw::StateProvider<std::optional<std::string>> org_{[](fw::Ref&) { return std::optional<std::string>("org-1"); }};
  fw::StateProvider<std::set<std::string>> held_{[](fw::Ref&) { return std::set<std::string>{}; }};
};

}  // namespace apptest
