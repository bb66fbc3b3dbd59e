#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>
#include <vector>

#include "data/calls/agreement_item.h"
#include "json/json.h"

namespace app {

// The written agreement that the server prepares after a recorded customer call: a
// French and an Arabic summary and the agreed points. Only a draft can be edited.
struct CallAgreement {
  std::string id;
  std::string callId;
  std::string status = "draft";  // "draft", "pending", "active", "sent", "confirmed", "skipped", ...
  std::optional<std::string> source;  // "ai" for a draft the server prepared itself
  std::optional<std::string> summaryFr;
  std::optional<std::string> summaryAr;
  std::vector<AgreementItem> items;
  std::optional<std::string> customerId;
  std::optional<std::string> orderId;
  std::optional<std::string> orderRef;
  std::optional<Glib::DateTime> sentAt;
  std::optional<Glib::DateTime> confirmedAt;
  std::optional<Glib::DateTime> callDate;
  std::optional<Glib::DateTime> createdAt;
  std::optional<std::string> emailTo;

  // None unless `value` is an object with non-empty strings "id" and "callId". Texts
  // count only as non-empty strings, kept untrimmed; times only as ISO 8601 strings,
  // read in UTC; an absent status reads "draft".
  static std::optional<CallAgreement> fromJson(const fw::Json& value);

  bool isDraft() const { return status == "draft"; }
  // The summary to show in `languageCode`, trimmed: the Arabic one first in "ar", the
  // French one first in any other language; none when both are blank.
  std::optional<std::string> summaryFor(const std::string& languageCode) const;
};

}  // namespace app
