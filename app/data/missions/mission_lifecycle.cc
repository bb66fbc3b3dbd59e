/*
 * Holds the mission lifecycle as two fixed tables, one of statuses with their keys, colours and
 * next steps, the other of types. The functions look rows up by exact, case-sensitive text, and
 * each has an answer for a value outside its table.
 */
#include "data/missions/mission_lifecycle.h"

#include <initializer_list>

namespace app {

namespace {

constexpr std::uint32_t kGrey = 0xFF94A3B8;
constexpr std::uint32_t kWorking = 0xFF14B8A7;

struct StatusRow {
  std::string_view status;
  std::string_view key;
  std::uint32_t color;
  // Refers to a list it does not own; the lists in kStatuses live as long as that table because it
  // has static storage.
  std::initializer_list<std::string_view> next;
};

// Steps may be skipped only where a row says so: "in_progress" can go straight to "completed", but
// "arrived" has to pass through "unloading" first.
const StatusRow kStatuses[] = {
    {"draft", "missionsDraft", 0xFF6364F1, {"assigned", "cancelled"}},
    {"assigned", "missionsAssigned", 0xFF3B82F6, {"in_progress", "cancelled"}},
    {"in_progress", "missionsInProgress", kWorking, {"loaded", "en_route", "completed", "cancelled"}},
    {"loaded", "missionsLoaded", kWorking, {"en_route", "cancelled"}},
    {"en_route", "missionsEnRoute", kWorking, {"arrived", "completed", "cancelled"}},
    {"arrived", "missionsArrived", kWorking, {"unloading", "cancelled"}},
    {"unloading", "missionsUnloading", kWorking, {"returning", "completed", "cancelled"}},
    {"returning", "missionsReturning", kWorking, {"completed", "cancelled"}},
    {"completed", "missionsCompleted", kGrey, {}},
    {"cancelled", "missionsCancelled", 0xFFF87171, {}},
};

const StatusRow* rowOf(std::string_view status) {
  for (const StatusRow& row : kStatuses)
    if (row.status == status) return &row;
  return nullptr;
}

struct TypeRow {
  std::string_view type;
  std::string_view key;
};

constexpr TypeRow kTypes[] = {{"concrete_delivery", "missionsTypeConcrete"},
                              {"pump", "missionsTypePump"},
                              {"transport", "missionsTypeTransport"},
                              {"service", "missionsTypeService"},
                              {"other", "missionsTypeOther"}};

}  // namespace

std::vector<std::string> allowedMissionTransitions(std::string_view status) {
  std::vector<std::string> next;
  if (const StatusRow* row = rowOf(status))
    for (std::string_view to : row->next) next.emplace_back(to);
  return next;
}

// Has to agree with the rows whose next list is empty. An unknown status has no next step either,
// yet is not terminal.
bool isTerminalMission(std::string_view status) { return status == "completed" || status == "cancelled"; }

std::string missionStatusKey(std::string_view status) {
  const StatusRow* row = rowOf(status);
  return std::string(row ? row->key : status);
}

std::uint32_t missionStatusColor(std::string_view status) {
  const StatusRow* row = rowOf(status);
  return row ? row->color : kGrey;
}

const std::vector<std::string>& missionTypes() {
  // Built once from kTypes on the first call, so the returned reference stays valid afterwards.
  static const std::vector<std::string> types = [] {
    std::vector<std::string> all;
    for (const TypeRow& row : kTypes) all.emplace_back(row.type);
    return all;
  }();
  return types;
}

std::string missionTypeKey(std::string_view type) {
  for (const TypeRow& row : kTypes)
    if (row.type == type) return std::string(row.key);
  // Shares the key of "other", so unlike with missionStatusKey a caller cannot recognise an
  // unknown type by the result.
  return "missionsTypeOther";
}

}  // namespace app
