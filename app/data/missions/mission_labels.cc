#include "data/missions/mission_labels.h"

#include <array>
#include <utility>

#include "core/i18n/tr.h"

namespace app {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kStatusKeys{{
    {"draft", "missionsDraft"},
    {"assigned", "missionsAssigned"},
    {"in_progress", "missionsInProgress"},
    {"loaded", "missionsLoaded"},
    {"en_route", "missionsEnRoute"},
    {"arrived", "missionsArrived"},
    {"unloading", "missionsUnloading"},
    {"returning", "missionsReturning"},
    {"completed", "missionsCompleted"},
    {"cancelled", "missionsCancelled"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kTypeKeys{{
    {"concrete_delivery", "missionsTypeConcrete"},
    {"pump", "missionsTypePump"},
    {"transport", "missionsTypeTransport"},
    {"service", "missionsTypeService"},
}};

}  // namespace

std::uint32_t missionStatusColor(std::string_view status) {
  if (status == "draft") return 0xFF6364F1;
  if (status == "assigned") return 0xFF3B82F6;
  if (status == "in_progress" || status == "loaded" || status == "en_route" || status == "arrived" ||
      status == "unloading" || status == "returning")
    return 0xFF14B8A7;
  if (status == "cancelled") return 0xFFF87171;
  return 0xFF94A3B8;
}

std::string missionStatusLabel(std::string_view status, std::string_view language) {
  for (const auto& [code, key] : kStatusKeys)
    if (code == status) return tr(key, language);
  return std::string(status);
}

std::string missionTypeLabel(std::string_view type, std::string_view language) {
  for (const auto& [code, key] : kTypeKeys)
    if (code == type) return tr(key, language);
  return tr("missionsTypeOther", language);
}

}  // namespace app
