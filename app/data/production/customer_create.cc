/*
 * Creates a customer in at most two attempts with a question to the user between them. The first
 * attempt is unconfirmed; its failure becomes either a duplicate question or a call to the failure
 * callback. Only an answer with an empty id leads to the second, confirmed attempt. Request
 * exceptions are carried as values, because C++ does not allow co_await inside a catch handler and
 * the question must be awaited.
 */
#include "data/production/customer_create.h"

#include <http/http_exception.h>
#include <http/http_response.h>

#include <exception>
#include <utility>

#include "base/api/failure_kind.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// Accepts whole numbers as well as text, so 42 reads as "42"; any other type, a fraction included,
// reads as empty.
std::string textOf(const fw::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  return {};
}

// The duplicate question of a refused create, or none when the refusal is another one.
std::optional<DuplicateQuestion> duplicateQuestionOf(const std::exception_ptr& failure) {
  const ClassifiedFailure refused = classifyFailure(failure);
  if (refused.source != FailureSource::httpClient || !refused.is(FailureKind::conflict)) return std::nullopt;
  const fw::Json& body = refused.body;
  if (!body.is_object()) return std::nullopt;
  const std::string error = body.contains("error") ? textOf(body["error"]) : std::string();
  if (error != "duplicate" && error != "possible_duplicate") return std::nullopt;
  DuplicateQuestion question;
  question.mayCreateAnyway = error == "possible_duplicate";
  // A missing or malformed list of matches still leaves a question to ask, just with nothing to
  // choose from.
  if (body.contains("matches") && body["matches"].is_array())
    for (const fw::Json& match : body["matches"])
      if (match.is_object())
        question.matches.push_back(CustomerMatch{match.contains("id") ? textOf(match["id"]) : std::string(),
                                                 match.contains("label") ? textOf(match["label"]) : std::string()});
  return question;
}

// The outcome of one create: the id when it succeeded, the exception when it threw.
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
    // Keeps the exception alive past the handler, so that it can be classified and handed to the
    // failure callback later.
    result.failure = std::current_exception();
  }
  co_return result;
}

}  // namespace

fw::Task<std::optional<CustomerChoice>> createCustomerChecked(std::shared_ptr<ProductionApi> api, std::string name,
                                                              std::string phone, std::string taxId, AskDuplicate ask,
                                                              std::function<void()> created,
                                                              std::function<void(std::exception_ptr)> failed) {
  // The typed fields are copied, not moved, because the second attempt and the returned choice
  // still need them.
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
  // Cancelling is not a failure: neither callback runs.
  if (!answer) co_return std::nullopt;
  // An existing customer is taken, so `created` does not run.
  if (!answer->id.empty()) co_return CustomerChoice{answer->id, answer->label.empty() ? name : answer->label};
  // There is no second question: if the confirmed create is refused as well, even as a duplicate,
  // that goes to `failed`.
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
