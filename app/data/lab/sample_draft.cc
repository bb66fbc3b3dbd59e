/*
 * Builds the JSON body that saves a new sample: SampleDraft::toJson writes its own fields and
 * nests the bodies of the fresh test and the specimen groups. Optional parts with nothing in them
 * are left out instead of being sent as null or empty.
 */
#include "data/lab/sample_draft.h"

#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "data/concrete/domain/iso_instant.h"

namespace app {

namespace {

void putWhenPresent(fw::Json& body, const char* key, const std::optional<double>& value) {
  // Presence decides, not the value: a measured 0 is still sent.
  if (value) body[key] = *value;
}

void putWhenNotBlank(fw::Json& body, const char* key, const std::string& text) {
  // A name typed as " Ana " goes out as "Ana", and one of spaces alone adds no key.
  std::string trimmed = fw::trimmedText(text);
  if (!trimmed.empty()) body[key] = std::move(trimmed);
}

}  // namespace

fw::Json FreshTestDraft::toJson() const {
  fw::Json body = fw::Json::object();
  putWhenPresent(body, "slumpMm", slumpMm);
  putWhenPresent(body, "temperatureC", temperatureC);
  putWhenPresent(body, "airContentPct", airContentPct);
  putWhenPresent(body, "densityKgM3", densityKgM3);
  return body;
}

fw::Json SpecimenDraft::toJson() const {
  fw::Json body = fw::Json::object();
  body["kind"] = kind;
  body["testAgeDays"] = testAgeDays;
  body["count"] = count;
  return body;
}

fw::Json SampleDraft::toJson() const {
  fw::Json body = fw::Json::object();
  body["id"] = id;
  if (tripId) body["tripId"] = *tripId;
  body["location"] = location;
  body["sampledAt"] = isoUtcInstant(sampledAt);
  putWhenNotBlank(body, "sampledByName", sampledByName);
  putWhenNotBlank(body, "notes", notes);
  // Without this check a form with no measurements would send an empty "freshTest" object.
  if (!freshTest.empty()) body["freshTest"] = freshTest.toJson();
  if (!specimens.empty()) {
    fw::Json list = fw::Json::array();
    for (const SpecimenDraft& specimen : specimens) list.push_back(specimen.toJson());
    body["specimens"] = std::move(list);
  }
  return body;
}

}  // namespace app
