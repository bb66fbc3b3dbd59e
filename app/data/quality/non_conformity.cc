#include "data/quality/non_conformity.h"

#include <json/json_members.h>
#include <text/trimmed_text.h>

#include "data/quality/quality_text.h"

namespace app {

using quality_text::member;

NonConformity NonConformity::fromJson(const fw::Json& json) {
  NonConformity nc;
  nc.id = member(json, "id", "");
  nc.number = member(json, "number", "—");
  nc.title = member(json, "title");
  nc.source = member(json, "source", "other");
  nc.severity = member(json, "severity", "minor");
  nc.status = member(json, "status", "open");
  nc.description = member(json, "description", "");
  nc.detectedAt = member(json, "detectedAt");
  nc.deliveryNoteNumber = member(json, "deliveryNoteNumber");
  nc.containment = member(json, "containment");
  nc.rootCause = member(json, "rootCause");
  nc.dueDate = member(json, "dueDate");
  nc.closedAt = member(json, "closedAt");
  nc.cancelReason = member(json, "cancelReason");
  nc.createdAt = member(json, "createdAt");
  return nc;
}

std::vector<NonConformity> NonConformity::parseList(const fw::Json& reply) {
  std::vector<NonConformity> list;
  for (const fw::Json& entry : quality_text::recordsOf(reply, "nonConformities")) list.push_back(fromJson(entry));
  return list;
}

std::optional<NonConformity> NonConformity::parse(const fw::Json& reply) {
  const fw::Json* record = quality_text::recordOf(reply, "nonConformity");
  if (!record) return std::nullopt;
  return fromJson(*record);
}

std::string NonConformity::headline() const {
  if (title) return *title;
  const std::string firstLine = fw::trimmedText(description.substr(0, description.find('\n')));
  if (!firstLine.empty()) return firstLine;
  return number;
}

NcAction NcAction::fromJson(const fw::Json& json) {
  NcAction action;
  action.id = member(json, "id", "");
  action.kind = member(json, "kind", "corrective");
  action.description = member(json, "description", "");
  action.status = member(json, "status", "open");
  action.dueDate = member(json, "dueDate");
  return action;
}

NcStatusChange NcStatusChange::fromJson(const fw::Json& json) {
  NcStatusChange change;
  change.toStatus = member(json, "toStatus", "open");
  change.note = member(json, "note");
  change.changedAt = member(json, "changedAt");
  return change;
}

std::optional<NcDetail> NcDetail::parse(const fw::Json& reply) {
  std::optional<NonConformity> nc = NonConformity::parse(reply);
  if (!nc) return std::nullopt;
  NcDetail detail{std::move(*nc), {}, {}};
  for (const fw::Json& entry : quality_text::recordsOf(reply, "actions"))
    detail.actions.push_back(NcAction::fromJson(entry));
  const fw::Json* history = fw::json::member(reply, "history");
  if (history && history->is_array())
    for (const fw::Json& entry : *history)
      if (entry.is_object()) detail.history.push_back(NcStatusChange::fromJson(entry));
  return detail;
}

}  // namespace app
