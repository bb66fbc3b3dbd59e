/*
 * Builds translation keys by joining a fixed prefix to a word. Each list of words has its own
 * prefix, so a word used in two lists can be translated differently.
 */
#include "data/crm/crm_keys.h"

namespace app {

namespace {

// The word is not checked against a list: an unknown one yields a key of its own, and an empty one
// yields the bare prefix.
std::string keyOf(std::string_view prefix, std::string_view word) {
  std::string key(prefix);
  key += word;
  return key;
}

}  // namespace

std::string crmDealStageKey(std::string_view stage) { return keyOf("crmStage_", stage); }
std::string crmDealTypeKey(std::string_view dealType) { return keyOf("crmType_", dealType); }
std::string crmLeadStatusKey(std::string_view status) { return keyOf("crmLead_", status); }
std::string crmLeadSourceKey(std::string_view source) { return keyOf("crmSource_", source); }
std::string crmQuoteStatusKey(std::string_view status) { return keyOf("crmQuoteStatus_", status); }
std::string crmKindKey(std::string_view kind) { return keyOf("crmKind_", kind); }
std::string crmDirectionKey(std::string_view direction) { return keyOf("crmDir_", direction); }
std::string crmOutcomeKey(std::string_view outcome) { return keyOf("crmOut_", outcome); }
std::string crmBuyingRoleKey(std::string_view role) { return keyOf("crmPersonRole_", role); }

}  // namespace app
