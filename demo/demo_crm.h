#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "support/loopback_server.h"

// Customer relations of the demonstration backend: leads in every status with their
// activities and follow-ups, the concrete plan's customers as CRM clients with contacts,
// deals through the five stages with their lines, and quotes. Writes are kept for the
// backend's life; a create that repeats an "Idempotency-Key" gets the first answer again.
namespace demo {

// Registers "/crm" and its children under `api`; call it after addConcreteDay, whose
// customers are the clients, and before any catch-all route.
void addCrm(testsupport::LoopbackServer& server, const std::string& api);

// The rows of the scopes "crmLeads" and "crmActivities" as the first synchronisation gives
// them; empty for any other scope.
nlohmann::json crmScopeRows(const std::string& scope);

}  // namespace demo
