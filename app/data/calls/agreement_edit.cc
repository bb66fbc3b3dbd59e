/*
 * Builds the body that confirms an agreement from the texts as typed. A blank summary is sent as
 * an explicit null instead of being left out, and trimming works on copies, so the edit itself
 * stays unchanged.
 */
#include "data/calls/agreement_edit.h"

#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

namespace app {

namespace {

fw::Json trimmedOrNull(const std::string& text) {
  std::string trimmed = fw::trimmedText(text);
  if (trimmed.empty()) return nullptr;
  return trimmed;
}

}  // namespace

fw::Json AgreementEdit::toJson() const {
  fw::Json json = fw::Json::object();
  json["summaryFr"] = trimmedOrNull(summaryFr);
  json["summaryAr"] = trimmedOrNull(summaryAr);
  fw::Json list = fw::Json::array();
  for (const AgreementItem& item : items)
    if (!fw::trimmedText(item.text).empty()) list.push_back(item.toJson());
  json["items"] = std::move(list);
  return json;
}

}  // namespace app
