#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <state/widget_ref.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/fleet_field.h"
#include "components/fleet_form_rules.h"
#include "data/crm/client_dossier.h"
#include "data/crm/crm_client.h"
#include "data/scanner/document_scan_result.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// What scans the manager's identity card: none when the user leaves without finishing.
using ClientDossierScanner = std::function<fw::Task<std::optional<DocumentScanResult>>()>;
// The document scanner over the application's router.
ClientDossierScanner clientDossierScanner(fw::ProviderContainer& container);

// The dossier form: the NIF only while the client has none, the other numbers, the
// manager, their birth, card number and card validity, each filled with the client's.
std::vector<FleetField> clientDossierFields(const CrmClient& client, const std::string& language);
// Every field of the form as the patch: texts trimmed, an empty one null; a date as it
// stands (untouched: its text; picked: midnight UTC; cleared: null).
fw::Json clientDossierPatch(const FleetFormResult& values);
// Opens the dossier form for `client`; on a save the client's record and lists reload.
// True once saved.
fw::Task<bool> editClientDossier(Gtk::Widget& context, fw::ProviderContainer& container, fw::LifetimeToken alive,
                                 CrmClient client);

// One paper place of the dossier: its kind, status chip, the pending badge of a filed
// paper, number and expiry, the scan hint of the identity card, and for managers with an
// organisation the button that files, replaces or scans it; a filled row opens its paper.
// Widget names: crm-paper-<kind>, crm-paper-status-<kind>, crm-paper-detail,
// crm-paper-add-<kind>, crm-paper-open-<kind>.
class ClientDossierPaperRow : public Gtk::Box {
 public:
  // The container must outlive the row.
  ClientDossierPaperRow(fw::ProviderContainer& container, ClientPaperSlot slot, std::string orgId, std::string clientId,
                        bool canManage, ClientDossierScanner scanner);

  bool busy() const { return busy_; }
  static fw::Task<void> file(ClientDossierPaperRow* self, fw::LifetimeToken alive);
  static fw::Task<void> scanCin(ClientDossierPaperRow* self, fw::LifetimeToken alive);

 private:
  void setBusy(bool busy);

  fw::ProviderContainer& container_;
  ClientPaperSlot slot_;
  std::string orgId_;
  std::string clientId_;
  bool canManage_;
  ClientDossierScanner scanner_;
  bool busy_ = false;
  Gtk::Button* action_ = nullptr;
  fw::Lifetime lifetime_;
};

// The legal dossier of a client: the head with the papers counted and, for managers, the
// edit button; the company numbers; whoever signs, with a chip for an identity card due or
// past; the eight papers, a progress bar while they first load and "errLoad" after a failed
// load. Widget names: crm-dossier-card, crm-dossier-count, crm-dossier-edit,
// crm-dossier-numbers, crm-dossier-empty, crm-dossier-gerant, crm-dossier-gerant-chip,
// crm-dossier-papers, crm-dossier-loading, crm-dossier-failed.
class ClientDossierCard : public Gtk::Box {
 public:
  static constexpr const char* kKey = "crm-dossier-card";

  // The container must outlive the card. Without a scanner, the document scanner.
  ClientDossierCard(fw::ProviderContainer& container, CrmClient client, ClientDossierScanner scanner = {});
  ~ClientDossierCard() override;

  void setClient(CrmClient client);

 private:
  void build();

  fw::ProviderContainer& container_;
  CrmClient client_;
  ClientDossierScanner scanner_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
