#include "data/alerts/alert_severity.h"

#include <array>
#include <nlohmann/json.hpp>

namespace app {

namespace {

struct Row {
  AlertSeverity severity;
  std::string_view wire;
  std::string_view labelKey;
};

constexpr std::array<Row, 3> kRows{{
    {AlertSeverity::info, "info", "alertsSevInfo"},
    {AlertSeverity::warning, "warning", "alertsSevWarning"},
    {AlertSeverity::critical, "critical", "alertsSevCritical"},
}};

const Row& rowOf(AlertSeverity severity) { return kRows[static_cast<std::size_t>(severity)]; }

}  // namespace

AlertSeverity parseAlertSeverity(const fw::Json& value) {
  if (!value.is_string()) return AlertSeverity::warning;
  const auto& text = value.get_ref<const std::string&>();
  for (const Row& row : kRows)
    if (row.wire == text) return row.severity;
  return AlertSeverity::warning;
}

std::string_view alertSeverityWire(AlertSeverity severity) { return rowOf(severity).wire; }

std::string_view alertSeverityLabelKey(AlertSeverity severity) { return rowOf(severity).labelKey; }

}  // namespace app
