#include "data/alerts/alert_status.h"

#include <array>
#include <nlohmann/json.hpp>

namespace app {

namespace {

struct Row {
  AlertStatus status;
  std::string_view wire;
  std::string_view labelKey;
};

constexpr std::array<Row, 3> kRows{{
    {AlertStatus::open, "open", "alertsStatusOpen"},
    {AlertStatus::acknowledged, "acknowledged", "alertsStatusAck"},
    {AlertStatus::resolved, "resolved", "alertsStatusResolved"},
}};

const Row& rowOf(AlertStatus status) { return kRows[static_cast<std::size_t>(status)]; }

}  // namespace

AlertStatus parseAlertStatus(const fw::Json& value) {
  if (!value.is_string()) return AlertStatus::open;
  const auto& text = value.get_ref<const std::string&>();
  for (const Row& row : kRows)
    if (row.wire == text) return row.status;
  return AlertStatus::open;
}

std::string_view alertStatusWire(AlertStatus status) { return rowOf(status).wire; }

std::string_view alertStatusLabelKey(AlertStatus status) { return rowOf(status).labelKey; }

}  // namespace app
