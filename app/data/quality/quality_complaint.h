#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// A complaint, recorded by staff or filed by a customer, read by the quality text rule.
// A reply's "channel" and "customerName" are not kept.
struct QualityComplaint {
  std::string id;
  std::string number = "—";
  std::string category = "other";
  std::string status = "received";
  std::string description;
  std::optional<std::string> siteName;
  std::optional<std::string> deliveryNoteNumber;
  std::optional<std::string> response;
  std::optional<std::string> respondedAt;
  std::optional<std::string> closedAt;
  std::optional<std::string> receivedAt;

  static QualityComplaint fromJson(const fw::Json& json);
  // The entries of the reply's "complaints" that are objects with an id, in order.
  static std::vector<QualityComplaint> parseList(const fw::Json& reply);
  // The reply's "complaint" when it is an object with an id; none otherwise.
  static std::optional<QualityComplaint> parse(const fw::Json& reply);

  bool operator==(const QualityComplaint&) const = default;
};

}  // namespace app
