/*
 * Shows a client's legal dossier as a card and lets managers edit its fields and file its papers.
 * The card watches providers and rebuilds all its children whenever one changes or setClient() is
 * called, creating a fresh row for each paper slot. Edits and filings run as spawned coroutines
 * that end by invalidating providers, and that brings the new data back through build(). Since a
 * rebuild or a closed page can destroy a widget while its coroutine waits, the coroutines carry a
 * lifetime token and check it before touching shared state again.
 */
#include "features/crm/client_dossier_card.h"

#include <async/spawn.h>
#include <files/owner_only_files.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>
#include <log/debug_log.h>
#include <state/provider_container.h>
#include <state/ref.h>
#include <text/trimmed_text.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/picked_images_folder_provider.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/fleet_form_sheet.h"
#include "components/overview_chip.h"
#include "components/paper_chip.h"
#include "components/pending_badge.h"
#include "data/clips/clip_file.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "data/documents/document_labels.h"
#include "data/documents/fleet_document_providers.h"
#include "data/documents/fleet_document_repository.h"
#include "data/orgs/org_providers.h"
#include "features/crm/crm_display.h"
#include "features/documents/document_create_sheet.h"
#include "features/documents/document_detail_sheet.h"
#include "features/scanner/document_scanner_screen.h"
#include "navigation/router/router_provider.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm dossier: ";

// Absent, empty and whitespace-only text all come out as "", so callers need just one empty()
// test.
std::string trimmedOr(const std::optional<std::string>& text) { return fw::trimmedText(text.value_or("")); }

Gtk::Label& label(const std::string& name, const std::string& text, const std::string& css) {
  auto& l = *Gtk::make_managed<Gtk::Label>(text);
  if (!name.empty()) l.set_name(name);
  l.set_xalign(0);
  l.set_line_wrap(true);
  applyFixedStyle(l, "label { " + css + " }");
  return l;
}

Gtk::Widget& chipWidget(const PaperChip& chip, const std::string& name) {
  auto& widget = *Gtk::make_managed<OverviewChip>(chip.label, chip.colour);
  widget.set_name(name);
  widget.set_valign(Gtk::ALIGN_CENTER);
  return widget;
}

// The parameters are taken by value so that the coroutine's frame owns them while the request
// runs. The CrmClient that comes back is dropped, because editClientDossier() refreshes by
// invalidating the providers instead.
fw::Task<void> sendDossier(std::shared_ptr<const CrmRepository> repository, std::string clientId, fw::Json patch) {
  fw::Task<CrmClient> updating = repository->updateClientContact(std::move(clientId), std::move(patch));
  co_await std::move(updating);
}

// The frame holds the router's shared_ptr until the scan ends. Having no router gives the same
// nullopt as a user who leaves the scanner, so scanCin() needs no case of its own for it.
fw::Task<std::optional<DocumentScanResult>> scanWithRouter(fw::ProviderContainer* container) {
  std::shared_ptr<fw::Router> router = container->read(routerProvider);
  if (!router) co_return std::nullopt;
  fw::Task<std::optional<DocumentScanResult>> scanning = openDocumentScanner(*container, *router);
  co_return co_await std::move(scanning);
}

// Drops the bool, so that a click handler that has no use for the result can spawn the edit as a
// Task<void>.
fw::Task<void> edited(fw::Task<bool> editing) { co_await std::move(editing); }

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The returned function keeps a pointer to the container, which must therefore outlive every copy
// of that function, including those held by the paper rows.
ClientDossierScanner clientDossierScanner(fw::ProviderContainer& container) {
  fw::ProviderContainer* owner = &container;
  return [owner] { return scanWithRouter(owner); };
}

