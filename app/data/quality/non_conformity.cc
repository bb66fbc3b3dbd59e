/*
 * Turns the quality endpoints' JSON replies into non-conformity records and picks the text that
 * heads one. The list and single-record parsers first filter by id and then hand each remaining
 * object to the same field reader, so a record has the same shape from either route. The detail
 * parser builds on the single-record one and adds the actions and history found beside the record.
 */
#include "data/quality/non_conformity.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <text/trimmed_text.h>

namespace app {

using fw::json::optionalTrimmedText;

// Fields with a default are never left blank: a severity of "  " trims to nothing and becomes
// "minor". The defaults repeat the member initialisers of the struct, so change both together. An
// empty id can only come from a direct call, since the parsers below require one.
NonConformity NonConformity::fromJson(const fw::Json& json) {
  NonConformity nc;
  nc.id = optionalTrimmedText(json, "id").value_or("");
  nc.number = optionalTrimmedText(json, "number").value_or("—");
  nc.title = optionalTrimmedText(json, "title");
  nc.source = optionalTrimmedText(json, "source").value_or("other");
  nc.severity = optionalTrimmedText(json, "severity").value_or("minor");
  nc.status = optionalTrimmedText(json, "status").value_or("open");
  nc.description = optionalTrimmedText(json, "description").value_or("");
  nc.detectedAt = optionalTrimmedText(json, "detectedAt");
  nc.deliveryNoteNumber = optionalTrimmedText(json, "deliveryNoteNumber");
  nc.containment = optionalTrimmedText(json, "containment");
  nc.rootCause = optionalTrimmedText(json, "rootCause");
  nc.dueDate = optionalTrimmedText(json, "dueDate");
  nc.closedAt = optionalTrimmedText(json, "closedAt");
  nc.cancelReason = optionalTrimmedText(json, "cancelReason");
  nc.createdAt = optionalTrimmedText(json, "createdAt");
  return nc;
}

std::vector<NonConformity> NonConformity::parseList(const fw::Json& reply) {
  std::vector<NonConformity> list;
  for (const fw::Json& entry : fw::json::listOfObjectsNaming(reply, "nonConformities", "id"))
    list.push_back(fromJson(entry));
  return list;
}

std::optional<NonConformity> NonConformity::parse(const fw::Json& reply) {
  const fw::Json* record = fw::json::objectMemberNaming(reply, "nonConformity", "id");
  if (!record) return std::nullopt;
  return fromJson(*record);
}

std::string NonConformity::headline() const {
  if (title) return *title;
  // Without a line break find gives npos and substr takes the whole text; "Slump too low\nTruck
  // sent back" gives "Slump too low".
  const std::string firstLine = fw::trimmedText(description.substr(0, description.find('\n')));
  if (!firstLine.empty()) return firstLine;
  return number;
}

NcAction NcAction::fromJson(const fw::Json& json) {
  NcAction action;
  action.id = optionalTrimmedText(json, "id").value_or("");
  action.kind = optionalTrimmedText(json, "kind").value_or("corrective");
  action.description = optionalTrimmedText(json, "description").value_or("");
  action.status = optionalTrimmedText(json, "status").value_or("open");
  action.dueDate = optionalTrimmedText(json, "dueDate");
  return action;
}

NcStatusChange NcStatusChange::fromJson(const fw::Json& json) {
  NcStatusChange change;
  change.toStatus = optionalTrimmedText(json, "toStatus").value_or("open");
  change.note = optionalTrimmedText(json, "note");
  change.changedAt = optionalTrimmedText(json, "changedAt");
  return change;
}

std::optional<NcDetail> NcDetail::parse(const fw::Json& reply) {
  // The record decides the whole result: without it, actions and history are not read even when
  // the reply has them.
  std::optional<NonConformity> nc = NonConformity::parse(reply);
  if (!nc) return std::nullopt;
  NcDetail detail{std::move(*nc), {}, {}};
  for (const fw::Json& entry : fw::json::listOfObjectsNaming(reply, "actions", "id"))
    detail.actions.push_back(NcAction::fromJson(entry));
  // A history entry has no id field here, so every object is taken; filtering by "id" as for the
  // actions would drop entries that lack one.
  for (const fw::Json& entry : fw::json::listOfObjects(reply, "history"))
    detail.history.push_back(NcStatusChange::fromJson(entry));
  return detail;
}

}  // namespace app
