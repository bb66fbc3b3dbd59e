#include "demo_renewals.h"

#include <ctime>
#include <optional>
#include <nlohmann/json.hpp>

#include "demo_fleet.h"

namespace demo {

namespace {

using Json = nlohmann::ordered_json;

// The UTC day `days` from now, as the server writes an expiry.
std::string dayFromNow(long days) {
  const std::time_t at = std::time(nullptr) + days * 86400;
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::gmtime(&at));
  return text;
}

std::string textOf(const nlohmann::json& row, const char* key) {
  const auto found = row.find(key);
  return found != row.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// In step with the papers summary: every fourth vehicle from the second has a paper
// expiring, from the third one expired, from the fourth two missing.
Json papersToRenew() {
  Json items = Json::array();
  const nlohmann::json fleet = vehicles();
  for (std::size_t i = 0; i < fleet.size(); ++i) {
    const std::string id = textOf(fleet[i], "id");
    const std::string name = textOf(fleet[i], "name");
    const auto paper = [&](const char* kind, const char* status, std::optional<long> days) {
      Json item = {{"entityType", "vehicle"}, {"entityId", id}, {"name", name}, {"documentType", kind},
                   {"status", status}};
      if (days) {
        item["expiresAt"] = dayFromNow(*days);
        item["documentNumber"] = "DZ-" + std::to_string(4100 + i);
      }
      items.push_back(std::move(item));
    };
    if (i % 4 == 2) paper("insurance", "expired", -static_cast<long>(3 + i));
    if (i % 4 == 1) paper("technical_inspection", "expiring", static_cast<long>(i % 20));
    if (i % 4 == 3) {
      paper("registration", "missing", std::nullopt);
      paper("vignette", "missing", std::nullopt);
    }
  }
  const nlohmann::json people = drivers();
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
    expired += item["status"] == "expired" ? 1 : 0;
    expiring += item["status"] == "expiring" ? 1 : 0;
  }
  return {{"soonDays", 30}, {"counts", {{"expired", expired}, {"expiring", expiring}}}, {"items", items}};
}

}  // namespace

void addRenewals(testsupport::LoopbackServer& server, const std::string& api) {
  server.on("GET", api + "/papers/to-renew",
            [](const testsupport::RecordedRequest&) { return testsupport::LoopbackReply::json(200, papersToRenew().dump()); });
}

}  // namespace demo