std::vector<FleetField> clientDossierFields(const CrmClient& client, const std::string& language) {
  std::vector<FleetField> fields;
  // One key serves both as the field's key, which clientDossierPatch() later sends, and as the end
  // of its label's translation key: "taxArticle" is labelled by "crmField_taxArticle". Renaming a
  // key here therefore changes the label lookup and the patch together.
  const auto text = [&](const char* key, const std::optional<std::string>& value, int max) {
    fields.push_back({key, tr(std::string("crmField_") + key, language), FleetFieldKind::text, false, value, {}, max});
  };
  const auto date = [&](const char* key, const std::optional<std::string>& value) {
    fields.push_back(
        {key, tr(std::string("crmField_") + key, language), FleetFieldKind::date, false, value, {}, std::nullopt});
  };
  // A tax id made only of spaces counts as missing, so the field is offered then too. Once the
  // client has one, the key is absent from the form and so from the patch, which leaves the stored
  // value out of the update.
  if (trimmedOr(client.taxId).empty()) text("taxId", client.taxId, 20);
  text("commercialRegistration", client.commercialRegistration, 60);
  text("statisticalIdentifier", client.statisticalIdentifier, 60);
  text("taxArticle", client.taxArticle, 60);
  text("gerantName", client.gerantName, 160);
  date("gerantBirthDate", client.gerantBirthDate);
  text("gerantBirthPlace", client.gerantBirthPlace, 160);
  text("gerantIdNumber", client.gerantIdNumber, 30);
  date("gerantIdExpiresAt", client.gerantIdExpiresAt);
  return fields;
}

fw::Json clientDossierPatch(const FleetFormResult& values) {
  fw::Json patch = fw::Json::object();
  // An empty value is sent as an explicit null and is not left out, so that clearing a field
  // reaches the server: a result of {"taxArticle": ""} becomes {"taxArticle": null}.
  for (const auto& [key, value] : values) patch[key] = value && !value->empty() ? fw::Json(*value) : fw::Json(nullptr);
  return patch;
}

fw::Task<bool> editClientDossier(Gtk::Widget& context, fw::ProviderContainer& container, fw::LifetimeToken alive,
                                 CrmClient client) {
  fw::ProviderContainer* owner = &container;
  const std::string language = owner->read(localeProvider);
  std::shared_ptr<const CrmRepository> repository = owner->read(crmRepositoryProvider);
  const std::string id = client.id;
  // The submit function owns the repository and the id by value and refers to neither the context
  // widget nor the client, so it can run after this call has suspended, whatever has happened to
  // the widget.
  FleetSubmit submit = [repository, id](FleetFormResult values) {
    return sendDossier(repository, id, clientDossierPatch(values));
  };
  fw::Task<bool> showing = showFleetFormSheet(context, *owner, clientDossierFields(client, language), std::move(submit),
                                              tr("crmDossierEdit", language), tr("crmSave", language));
  const bool saved = co_await std::move(showing);
  // The form may be answered after the widget that opened it is gone, so the container is touched
  // only while the token still holds. The result is returned in either case.
  if (saved && alive) {
    owner->invalidate(crmClientRecordProvider(id));
    owner->invalidate(crmClientsProvider);
  }
  co_return saved;
}

