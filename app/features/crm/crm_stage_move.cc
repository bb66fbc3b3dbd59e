/*
 * Moves a deal or a lead to another stage through one shared flow. A builder packs the record's
 * texts, its write and its provider refresh into a move; the runner asks for a lost reason or a
 * confirmation, sends the write and refreshes on success. The runner does not know the record's
 * kind, so what differs between deals and leads belongs in the builders.
 */
#include "features/crm/crm_stage_move.h"

#include <gtkmm/widget.h>
#include <state/provider_container.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/confirm_fleet_action.h"
#include "components/fleet_form_sheet.h"
#include "components/run_fleet_write.h"
#include "data/crm/crm_deal_providers.h"
#include "data/crm/crm_deal_record_provider.h"
#include "data/crm/crm_lead_providers.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"

namespace app {

namespace {

// The arguments are taken by value because the task outlives the call that starts it; the shared
// pointer keeps the repository alive until the answer is in.
fw::Task<void> sendDealMove(std::shared_ptr<const CrmRepository> repository, std::string id, std::string stage,
                            std::int64_t version, std::optional<std::string> reason) {
  fw::Task<CrmDeal> moving = repository->moveDealStage(std::move(id), std::move(stage), version, std::move(reason));
  co_await std::move(moving);
}

fw::Task<void> sendLeadMove(std::shared_ptr<const CrmRepository> repository, std::string id, std::string status,
                            std::int64_t version, std::optional<std::string> reason) {
  fw::Json changes = fw::Json::object();
  changes["status"] = status;
  // Without a reason the key is left out, not sent as null: "lost" with "too dear" gives both
  // keys, a status with no reason gives "status" alone.
  if (reason) changes["lostReason"] = *reason;
  fw::Task<CrmLead> updating = repository->updateLead(std::move(id), std::move(changes), version);
  co_await std::move(updating);
}

// The form's submit step sends nothing to the server. It stores the answer where the runner reads
// it once the form is done, so the write stays in one place.
fw::Task<void> keepReason(std::shared_ptr<std::optional<std::string>> kept, FleetFormResult values) {
  *kept = fleetFormValue(values, "lostReason");
  co_return;
}

// The order matters: once `alive` has ended the widget may be gone, and `&&` then keeps
// get_mapped() from being called on it.
bool shown(const fw::LifetimeToken& alive, Gtk::Widget& context) { return alive && context.get_mapped(); }

}  // namespace

CrmStageMove crmDealStageMove(std::shared_ptr<const CrmRepository> repository, const CrmDeal& deal,
                              const std::string& stage, const std::string& language) {
  CrmStageMove move;
  move.target = stage;
  move.currentReason = deal.lostReason;
  move.lostTitleKey = "crmDealLostWhy";
  move.lostLabelKey = "crmDealLostReason";
  move.lostSubmitKey = "crmDealMarkLost";
  move.wonTitle = tr("crmDealWonTitle", language);
  move.wonBody = crmFill("crmDealWonBody", {{"title", deal.title}}, language);
  move.wonConfirm = tr("crmDealMarkWon", language);
  const std::string id = deal.id;
  // Fixed when the move is built, so the write names the version the user acted on, even if the
  // deal was reloaded while a form stood open.
  const std::int64_t version = deal.version;
  move.write = [repository, id, stage, version](std::optional<std::string> reason) {
    return sendDealMove(repository, id, stage, version, std::move(reason));
  };
  move.okKey = "crmDealStageSaved";
  move.failKey = "crmDealStageFailed";
  // Deals are not kept in the offline store: a move needs the server.
  move.offlineKey = "crmDealStageOnlineOnly";
  move.invalidate = [id](fw::ProviderContainer& container) {
    container.invalidate(crmDealRecordProvider(id));
    container.invalidate(crmDealsProvider);
    container.invalidate(crmPipelineProvider);
  };
  return move;
}

// The version comes from the caller, not from the lead. No won title is set, so the runner moves a
// lead to "won" without asking.
CrmStageMove crmLeadStageMove(std::shared_ptr<const CrmRepository> repository, const CrmLead& lead,
                              const std::string& status, std::int64_t expectedVersion) {
  CrmStageMove move;
  move.target = status;
  move.currentReason = lead.lostReason;
  move.lostTitleKey = "crmLeadLostWhy";
  move.lostLabelKey = "crmLeadLostReason";
  move.lostSubmitKey = "crmLeadMarkLost";
  const std::string id = lead.id;
  move.write = [repository, id, status, expectedVersion](std::optional<std::string> reason) {
    return sendLeadMove(repository, id, status, expectedVersion, std::move(reason));
  };
  move.okKey = "crmLeadStageSaved";
  move.failKey = "crmLeadStageFailed";
  move.invalidate = [id](fw::ProviderContainer& container) {
    container.invalidate(crmLeadRecordProvider(id));
    container.invalidate(crmLeadsProvider);
    container.invalidate(crmOpenFollowUpsProvider);
  };
  return move;
}

fw::Task<bool> runCrmStageMove(Gtk::Widget& context, fw::ProviderContainer& container, fw::LifetimeToken alive,
                               CrmStageMove move) {
  Gtk::Widget* widget = &context;
  fw::ProviderContainer* owner = &container;
  const std::string language = owner->read(localeProvider);
  // Starts as the stored reason, so a move that asks for none passes that one on: a lead lost for
  // "price" and moved elsewhere sends "price" again. It is shared because the submit callback
  // writes it while this coroutine waits.
  auto reason = std::make_shared<std::optional<std::string>>(move.currentReason);
  if (move.target == "lost") {
    std::vector<FleetField> fields{{"lostReason",
                                    tr(move.lostLabelKey, language),
                                    FleetFieldKind::multiline,
                                    true,
                                    move.currentReason,
                                    {},
                                    std::nullopt}};
    FleetSubmit submit = [reason](FleetFormResult values) { return keepReason(reason, std::move(values)); };
    fw::Task<bool> asking = showFleetFormSheet(*widget, *owner, std::move(fields), std::move(submit),
                                               tr(move.lostTitleKey, language), tr(move.lostSubmitKey, language));
    const bool kept = co_await std::move(asking);
    if (!kept || !shown(alive, *widget)) co_return false;
  }
  if (move.target == "won" && move.wonTitle) {
    fw::Task<bool> asking =
        confirmFleetAction(*widget, *owner, move.wonConfirm.value_or(""), *move.wonTitle, move.wonBody);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed) co_return false;
  }
  // Needed after the confirmation, which the widget may not have outlived; moves that asked
  // nothing are checked here too.
  if (!shown(alive, *widget)) co_return false;
  auto write = move.write;
  // Read only after the form, so it holds the reason just typed. The callback below gets its own
  // copies and does not depend on `move`.
  std::optional<std::string> toSend = *reason;
  fw::Task<bool> writing = runFleetWrite(
      *widget, *owner, [write, toSend] { return write(toSend); }, move.okKey, move.failKey, move.offlineKey);
  const bool done = co_await std::move(writing);
  // A write that did not succeed leaves the providers alone. The container is used after the last
  // wait, so it must outlive the whole task.
  if (done && move.invalidate) move.invalidate(*owner);
  co_return done;
}

}  // namespace app
