#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

// The non-conformity records as the quality endpoints give them. Every member is read by
// one text rule: absent or null gives no value, anything else its text form trimmed, and
// an empty result no value; a default stands in where one is listed. Times stay the
// server's ISO 8601 texts.
namespace app {

struct NonConformity {
  std::string id;
  std::string number = "—";
  std::optional<std::string> title;
  std::string source = "other";
  std::string severity = "minor";
  std::string status = "open";
  std::string description;
  std::optional<std::string> detectedAt;
  std::optional<std::string> deliveryNoteNumber;
  std::optional<std::string> containment;
  std::optional<std::string> rootCause;
  std::optional<std::string> dueDate;
  std::optional<std::string> closedAt;
  std::optional<std::string> cancelReason;
  std::optional<std::string> createdAt;

  static NonConformity fromJson(const fw::Json& json);
  // The entries of the reply's "nonConformities" that are objects with an id, in order.
  static std::vector<NonConformity> parseList(const fw::Json& reply);
  // The reply's "nonConformity" when it is an object with an id; none otherwise.
  static std::optional<NonConformity> parse(const fw::Json& reply);

  // The title, else the description's first line trimmed, else the number.
  std::string headline() const;

  bool operator==(const NonConformity&) const = default;
};

// One action of a non-conformity's plan.
struct NcAction {
  std::string id;
  std::string kind = "corrective";
  std::string description;
  std::string status = "open";
  std::optional<std::string> dueDate;

  static NcAction fromJson(const fw::Json& json);
  bool done() const { return status == "done"; }
  bool operator==(const NcAction&) const = default;
};

// One entry of a non-conformity's history.
struct NcStatusChange {
  std::string toStatus = "open";
  std::optional<std::string> note;
  std::optional<std::string> changedAt;

  static NcStatusChange fromJson(const fw::Json& json);
  bool operator==(const NcStatusChange&) const = default;
};

// A non-conformity with its actions and history, both in reply order.
struct NcDetail {
  NonConformity nc;
  std::vector<NcAction> actions;
  std::vector<NcStatusChange> history;

  // None when the reply holds no non-conformity under "nonConformity"; the actions and
  // the history are the reply's own members beside it.
  static std::optional<NcDetail> parse(const fw::Json& reply);
  bool operator==(const NcDetail&) const = default;
};

}  // namespace app
