// The customer-relations readers over any text: the first line is a search, the rest a
// JSON answer that every record parser, answer reader and record assembler reads, and
// whose members the custom fields, derived values, searches and pipeline are built from.
// Nothing may fail on content, and the custom fields keep their limits.
#include <glib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "data/crm/crm_fields.h"
#include "data/crm/crm_matching.h"
#include "data/crm/dio_crm_repository.h"
#include "data/crm/local_crm_repository.h"
#include "fuzz_input.h"

namespace {

// A fixed instant, so that the overdue, rotting and validity answers depend on the input alone and
// a kept input replays the same way.
constexpr std::int64_t kNow = 1'799'582'400'000;

// The object test comes first because size() would also count the elements of a list. Lengths are
// in characters, not bytes: a key of 48 two-byte letters takes 96 bytes and still passes. Only
// texts have a length limit; numbers and booleans pass as they are, while a null, a list or a
// nested object ends the run.
void checkFields(const fw::Json& fields) {
  fuzzing::require(fields.is_object() && fields.size() <= 24, "at most 24 custom fields");
  for (const auto& [key, value] : fields.items()) {
    fuzzing::require(!key.empty() && g_utf8_strlen(key.c_str(), -1) <= 48, "a field key of 1 to 48 characters");
    fuzzing::require(value.is_number() || value.is_boolean() || value.is_string(), "a field value is a scalar");
    if (value.is_string()) {
      const std::string& text = value.get_ref<const std::string&>();
      fuzzing::require(!text.empty() && g_utf8_strlen(text.c_str(), -1) <= 500, "a field text of 1 to 500 characters");
    }
  }
}

// Reads one value as every kind of record, whatever it really is, so that a parser also meets
// members meant for another. Results cast to void are dropped on purpose: the call is the test,
// since an exception that leaves it ends the run.
void readObject(const fw::Json& object, const std::string& search) {
  const app::CrmLead lead = app::CrmLead::fromJson(object);
  (void)lead.toJsonRow();
  (void)lead.followUpOverdue(kNow);
  (void)app::crmLeadMatches(lead, search);
  const app::CrmClient client = app::CrmClient::fromDirectoryRow(object);
  checkFields(client.customFields);
  (void)client.followUpOverdue(kNow);
  (void)app::crmClientMatches(client, search);
  const app::CrmActivity activity = app::CrmActivity::fromJson(object);
  (void)activity.followUpOverdue(kNow);
  (void)activity.mentionedNames();
  const app::CrmDeal deal = app::CrmDeal::fromJson(object);
  (void)deal.isRotting(kNow);
  (void)app::crmDealMatches(deal, search);
  const app::CrmQuote quote = app::CrmQuote::fromJson(object);
  (void)quote.isPastValidity(kNow);
  (void)quote.effectiveTotal();
  checkFields(app::CrmPerson::fromJson(object).customFields);
  (void)app::CrmChange::fromJson(object);
  (void)app::CrmDealLine::fromJson(object).toJson();
  (void)lead.withQueued({activity});
  (void)client.withLog({activity, activity}, 1);
  (void)app::compareLeadsByWorkQueue(lead, app::CrmLead::fromJson(fw::Json::object()));
  (void)app::compareClientsByWorkQueue(client, app::CrmClient::fromDirectoryRow(fw::Json::object()));
  // The same deal goes in twice, and the list must still hold five stages whatever stage the deal
  // names.
  fuzzing::require(app::CrmPipeline::fromDeals({deal, deal}, kNow).stages.size() == 5, "five stages from deals");
  (void)app::LocalCrmRepository::sortLogNewestFirst({activity, app::CrmActivity::fromJson(fw::Json::object())});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a line feed the body is empty, does not parse, and the input ends at the discarded
  // check below.
  const auto [search, body] = fuzzing::firstLine(fuzzing::textOf(data, size));
  const fw::Json answer = fw::Json::parse(body, nullptr, false);
  if (answer.is_discarded()) return 0;
  checkFields(app::crmFieldsValues(answer));
  (void)app::mentionsOf(answer);
  (void)app::DioCrmRepository::leadRecordFrom(answer);
  (void)app::DioCrmRepository::recordFrom(answer);
  (void)app::DioCrmRepository::dealRecordFrom(answer);
  (void)app::DioCrmRepository::pipelineFrom(answer, kNow);
  for (const fw::Json& row : app::DioCrmRepository::rowsAny(answer, {"leads", "opportunities", "quotations"}))
    readObject(row, std::string(search));
  // The answer is also read as a record itself, so that a bare record outside any list reaches the
  // parsers.
  if (answer.is_object()) readObject(answer, std::string(search));
  return 0;
}
