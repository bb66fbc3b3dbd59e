/*
 * Turns the stored words of deals and leads into colours and glyphs by scanning small constant
 * tables, with a fixed fallback for a word no table holds. Deal stages take their colour from the
 * table in the header, lead statuses from one kept here, so a new colour for "won" or "lost" has
 * to be set in both.
 */
#include "features/crm/crm_vocabulary.h"

#include <ui/lucide.h>

#include <algorithm>
#include <iterator>

namespace app {

namespace {

constexpr std::uint32_t kGrey = 0xFF6B7280;

struct StatusColor {
  std::string_view status;
  std::uint32_t color;
};
constexpr StatusColor kStatusColors[] = {
    {"new", 0xFF3B5BD6}, {"contacted", 0xFF5EEAD4}, {"qualified", 0xFFD4AF37}, {"won", 0xFF16A34A}, {"lost", 0xFFDC3545},
};

namespace icons = fw::ui::lucide;

struct SourceIcon {
  std::string_view source;
  char32_t icon;
};
constexpr SourceIcon kSourceIcons[] = {
    {"call", icons::phone},      {"walk_in", icons::house},      {"whatsapp", icons::messageCircle},
    {"referral", icons::userPlus}, {"site_visit", icons::mapPin}, {"web", icons::globe},
};

}  // namespace

std::uint32_t crmDealStageColor(std::string_view stage) {
  for (const CrmStageInfo& info : kCrmDealStages)
    if (info.stage == stage) return info.color;
  return kGrey;
}

std::uint32_t crmLeadStatusColor(std::string_view status) {
  for (const StatusColor& entry : kStatusColors)
    if (entry.status == status) return entry.color;
  return kGrey;
}

char32_t crmLeadSourceIcon(std::string_view source) {
  for (const SourceIcon& entry : kSourceIcons)
    if (entry.source == source) return entry.icon;
  return icons::circleHelp;
}

// An exact match, case included: "other" passes although it has no icon entry, "Call" does not.
bool crmIsLeadSource(std::string_view source) {
  return std::find(std::begin(kCrmLeadSources), std::end(kCrmLeadSources), source) != std::end(kCrmLeadSources);
}

}  // namespace app