ClientDossierPaperRow::ClientDossierPaperRow(fw::ProviderContainer& container, ClientPaperSlot slot, std::string orgId,
                                             std::string clientId, bool canManage, ClientDossierScanner scanner)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8),
      container_(container),
      slot_(std::move(slot)),
      orgId_(std::move(orgId)),
      clientId_(std::move(clientId)),
      canManage_(canManage),
      scanner_(std::move(scanner)) {
  const std::string language = container.read(localeProvider);
  // Taken once so that the paper's status and its chip are worked out against the same day, even
  // around midnight.
  const CalendarDay today = localToday();
  set_name("crm-paper-" + slot_.kind);
  const VehiclePaper paper = slot_.asPaper(today);

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& top = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  // A pointer and not a reference, because a filled slot swaps it below for the button that wraps
  // the label.
  Gtk::Widget* title =
      &label("crm-paper-title", documentKindLabel(language, slot_.kind), "color: #FFFFFF; font-weight: 600;");
  if (slot_.paper) {
    // A filled row opens its paper.
    auto& open = *Gtk::make_managed<Gtk::Button>();
    open.set_name("crm-paper-open-" + slot_.kind);
    open.set_relief(Gtk::RELIEF_NONE);
    applyFixedStyle(open, "button { padding: 0; min-height: 0; }");
    open.add(*title);
    // The click handler runs long after the constructor has returned, so the id and the right to
    // manage are copied into it and the container goes in as a pointer.
    const std::string paperId = slot_.paper->id;
    fw::ProviderContainer* owner = &container;
    const bool manage = canManage_;
    open.signal_clicked().connect(
        [this, owner, paperId, manage] { showDocumentSheet(*this, *owner, paperId, manage); });
    // From here on title is the button, so the packing below is the same for filled and empty
    // rows.
    title = &open;
  }
  top.pack_start(*title, Gtk::PACK_SHRINK);
  top.pack_start(chipWidget(paperChip(paper, language, today), "crm-paper-status-" + slot_.kind), Gtk::PACK_SHRINK);
  if (slot_.paper)
    top.pack_start(*Gtk::make_managed<PendingBadge>(container, "fleetDocuments", slot_.paper->id), Gtk::PACK_SHRINK);
  column.pack_start(top, Gtk::PACK_SHRINK);
  if (const std::string detail = paperDetailLine(paper, language); !detail.empty())
    column.pack_start(label("crm-paper-detail", detail, "color: #94A3B8; font-size: 12px;"), Gtk::PACK_SHRINK);
  if (slot_.kind == "cin_gerant")
    column.pack_start(label("crm-paper-hint", tr("crmDossierScanHint", language), "color: #64748B; font-size: 12px;"),
                      Gtk::PACK_SHRINK);
  pack_start(column, Gtk::PACK_EXPAND_WIDGET);

  // A paper is filed under orgId_, so without an organisation there is no button. action_ then
  // stays null, which setBusy() allows for.
  if (canManage_ && !orgId_.empty()) {
    const bool cin = slot_.kind == "cin_gerant";
    // A filed paper decides the wording first, but the slot's kind alone decides what a click
    // does: an identity card already on file reads "vehOvPaperReplace" and still opens the
    // scanner.
    const char* key = slot_.paper ? "vehOvPaperReplace" : cin ? "crmDossierScan" : "vehOvPaperAdd";
    action_ = Gtk::make_managed<Gtk::Button>(tr(key, language));
    action_->set_name("crm-paper-add-" + slot_.kind);
    action_->set_valign(Gtk::ALIGN_CENTER);
    action_->signal_clicked().connect([this, cin] {
      if (busy_) return;
      // Both coroutines are static and get the row as a pointer with a token. The row can be
      // destroyed while they wait, so they must look at the token before they use self after a
      // wait.
      fw::spawn(cin ? scanCin(this, lifetime_.token()) : file(this, lifetime_.token()), kLogPrefix);
    });
    pack_start(*action_, Gtk::PACK_SHRINK);
  }
  show_all_children();
}

void ClientDossierPaperRow::setBusy(bool busy) {
  busy_ = busy;
  if (!action_) return;
  action_->set_sensitive(!busy);
  if (busy) {
    auto& spinner = *Gtk::make_managed<Gtk::Spinner>();
    spinner.set_name("crm-paper-busy");
    spinner.start();
    action_->set_image(spinner);
    // GTK hides the image of a button that also has a label unless its settings or this flag say
    // otherwise, so without the flag the spinner might not be seen.
    action_->set_always_show_image(true);
  } else {
    action_->set_always_show_image(false);
  }
}

fw::Task<void> ClientDossierPaperRow::file(ClientDossierPaperRow* self, fw::LifetimeToken alive) {
  // What is needed after the wait is copied out of the row first. Once the sheet closes, self is
  // not used again, and the container only while the token holds.
  fw::ProviderContainer* container = &self->container_;
  const std::string clientId = self->clientId_;
  fw::Task<bool> creating =
      showDocumentCreateSheet(*self, *container, self->orgId_, "customer", clientId, self->slot_.kind);
  const bool created = co_await std::move(creating);
  // The card watches this provider, so invalidating it is enough to bring the new paper, its chip
  // and the count up to date.
  if (created && alive) container->invalidate(clientPapersProvider(clientId));
}

