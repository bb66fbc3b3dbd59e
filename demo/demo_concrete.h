#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "support/loopback_server.h"

// The concrete planning day of the demonstration backend: today's orders and trips of the
// demo organisation, its mixes (one retired), customers and construction sites, and the
// answers to what the plan screen and its sheets read and write. The data lives in the
// backend process and changes with the writes it accepts.
namespace demo {

// Registers the concrete answers under `api` ("/api/v1") for the organisation `orgId`.
// Call it before any catch-all route.
void addConcreteDay(testsupport::LoopbackServer& server, const std::string& api, const std::string& orgId);

// The rows of a synchronisation scope that the concrete day holds ("concreteOrders",
// "concreteTrips", "concreteMixes", "customers", "constructionSites"); an empty array for
// any other scope or before addConcreteDay.
nlohmann::json concreteScopeRows(std::string_view scope);

// The synchronisation's cursor: 1 at start, one more at each trip the backend changes.
std::string syncCursor();
// The answer to "/sync/changes" since `since`: the trips changed after that cursor, each
// in its latest state, and the current cursor.
nlohmann::json changesSince(const std::string& since);

// The day's orders and trips themselves: the one set that the plan, the plant's board
// (demo_board.cc), its quality (demo_lab.cc) and the statistics (demo_stats.cc) read and
// change in place, so that a load delivered counts once wherever it shows; empty arrays
// before addConcreteDay.
nlohmann::json& concreteOrderRows();
nlohmann::json& concreteTripRows();
// A trip changed by another part of the backend: synchronising clients learn it.
void recordConcreteTripChange(const nlohmann::json& trip);
// The next delivery note number of the day, "BL-YYYYMMDD-NNNN".
std::string nextDeliveryNoteNumber();

// The construction sites themselves, which the sites' answers (demo_sites.cc) edit in place;
// an empty array before addConcreteDay.
nlohmann::json& constructionSiteRows();

}  // namespace demo
