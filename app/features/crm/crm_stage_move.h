#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/crm/crm_records.h"
#include "data/crm/crm_repository.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// One move of a deal to another stage or of a lead to another status: the steps are the
// same, the texts, the write and what reloads afterwards differ.
struct CrmStageMove {
  std::string target;
  // The lost reason already on the record: sent along with every move but "lost".
  std::optional<std::string> currentReason;
  std::string lostTitleKey;
  std::string lostLabelKey;
  std::string lostSubmitKey;
  // Asked before a move to "won" when set: title, body and confirm label.
  std::optional<std::string> wonTitle;
  std::optional<std::string> wonBody;
  std::optional<std::string> wonConfirm;
  // Sends the move with the reason to send.
  std::function<fw::Task<void>(std::optional<std::string> reason)> write;
  std::string okKey;
  std::string failKey;
  // Said instead when the server could not be reached and the record is changed online
  // only, so that nothing was kept to go later; empty where the write is queued.
  std::string offlineKey;
  // Run after a successful write.
  std::function<void(fw::ProviderContainer&)> invalidate;
};

// The move of `deal` to `stage` through `moveDealStage` with the deal's version; on
// success the record, the deals and the pipeline reload.
CrmStageMove crmDealStageMove(std::shared_ptr<const CrmRepository> repository, const CrmDeal& deal,
                              const std::string& stage, const std::string& language);
// The move of `lead` to `status` through `updateLead` ("status", "lostReason" when there
// is one) with `expectedVersion`; on success the lead's record, the leads and the open
// follow-ups reload.
CrmStageMove crmLeadStageMove(std::shared_ptr<const CrmRepository> repository, const CrmLead& lead,
                              const std::string& status, std::int64_t expectedVersion);

// Runs a move from `context`: a move to "lost" first asks the reason (required, prefilled
// with the present one; the form only keeps it), a move to "won" asks for a confirmation
// when the move says so, then the write runs with a snack bar of its outcome. Nothing is
// sent when the form is closed, the confirmation declined or `context` is gone or hidden
// meanwhile. True when the write succeeded.
fw::Task<bool> runCrmStageMove(Gtk::Widget& context, fw::ProviderContainer& container, fw::LifetimeToken alive,
                               CrmStageMove move);

}  // namespace app
