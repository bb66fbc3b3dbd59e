#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <json/json.h>

#include <memory>
#include <optional>
#include <string>

namespace app {

class KavriApi;

// GET `path` with the query "orgId" when `orgId` names an organisation (none or empty
// sends no query), its answer read as wire::fetchJson reads it.
fw::Task<fw::Json> fetchOrgScoped(std::shared_ptr<KavriApi> api, std::string path, std::optional<std::string> orgId,
                                  fw::Cancellable cancellable = {});

}  // namespace app
