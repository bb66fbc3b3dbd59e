#include "data/quality/quality_complaint.h"

#include "data/quality/quality_text.h"

namespace app {

using quality_text::member;

QualityComplaint QualityComplaint::fromJson(const fw::Json& json) {
  QualityComplaint complaint;
  complaint.id = member(json, "id", "");
  complaint.number = member(json, "number", "—");
  complaint.category = member(json, "category", "other");
  complaint.status = member(json, "status", "received");
  complaint.description = member(json, "description", "");
  complaint.siteName = member(json, "siteName");
  complaint.deliveryNoteNumber = member(json, "deliveryNoteNumber");
  complaint.response = member(json, "response");
  complaint.respondedAt = member(json, "respondedAt");
  complaint.closedAt = member(json, "closedAt");
  complaint.receivedAt = member(json, "receivedAt");
  return complaint;
}

std::vector<QualityComplaint> QualityComplaint::parseList(const fw::Json& reply) {
  std::vector<QualityComplaint> list;
  for (const fw::Json& entry : quality_text::recordsOf(reply, "complaints")) list.push_back(fromJson(entry));
  return list;
}

std::optional<QualityComplaint> QualityComplaint::parse(const fw::Json& reply) {
  const fw::Json* record = quality_text::recordOf(reply, "complaint");
  if (!record) return std::nullopt;
  return fromJson(*record);
}

}  // namespace app
