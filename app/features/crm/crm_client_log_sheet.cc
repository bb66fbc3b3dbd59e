/*
 * Shows a client's logged activities in a sheet. The note, the dossier button and the heading are
 * made once in the constructor, while the list slot is refilled by build from the watched client
 * record. The opening function wraps a managed view in a sheet and leaves a spawned task waiting
 * for it to close.
 */
#include "features/crm/crm_client_log_sheet.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <log/debug_log.h>
#include <state/state.h>

#include <any>
#include <exception>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/ops_sheet.h"
#include "components/show_ops_sheet.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "features/crm/client_dossier_card.h"
#include "features/crm/crm_activity_row.h"
#include "features/crm/crm_display.h"

namespace app {

namespace {

// Drops the sheet's result, which nobody here uses, and owns the closing task while waiting.
fw::Task<void> waitClosed(fw::Task<std::any> closing) { co_await std::move(closing); }

}  // namespace

CrmClientLog::CrmClientLog(fw::ProviderContainer& container, CrmClient client)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      client_(std::move(client)),
      ref_(container, [this] { build(); }) {
  set_name("crm-client-log");
  const std::string language = container.read(localeProvider);
  // The parameter was moved into client_ by now, so the texts read the member.
  auto& note = *Gtk::make_managed<Gtk::Label>(
      crmFill("crmComingSoonRecord", {{"name", client_.name.empty() ? "—" : client_.name}}, language));
  note.set_name("crm-client-log-note");
  note.set_line_wrap(true);
  note.set_xalign(0);
  applyFixedStyle(note, "label { color: #CBD5E1; }");
  pack_start(note, Gtk::PACK_SHRINK);
  // The client's legal dossier opens in a sheet of its own.
  auto& dossier = *Gtk::make_managed<Gtk::Button>(tr("crmDossierOpen", language));
  dossier.set_name("crm-client-dossier");
  dossier.set_halign(Gtk::ALIGN_START);
  dossier.signal_clicked().connect([this] { showClientDossierSheet(*this, container_, client_); });
  pack_start(dossier, Gtk::PACK_SHRINK);
  pack_start(*Gtk::make_managed<crm_ui::CrmSheetSectionHead>(tr("crmLogSection", language)), Gtk::PACK_SHRINK);
  list_.set_name("crm-client-log-list");
  pack_start(list_, Gtk::PACK_SHRINK);
  show_all();
  ref_.rebuild();
}

// Picks one of three contents for the slot: the error, the loading view or the activity cards.
void CrmClientLog::build() {
  const auto record = ref_.watch(crmClientRecordProvider(client_.id));
  // An error replaces the list only when there is no value to show; a record that has both an
  // error and a value still shows its log.
  if (record.hasError() && !record.hasValue()) {
    list_.display(*Gtk::make_managed<LiveError>(
        container_, [this] { container_.invalidate(crmClientRecordProvider(client_.id)); }));
    return;
  }
  if (!record.hasValue()) {
    list_.display(*Gtk::make_managed<LiveLoading>(container_));
    return;
  }
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  for (const CrmActivity& activity : record.requireValue().log)
    column.pack_start(*Gtk::make_managed<CrmActivityRow>(container_, activity), Gtk::PACK_SHRINK);
  // Shows the column alone, not its children, so the visibility each card set for itself stays as
  // it is.
  column.show();
  list_.display(column, false);
}

// The view keeps its own copy of the client, so the reference need only hold during this call.
void showCrmClientLogSheet(Gtk::Widget& context, fw::ProviderContainer& container, const CrmClient& client) {
  auto& log = *Gtk::make_managed<CrmClientLog>(container, client);
  auto& sheet =
      *Gtk::make_managed<OpsSheet>(container, client.name.empty() ? "—" : client.name, std::vector<Gtk::Widget*>{&log});
  // Catches only what is thrown before spawn returns; the caller then gets a log line instead of
  // an exception.
  try {
    fw::spawn(waitClosed(showOpsSheet(context, sheet)), "crm client log: ");
  } catch (const std::exception&) {
    fw::debugLog("crm client log: ", "the sheet did not open");
  }
}

}  // namespace app
