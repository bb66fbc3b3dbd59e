/*
 * Builds the list of papers to renew from the vehicles' papers and a share of the drivers, with
 * counts of the expired and the expiring. The list is made anew for each request, and ordered_json
 * keeps the keys in the order they are written here.
 */
#include "demo_renewals.h"

#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>

#include "demo_documents.h"
#include "demo_fleet.h"

namespace demo {

namespace {

using Json = nlohmann::ordered_json;

// The UTC day `days` from now, as the server writes an expiry.
std::string dayFromNow(long days) {
  // Negative days give a past date: -20 is twenty days ago.
  const std::time_t at = std::time(nullptr) + days * 86400;
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::gmtime(&at));
  return text;
}

// Missing, null and non-text values all come back empty.
std::string textOf(const nlohmann::json& row, const char* key) {
  const auto found = row.find(key);
  return found != row.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A vehicle's papers as its papers card shows them: each expired, expiring or missing
// paper of its newest filing, so that a renewal filed as a new paper leaves the list.
Json papersToRenew() {
  Json items = Json::array();
  const nlohmann::json fleet = vehicles();
  for (const nlohmann::json& vehicle : fleet) {
    const std::string id = textOf(vehicle, "id");
    // Held in a local so that the array the inner loop walks lives until that loop ends.
    const nlohmann::json papers = vehiclePapers(id);
    for (const nlohmann::json& paper : papers["papers"]) {
      const std::string status = textOf(paper, "status");
      if (status == "valid") continue;
      Json item = {{"entityType", "vehicle"},
                   {"entityId", id},
                   {"name", textOf(vehicle, "name")},
                   {"documentType", textOf(paper, "documentType")},
                   {"status", status}};
      // A key without text is left out of the item, not sent empty.
      for (const char* key : {"expiresAt", "documentNumber"})
        if (!textOf(paper, key).empty()) item[key] = textOf(paper, key);
      items.push_back(std::move(item));
    }
  }
  const nlohmann::json people = drivers();
  // Takes each seventh driver, odd positions as expired: 0 is expiring in 12 days with PC-77000, 7
  // expired 20 days ago with PC-77007.
  for (std::size_t i = 0; i < people.size(); i += 7) {
    Json item = {{"entityType", "driver"},
                 {"entityId", textOf(people[i], "id")},
                 {"name", textOf(people[i], "name")},
                 {"documentType", "license"},
                 {"status", i % 2 ? "expired" : "expiring"},
                 {"expiresAt", dayFromNow(i % 2 ? -20 : 12)},
                 {"documentNumber", "PC-" + std::to_string(77000 + i)}};
    items.push_back(std::move(item));
  }
  int expired = 0;
  int expiring = 0;
  for (const Json& item : items) {
    // Papers with another status, such as missing, are listed but enter neither count.
    expired += item["status"] == "expired" ? 1 : 0;
    expiring += item["status"] == "expiring" ? 1 : 0;
  }
  return {{"soonDays", 30}, {"counts", {{"expired", expired}, {"expiring", expiring}}}, {"items", items}};
}

}  // namespace

void addRenewals(testsupport::LoopbackServer& server, const std::string& api) {
  server.on("GET", api + "/papers/to-renew", [](const testsupport::RecordedRequest&) {
    return testsupport::LoopbackReply::json(200, papersToRenew().dump());
  });
}

}  // namespace demo