fw::Task<void> ClientDossierPaperRow::scanCin(ClientDossierPaperRow* self, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  if (!self->scanner_) co_return;
  // The copy lives in the coroutine's frame, so the function object stays valid while its task
  // runs even if the row and its scanner_ are destroyed.
  ClientDossierScanner scanner = self->scanner_;
  fw::Task<std::optional<DocumentScanResult>> scanning = scanner();
  const std::optional<DocumentScanResult> scan = co_await std::move(scanning);
  // The page check is a precondition of pages.front() below, and the token check one of every
  // later use of self. A scan that arrives after the row has gone is dropped here, before anything
  // is written to disk.
  if (!scan || scan->pages.empty() || !alive) co_return;
  // The row turns busy only now, with a scan in hand, so leaving the scanner without finishing
  // never starts the spinner.
  self->setBusy(true);
  const std::string language = container->read(localeProvider);
  const std::string clientId = self->clientId_;
  DocumentDraft draft;
  draft.orgId = self->orgId_;
  draft.entityType = "customer";
  draft.entityId = clientId;
  draft.documentType = "cin_gerant";
  draft.withFile = true;
  // path and failure are declared outside the try block because the removal of the file and the
  // message to the user come after it, on success and on failure alike.
  std::string path;
  std::exception_ptr failure;
  try {
    // The card is a person's identity paper: it waits in this user's own folder (0700) as
    // a file only this user reads (0600), and goes whatever the outcome.
    const std::string folder = container->read(pickedImagesFolderProvider);
    fw::OwnerOnlyFiles::createDirectories(folder);
    // A single page is stored as its own JPEG, while two pages, such as the front and back of a
    // card, go as the scan's one PDF. The same flag picks the file name and the content, so the
    // two cannot disagree.
    const bool pdf = scan->pages.size() > 1;
    path = folder + "/" + clientCinFileName(clientId, nowMs(), pdf);
    clip_file::writeOwned(path, pdf ? scan->pdf : scan->pages.front().jpeg);
    fw::Task<FleetDocument> uploading =
        container->read(fleetDocumentRepositoryProvider)->createWithFile(std::move(draft), path);
    co_await std::move(uploading);
  } catch (...) {
    // The failure is logged at once but kept for later, since the row that would show it may have
    // been destroyed during the upload.
    failure = std::current_exception();
    logUnlessCancelled(kLogPrefix, "the scanned card was not filed", failure);
  }
  // This comes before the token check because the file has to go even when the row did not survive
  // the upload. path is still empty if the failure came before the name was built. A removal that
  // fails is only logged and does not change the message shown.
  if (!path.empty() && std::remove(path.c_str()) != 0) fw::debugLog(kLogPrefix, "the scanned card file stayed");
  if (!alive) co_return;
  // The host may be null, for instance when the row is not inside such a window. The message is
  // then skipped, but the papers are still reloaded.
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self);
  if (failure) {
    if (host) host->snackBars().showErrorMessage(refusalOrFailureText(language, failure, "crmDossierScanFailed"));
  } else {
    container->invalidate(clientPapersProvider(clientId));
    if (host) host->snackBars().showMessage(tr("crmDossierSaved", language));
  }
  self->setBusy(false);
}

// An empty scanner falls back to the one over the router. ref_ gets the callback that runs
// build(), but the first build waits for the body, when every member that build() and its handlers
// use has been constructed.
ClientDossierCard::ClientDossierCard(fw::ProviderContainer& container, CrmClient client, ClientDossierScanner scanner)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      client_(std::move(client)),
      scanner_(scanner ? std::move(scanner) : clientDossierScanner(container)),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  applyFixedStyle(*this,
                  "box#crm-dossier-card { background: #111A2C; border: 1px solid #273449; "
                  "border-radius: 12px; padding: 12px; }");
  ref_.rebuild();
}

