#pragma once

#include <string>
#include <string_view>

namespace app {

// The translation keys of the CRM's enumeration words: a fixed prefix and the word as it
// came ("crmStage_" and "quote_sent" give "crmStage_quote_sent").
std::string crmDealStageKey(std::string_view stage);
std::string crmDealTypeKey(std::string_view dealType);
std::string crmLeadStatusKey(std::string_view status);
std::string crmLeadSourceKey(std::string_view source);
std::string crmQuoteStatusKey(std::string_view status);
std::string crmKindKey(std::string_view kind);
std::string crmDirectionKey(std::string_view direction);
std::string crmOutcomeKey(std::string_view outcome);
std::string crmBuyingRoleKey(std::string_view role);

}  // namespace app
