#pragma once

#include <async/task.h>
#include <state/family.h>
#include <state/future_provider.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/profile/staff_paper.h"

namespace app {

class KavriApi;

// The papers waiting for a staff decision, for the organisation in effect ("orgId" only
// when there is one), in the server's order: the object items of "papers". Released when
// nobody watches it.
extern const fw::FutureProvider<std::vector<StaffPaper>> papersToCheckProvider;

// The raw bytes of a paper's file, by paper id; none for an empty answer. Released when
// nobody watches it. Asked only for papers whose file is an image.
extern const fw::FutureProviderFamily<std::optional<std::string>, std::string> paperImageProvider;

// The addresses of a paper's decision and file, the id as one encoded path segment.
std::string paperApprovePath(const std::string& id);
std::string paperRejectPath(const std::string& id);
std::string paperFilePath(const std::string& id);

// Accepts the paper (an empty object as body) or refuses it with {"reason": reason}.
// Failures are the HTTP client's.
fw::Task<void> approvePaper(std::shared_ptr<KavriApi> api, std::string id);
fw::Task<void> rejectPaper(std::shared_ptr<KavriApi> api, std::string id, std::string reason);

}  // namespace app
