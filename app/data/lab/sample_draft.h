#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

// What the sample form sends. The drafts check nothing themselves; the form makes sure a
// trip is chosen.
namespace app {

// The fresh measurements typed on the form, each possibly absent.
struct FreshTestDraft {
  std::optional<double> slumpMm;
  std::optional<double> temperatureC;
  std::optional<double> airContentPct;
  std::optional<double> densityKgM3;

  bool empty() const { return !slumpMm && !temperatureC && !airContentPct && !densityKgM3; }
  // "slumpMm", "temperatureC", "airContentPct", "densityKgM3" in this order, each only
  // when present, as JSON numbers.
  fw::Json toJson() const;
};

// A group of identical specimens to cast.
struct SpecimenDraft {
  std::string kind = "cube";      // "cube" or "cylinder"
  std::int64_t testAgeDays = 28;  // 7 or 28
  std::int64_t count = 1;

  fw::Json toJson() const;
};

// A new sample. `id` is a random version-4 UUID made when the form opens: the sample's id
// and the idempotency key of every attempt to save that form.
struct SampleDraft {
  std::string id;
  std::optional<std::string> tripId;
  std::string location = "plant";
  Glib::DateTime sampledAt;
  std::string sampledByName;
  std::string notes;
  FreshTestDraft freshTest;
  std::vector<SpecimenDraft> specimens;

  // In this order: "id", "tripId" (when chosen), "location", "sampledAt" (UTC),
  // "sampledByName" and "notes" (trimmed, when not blank), "freshTest" (when anything was
  // measured), "specimens" (when any).
  fw::Json toJson() const;
};

}  // namespace app
