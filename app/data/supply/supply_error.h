#pragma once

#include <exception>
#include <optional>
#include <string>

namespace app::supply {

enum class SupplyErrorKind {
  overLimit,
  selfApproval,
  insufficientStock,
  notFound,
  conflict,
  forbidden,
  invalid,
  offline,
  other
};

// What went wrong with a supply call, as the screens word it and act on it.
struct SupplyError {
  SupplyErrorKind kind = SupplyErrorKind::other;
  std::optional<double> limit;         // the approval limit in dinars, for overLimit only
  std::optional<double> available;     // the quantity in stock, for insufficientStock only
  std::optional<std::string> message;  // the server's "message", trimmed; none when blank

  bool operator==(const SupplyError&) const = default;
};

// Any failure as a SupplyError: the server's error code ("error", else "code") first,
// whatever the status, then the status; a failure without an answer is offline when it is
// a connectivity failure, else other; anything that is no HTTP failure is other.
SupplyError mapSupplyError(const std::exception_ptr& error);

}  // namespace app::supply
