#pragma once

#include <cstdint>
#include <string_view>

// The words of leads and deals in the order lists show them, with their colours
// (0xAARRGGBB) and icons.
namespace app {

// The five pipeline stages: the order of the stepper, the columns and the buckets.
struct CrmStageInfo {
  std::string_view stage;
  bool open;
  std::uint32_t color;
};
inline constexpr CrmStageInfo kCrmDealStages[] = {
    {"prospect", true, 0xFF3B5BD6}, {"quote_sent", true, 0xFF5EEAD4}, {"negotiation", true, 0xFFF59E0B},
    {"won", false, 0xFF16A34A},     {"lost", false, 0xFFDC3545},
};
inline constexpr std::string_view kCrmDealTypes[] = {"new_business", "upsell", "cross_sell", "renewal",
                                                      "repeat_order"};
inline constexpr std::string_view kCrmLeadStatuses[] = {"new", "contacted", "qualified", "won", "lost"};
inline constexpr std::string_view kCrmLeadSources[] = {"call",       "walk_in", "whatsapp", "referral",
                                                        "site_visit", "web",     "other"};

// A stage outside the five is grey, as is a status outside the five.
std::uint32_t crmDealStageColor(std::string_view stage);
std::uint32_t crmLeadStatusColor(std::string_view status);
// The glyph that leads a lead card; "other" and any unknown source get a generic one.
char32_t crmLeadSourceIcon(std::string_view source);
bool crmIsLeadSource(std::string_view source);

}  // namespace app