ClientDossierCard::~ClientDossierCard() = default;

void ClientDossierCard::setClient(CrmClient client) {
  client_ = std::move(client);
  // client_ is a plain member that ref_ does not watch, so a new client shows only after an
  // explicit rebuild.
  ref_.rebuild();
}

void ClientDossierCard::build() {
  // These are watched and not just read, so a change of language, rights, organisation or papers
  // runs build() again.
  const std::string language = ref_.watch(localeProvider);
  const bool canManage = ref_.watch(canManageCrmProvider);
  const std::string orgId = ref_.watch(effectiveOrgIdProvider).value_or("");
  const auto papers = ref_.watch(clientPapersProvider(client_.id));
  const CrmClient client = client_;
  const CalendarDay today = localToday();
  // The old children go before any new one is packed, otherwise each rebuild would add a second
  // dossier below the first.
  fw::ui::releaseChildren(*this);

  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::fileText);
  applyFixedStyle(icon, "label { color: #F79527; font-size: 18px; }");
  head.pack_start(icon, Gtk::PACK_SHRINK);
  auto& titles = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  titles.pack_start(label("crm-dossier-title", tr("crmDossierTitle", language), "color: #FFFFFF; font-weight: 800;"),
                    Gtk::PACK_SHRINK);
  // Until the papers load, the slots are made from an empty list. They are not shown in that
  // state, as both the count and the rows wait for hasValue().
  std::vector<ClientPaperSlot> slots = clientPaperSlots(papers.valueOrNull().value_or(std::vector<FleetDocument>()));
  if (papers.hasValue()) {
    const auto [have, need] = clientDossierProgress(slots);
    titles.pack_start(
        label("crm-dossier-count",
              crmFill(ref_, "crmDossierPapersN", {{"have", std::to_string(have)}, {"need", std::to_string(need)}}),
              "color: #94A3B8; font-size: 12px;"),
        Gtk::PACK_SHRINK);
  }
  head.pack_start(titles, Gtk::PACK_EXPAND_WIDGET);
  if (canManage) {
    auto& edit = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::pencil, tr("crmDossierEdit", language));
    edit.set_name("crm-dossier-edit");
    edit.set_valign(Gtk::ALIGN_START);
    fw::ProviderContainer* owner = &container_;
    // The handler carries its own copy of the client as this build showed it. The token is the
    // card's and not the button's, so a rebuild that replaces the button while the form is open
    // does not stop the refresh after a save.
    edit.signal_clicked().connect([this, owner, client] {
      fw::spawn(edited(editClientDossier(*this, *owner, lifetime_.token(), client)), kLogPrefix);
    });
    head.pack_start(edit, Gtk::PACK_SHRINK);
  }
  pack_start(head, Gtk::PACK_SHRINK);

  pack_start(label("", tr("crmDossierNumbers", language), "color: #CBD5E1; font-weight: bold;"), Gtk::PACK_SHRINK);
  auto& numbers = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  numbers.set_name("crm-dossier-numbers");
  const std::pair<const char*, std::string> rows[] = {
      {"taxId", trimmedOr(client.taxId)},
      {"commercialRegistration", trimmedOr(client.commercialRegistration)},
      {"statisticalIdentifier", trimmedOr(client.statisticalIdentifier)},
      {"taxArticle", trimmedOr(client.taxArticle)},
  };
  for (const auto& [key, value] : rows)
    if (!value.empty())
      numbers.pack_start(*Gtk::make_managed<crm_ui::ValueRow>(tr(std::string("crmField_") + key, language), value),
                         Gtk::PACK_SHRINK);
  // Blank numbers were skipped above, so a box without children means that none of the four has a
  // value.
  if (numbers.get_children().empty())
    numbers.pack_start(label("crm-dossier-empty", tr("crmDossierEmpty", language), "color: #94A3B8;"),
                       Gtk::PACK_SHRINK);
  pack_start(numbers, Gtk::PACK_SHRINK);

  pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  pack_start(label("", tr("crmDossierGerant", language), "color: #CBD5E1; font-weight: bold;"), Gtk::PACK_SHRINK);
  auto& gerant = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  gerant.set_name("crm-dossier-gerant");
  const std::string name = trimmedOr(client.gerantName);
  const std::string idNumber = trimmedOr(client.gerantIdNumber);
  const std::string place = trimmedOr(client.gerantBirthPlace);
  const bool born = !trimmedOr(client.gerantBirthDate).empty();
  // A birth place or a card expiry alone does not count here: without a name, a card number or a
  // birth date the placeholder is shown.
  if (name.empty() && idNumber.empty() && !born) {
    gerant.pack_start(label("crm-dossier-empty", tr("crmDossierEmpty", language), "color: #94A3B8;"), Gtk::PACK_SHRINK);
  } else {
    auto& first = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    first.pack_start(label("crm-dossier-gerant-name", name.empty() ? "—" : name, "color: #FFFFFF; font-weight: bold;"),
                     Gtk::PACK_SHRINK);
    if (!trimmedOr(client.gerantIdExpiresAt).empty()) {
      // The expiry is a field of the client and not a filed paper, so a VehiclePaper is filled in
      // by hand to reuse the status and chip rules of the paper rows.
      VehiclePaper card;
      card.documentType = "cin_gerant";
      card.status = paperStatusFromDay(client.gerantIdExpiresAt, today);
      card.expiresAt = client.gerantIdExpiresAt;
      if (card.status != "valid")
        first.pack_start(chipWidget(paperChip(card, language, today), "crm-dossier-gerant-chip"), Gtk::PACK_SHRINK);
    }
    gerant.pack_start(first, Gtk::PACK_SHRINK);
    if (born || !place.empty()) {
      const std::string day = born ? formatPaperDay(client.gerantBirthDate).value_or("") : std::string();
      std::string joined = day;
      // The separator appears only between two parts: a day and a place give "day · place", while
      // a place without a day stands alone.
      if (!place.empty()) joined += (joined.empty() ? "" : " · ") + place;
      gerant.pack_start(*Gtk::make_managed<crm_ui::ValueRow>(tr("crmField_gerantBirthDate", language), joined),
                        Gtk::PACK_SHRINK);
    }
    if (!idNumber.empty())
      gerant.pack_start(*Gtk::make_managed<crm_ui::ValueRow>(tr("crmField_gerantIdNumber", language), idNumber),
                        Gtk::PACK_SHRINK);
  }
  pack_start(gerant, Gtk::PACK_SHRINK);

  pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  pack_start(label("", tr("crmDossierPapers", language), "color: #CBD5E1; font-weight: bold;"), Gtk::PACK_SHRINK);
  auto& list = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  list.set_name("crm-dossier-papers");
  // The order matters: a failed load is reported first, then a missing value counts as loading,
  // and the rows come only when neither applies.
  if (papers.hasError()) {
    logUnlessCancelled(kLogPrefix, "the papers did not load", papers.exception());
    list.pack_start(label("crm-dossier-failed", tr("errLoad", language), "color: #F87171;"), Gtk::PACK_SHRINK);
  } else if (!papers.hasValue()) {
    auto& bar = *Gtk::make_managed<Gtk::ProgressBar>();
    bar.set_name("crm-dossier-loading");
    bar.pulse();
    list.pack_start(bar, Gtk::PACK_SHRINK);
  } else {
    for (const ClientPaperSlot& slot : slots)
      list.pack_start(
          *Gtk::make_managed<ClientDossierPaperRow>(container_, slot, orgId, client.id, canManage, scanner_),
          Gtk::PACK_SHRINK);
  }
  pack_start(list, Gtk::PACK_SHRINK);
  // GTK 3 widgets start hidden, so the children made in this build need this call to appear.
  show_all_children();
}

}  // namespace app
