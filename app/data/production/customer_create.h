#pragma once

#include <async/task.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/production/plant_customers.h"
#include "data/production/production_api.h"

namespace app {

// A customer chosen or made: its id and the name to show for it.
struct CustomerChoice {
  std::string id;
  std::string name;

  bool operator==(const CustomerChoice&) const = default;
};

// One customer the server found like the new one.
struct CustomerMatch {
  std::string id;
  std::string label;

  bool operator==(const CustomerMatch&) const = default;
};

// What the duplicate question shows: the matches, and whether the server lets the user
// create the customer anyway ("possible_duplicate", not "duplicate").
struct DuplicateQuestion {
  std::vector<CustomerMatch> matches;
  bool mayCreateAnyway = false;
};

// The user's answer: none to cancel, a match to use it, a match with an empty id to
// create the customer anyway.
using AskDuplicate = std::function<fw::Task<std::optional<CustomerMatch>>(DuplicateQuestion question)>;

// Creates the customer of the typed fields (`name` already trimmed and not empty) through
// the server's duplicate check: a 409 "duplicate" or "possible_duplicate" asks the user,
// who may use a match (nothing is created; an empty label reads as the typed name) or,
// when allowed, create it anyway (a second create with the confirmation). After a create
// `created` runs (the callers refresh the customer lists). Any other failure runs
// `failed` once (the callers show their message) and gives none.
fw::Task<std::optional<CustomerChoice>> createCustomerChecked(std::shared_ptr<ProductionApi> api, std::string name,
                                                              std::string phone, std::string taxId, AskDuplicate ask,
                                                              std::function<void()> created,
                                                              std::function<void(std::exception_ptr)> failed);

}  // namespace app
