// A fix from the tracking service: what an event must hold to be a fix, and what its
// upload payload writes.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/fixes/native_fix.h"

namespace {

using nlohmann::json;

json eventWith(const char* key, json value) {
  json event = {{"latitude", 36.7}, {"longitude", 3.05}, {"fixAt", 1740816930250}};
  event[key] = std::move(value);
  return event;
}

TEST(NativeFix, EventsAndTheirPayloads) {
  struct Case {
    const char* name;
    json event;
    bool fix;
    // The payload's member under `key`, none when it is left out.
    const char* key = nullptr;
    std::optional<json> written = std::nullopt;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      {"fixAt 0", eventWith("fixAt", 0), false},
      {"fixAt 1", eventWith("fixAt", 1), true, "fixAt", json("1970-01-01T00:00:00.001Z")},
      {"fixAt with milliseconds", eventWith("fixAt", 1740816930250), true, "fixAt", json("2025-03-01T08:15:30.250Z")},
      {"no fixAt", json{{"latitude", 36.7}, {"longitude", 3.05}}, false},
      {"latitude 95 is not checked", eventWith("latitude", 95), true, "latitude", json(95.0)},
      {"infinite longitude", eventWith("longitude", inf), false},
      {"not a map", json::array({36.7, 3.05, 1}), false},
      {"accuracy 0", eventWith("accuracyM", 0), true, "accuracyM"},
      {"accuracy 10000", eventWith("accuracyM", 10000), true, "accuracyM", json(10000.0)},
      {"accuracy 12000", eventWith("accuracyM", 12000), true, "accuracyM"},
      {"speed 400.5", eventWith("speedKmh", 400.5), true, "speedKmh"},
      {"speed 400", eventWith("speedKmh", 400), true, "speedKmh", json(400.0)},
      {"speed below 0", eventWith("speedKmh", -1), true, "speedKmh"},
      {"course -90", eventWith("course", -90), true, "course", json(270.0)},
      {"course 360", eventWith("course", 360), true, "course", json(0.0)},
      {"course 725", eventWith("course", 725), true, "course", json(5.0)},
      {"battery 99.5 rounds up", eventWith("batteryPct", 99.5), true, "batteryPct", json(100)},
      {"battery 42.4 rounds down", eventWith("batteryPct", 42.4), true, "batteryPct", json(42)},
      {"battery 100.2", eventWith("batteryPct", 100.2), true, "batteryPct"},
  };
  for (const auto& c : cases) {
    const auto fix = app::NativeFix::fromEvent(c.event);
    ASSERT_EQ(fix.has_value(), c.fix) << c.name;
    if (!fix || !c.key) continue;
    const fw::Json payload = fix->toJson();
    if (c.written) {
      ASSERT_TRUE(payload.contains(c.key)) << c.name;
      EXPECT_EQ(json::parse(payload[c.key].dump()), *c.written) << c.name;
    } else {
      EXPECT_FALSE(payload.contains(c.key)) << c.name << ": " << payload.dump();
    }
  }
}

TEST(NativeFix, ThePayloadKeepsItsKeyOrder) {
  const auto fix = app::NativeFix::fromEvent(json{{"batteryPct", 80},
                                                  {"course", 12},
                                                  {"speedKmh", 50},
                                                  {"accuracyM", 5},
                                                  {"fixAt", 1740816930250},
                                                  {"longitude", 3.05},
                                                  {"latitude", 36.7}});
  ASSERT_TRUE(fix);
  EXPECT_EQ(fix->toJson().dump(),
            R"({"latitude":36.7,"longitude":3.05,"fixAt":"2025-03-01T08:15:30.250Z","accuracyM":5.0,)"
            R"("speedKmh":50.0,"course":12.0,"batteryPct":80})");
}

TEST(NativeFix, AValueOfTheWrongKindFailsTheEvent) {
  for (const char* key : {"latitude", "fixAt", "accuracyM", "speedKmh", "course", "batteryPct"}) {
    EXPECT_THROW(app::NativeFix::fromEvent(eventWith(key, "3")), app::FixTypeError) << key;
  }
  EXPECT_FALSE(app::NativeFix::fromEvent(eventWith("accuracyM", nullptr))->accuracyM) << "null is absent";
}

}  // namespace
