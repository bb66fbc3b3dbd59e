#pragma once

#include <async/task.h>

namespace fw {
class ProviderContainer;
}

namespace app::office {

// The purchasing office's part of a synchronisation trigger: its waiting drafts are sent.
// When the server answers again after it could not be reached, the office's lists that
// show a saved copy or a failure are read again, so that an open screen leaves its
// offline state by itself. The container must outlive the task.
fw::Task<void> replayOfficeDrafts(fw::ProviderContainer& container, bool serverBack);

}  // namespace app::office
