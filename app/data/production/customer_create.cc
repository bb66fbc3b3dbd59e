#include "data/production/customer_create.h"

#include <http/http_exception.h>
#include <http/http_response.h>
#include <json/json_lists.h>
#include <json/json_members.h>

#include <exception>
#include <utility>

#include "base/api/failure_kind.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// A member as text: a string as it is, an integer as its digits, anything else empty.
std::string textOf(const fw::Json& object, std::string_view key) {
  const fw::Json& value = fw::json::memberOrNull(object, key);
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  return {};
}

// The duplicate question of a refused create, or none when the refusal is another one.
std::optional<DuplicateQuestion> duplicateQuestionOf(const std::exception_ptr& failure) {
  const ClassifiedFailure refused = classifyFailure(failure);
  if (refused.source != FailureSource::httpClient || !refused.is(FailureKind::conflict)) return std::nullopt;
  const fw::Json& body = refused.body;
  const std::string error = textOf(body, "error");
  if (error != "duplicate" && error != "possible_duplicate") return std::nullopt;
  DuplicateQuestion question;
  question.mayCreateAnyway = error == "possible_duplicate";
  for (const fw::Json& match : fw::json::listOfObjects(body, "matches"))
    question.matches.push_back(CustomerMatch{textOf(match, "id"), textOf(match, "label")});
  return question;
}

struct Attempt {
  std::optional<std::string> id;
  std::exception_ptr failure;
};

fw::Task<Attempt> attempt(std::shared_ptr<ProductionApi> api, bool confirm, std::string name, std::string phone,
                          std::string taxId) {
  Attempt result;
  try {
    auto creating = api->createCustomer(confirm, std::move(name), std::move(phone), std::move(taxId));
    result.id = co_await creating;
  } catch (...) {
    result.failure = std::current_exception();
  }
  co_return result;
}

}  // namespace

fw::Task<std::optional<CustomerChoice>> createCustomerChecked(std::shared_ptr<ProductionApi> api, std::string name,
                                                              std::string phone, std::string taxId, AskDuplicate ask,
                                                              std::function<void()> created,
                                                              std::function<void(std::exception_ptr)> failed) {
  auto first = attempt(api, false, name, phone, taxId);
  const Attempt tried = co_await first;
  if (tried.id) {
    created();
    co_return CustomerChoice{*tried.id, name};
  }
  std::optional<DuplicateQuestion> question = duplicateQuestionOf(tried.failure);
  if (!question) {
    failed(tried.failure);
    co_return std::nullopt;
  }
  auto asking = ask(std::move(*question));
  const std::optional<CustomerMatch> answer = co_await asking;
  if (!answer) co_return std::nullopt;
  if (!answer->id.empty()) co_return CustomerChoice{answer->id, answer->label.empty() ? name : answer->label};
  auto second = attempt(api, true, name, phone, taxId);
  const Attempt confirmed = co_await second;
  if (!confirmed.id) {
    failed(confirmed.failure);
    co_return std::nullopt;
  }
  created();
  co_return CustomerChoice{*confirmed.id, name};
}

}  // namespace app
