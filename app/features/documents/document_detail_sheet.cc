/*
 * Shows one paper in a sheet and lets the user open or delete it. build() draws the sheet from the
 * watched language and detail, and stores the loaded paper in document_, which openFile() reads
 * later. The two actions are static coroutines: the sheet can be destroyed while they wait, so
 * each takes a lifetime token first and tests it before using the sheet again. A successful delete
 * invalidates the list and the detail, then closes the modal. The free functions at the end put
 * the sheet or a zoomed image over the caller's window.
 */
#include "features/documents/document_detail_sheet.h"

#include <async/spawn.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <ui/lucide.h>
#include <ui/release_child.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>
#include <ui/zoom_view.h>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/confirm_fleet_action.h"
#include "components/decoded_image.h"
#include "components/fixed_style.h"
#include "components/labelled_row.h"
#include "components/live_error.h"
#include "components/modal_closed.h"
#include "components/ops_sheet.h"
#include "components/show_ops_sheet.h"
#include "components/truck_link.h"
#include "components/url_opener_provider.h"
#include "data/concrete/concrete_labels.h"
#include "data/documents/document_failure.h"
#include "data/documents/document_labels.h"
#include "data/documents/fleet_document_providers.h"
#include "features/documents/document_pages_section.h"
#include "features/documents/document_texts.h"
#include "navigation/router/router_provider.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "documents: ";

// True while the widget still exists and is on screen. The token is tested first, because a
// destroyed widget must not be asked whether it is mapped.
bool shown(const fw::LifetimeToken& alive, Gtk::Widget& widget) { return alive && widget.get_mapped(); }

// Awaits the closing and drops its result, which turns the task into one without a value for
// spawn.
fw::Task<void> waitClosed(fw::Task<std::any> closing) { co_await std::move(closing); }

}  // namespace

// The build callback is handed to ref_ here, but the first build is asked for at the end of the
// body, since build() dereferences pages_.
DocumentDetailSheet::DocumentDetailSheet(fw::ProviderContainer& container, fw::Router* router, std::string documentId,
                                         bool canManage)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      container_(container),
      router_(router),
      documentId_(std::move(documentId)),
      canManage_(canManage),
      ref_(container, [this] { build(); }) {
  set_name("doc-sheet");
  pack_start(fields_, Gtk::PACK_SHRINK);
  pages_ = Gtk::make_managed<DocumentPagesSection>(container_, documentId_, canManage_);
  // Keeps show_all from the sheet or its parents from revealing the section before there is a
  // paper; build() shows and hides it explicitly.
  pages_->set_no_show_all(true);
  pack_start(*pages_, Gtk::PACK_SHRINK);
  show_all_children();
  ref_.rebuild();
}

DocumentDetailSheet::~DocumentDetailSheet() = default;

// Runs again when a watched provider changes and makes the contents of fields_ anew each time. The
// pages section lives outside fields_, so it survives a rebuild and is just given the new paper.
void DocumentDetailSheet::build() {
  const std::string language = ref_.watch(localeProvider);
  const auto detail = ref_.watch(fleetDocumentDetailProvider(documentId_));
  fw::ui::releaseChildren(fields_);
  // The bar is for a first load. A reload that still has a value goes on showing the paper.
  if (detail.isLoading() && !detail.hasValue()) {
    auto& bar = *Gtk::make_managed<Gtk::ProgressBar>();
    bar.set_name("doc-sheet-loading");
    bar.pulse();
    fields_.pack_start(bar, Gtk::PACK_SHRINK);
  }
  // An error wins over a value kept from an earlier load: the fields give way to the error and the
  // pages are hidden.
  if (detail.hasError()) {
    // The failure's own text, when there is one and it is not empty, stands above the general
    // error with its retry.
    if (const auto failure = failureAs<DocumentFailure>(detail.exception());
        failure && failure->message() && !failure->message()->empty()) {
      auto& text = *Gtk::make_managed<Gtk::Label>(*failure->message());
      text.set_name("doc-sheet-failure");
      text.set_line_wrap(true);
      applyFixedStyle(text, "* { color: #F87171; }");
      fields_.pack_start(text, Gtk::PACK_SHRINK);
    }
    logUnlessCancelled(kLogPrefix, "the paper did not load", detail.exception());
    fields_.pack_start(*Gtk::make_managed<LiveError>(container_,
                                                     [this] {
                                                       // Retry just invalidates the detail; build() watches
                                                       // it, so the new state draws itself.
                                                       container_.invalidate(
                                                           fleetDocumentDetailProvider(documentId_));
                                                     }),
                       Gtk::PACK_SHRINK);
    // With no document_, openFile() returns at once.
    document_.reset();
    pages_->hide();
    fields_.show_all();
    return;
  }
  if (!detail.hasValue()) {
    pages_->hide();
    fields_.show_all();
    return;
  }
  const FleetDocument document = detail.requireValue();
  document_ = document;
  auto& kind = *Gtk::make_managed<Gtk::Label>(documentKindLabel(language, document.documentType));
  kind.set_name("doc-sheet-kind");
  kind.set_xalign(0.0f);
  applyFixedStyle(kind, "* { color: #FFFFFF; font-size: 18px; font-weight: bold; }");
  fields_.pack_start(kind, Gtk::PACK_SHRINK);
  const std::string owner = documentTargetText(ref_, language, document);
  Gtk::Widget* ownerLink = nullptr;
  // The link needs a router, a vehicle as owner and its id. Otherwise ownerLink stays null and the
  // row gets the owner's name alone.
  if (router_ && document.entityType == "vehicle" && !document.entityId.empty()) {
    auto& link = *Gtk::make_managed<TruckLink>(container_, *router_, document.entityId, owner, kOwnerLinkColour);
    link.set_halign(Gtk::ALIGN_START);
    ownerLink = &link;
  }
  std::optional<std::string> expiry;
  if (document.expiresAt) {
    // The date is isolated so that its parts keep their order inside right-to-left text. The
    // expired mark is added outside the isolation and follows the direction of the sentence. A
    // paper without an expiry leaves the value unset.
    expiry = isolateLeftToRight(formatPlanTime(ref_, document.expiresAt));
    if (document.isExpired()) *expiry += " • " + tr("docsExpired", language);
  }
  std::vector<Gtk::Widget*> rows = {
      labelledRow("doc-row", "docsBelongsTo", language, owner, ownerLink),
      labelledRow("doc-row", "docsNumber", language, document.documentNumber),
      labelledRow("doc-row", "docsExpires", language, expiry),
  };
  if (!document.isStoredFile()) rows.push_back(labelledRow("doc-row", "docsStorageKey", language, document.storageKey));
  for (Gtk::Widget* row : rows)
    if (row) fields_.pack_start(*row, Gtk::PACK_SHRINK);
  auto& open =
      *Gtk::make_managed<fw::ui::ActionButton>(tr("docsOpen", language), fw::ui::ActionButton::Kind::filled,
                                               fw::ui::lucide::externalLink);
  open.set_name("doc-sheet-open");
  open.signal_clicked().connect([this] { fw::spawn(openFile(this), kLogPrefix); });
  fields_.pack_start(open, Gtk::PACK_SHRINK);
  if (canManage_) {
    auto& remove = *Gtk::make_managed<fw::ui::ActionButton>(tr("gfDelete", language),
                                                            fw::ui::ActionButton::Kind::outlined,
                                                            fw::ui::lucide::trash2);
    remove.set_name("doc-sheet-delete");
    applyFixedStyle(remove, "* { color: #F87171; border-color: #F87171; }");
    remove.signal_clicked().connect([this] { fw::spawn(deleteDocument(this), kLogPrefix); });
    fields_.pack_start(remove, Gtk::PACK_SHRINK);
  }
  pages_->setDocument(document);
  pages_->show();
  fields_.show_all();
}

// The paper, container and language are copied to locals before the first wait, as a rebuild may
// replace document_ and the sheet may go. There are three ways out: zoom for a stored file, launch
// for an address, and the clipboard for the rest.
fw::Task<void> DocumentDetailSheet::openFile(DocumentDetailSheet* self) {
  if (!self->document_) co_return;
  const FleetDocument document = *self->document_;
  fw::ProviderContainer* container = &self->container_;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = container->read(localeProvider);
  if (document.isStoredFile()) {
    std::string bytes;
    try {
      // The download is tied to the sheet's lifetime through its cancellable.
      fw::Task<std::string> downloading =
          container->read(fleetDocumentServiceProvider)->downloadFile(document.id, self->lifetime_.cancellable());
      bytes = co_await std::move(downloading);
    } catch (...) {
      logUnlessCancelled(kLogPrefix, "the file did not download", std::current_exception());
      if (shown(alive, *self)) tellDocuments(*self, tr("docsPreviewFailed", language));
      co_return;
    }
    // The bytes may come after the sheet was closed or hidden; no zoom view then opens over
    // whatever the user is looking at now.
    if (!shown(alive, *self)) co_return;
    showDocumentZoom(*self, *container, bytes);
    co_return;
  }
  if (const std::optional<std::string> url = document.storageUrl()) {
    bool opened = false;
    try {
      fw::Task<bool> launching = container->read(urlOpenerProvider)(*url);
      opened = co_await std::move(launching);
    } catch (...) {
      // A launch that throws leaves `opened` false and goes on to the clipboard, just like one
      // that answers false.
      logUnlessCancelled(kLogPrefix, "the address did not open", std::current_exception());
    }
    if (opened) co_return;
    // A sheet that has gone leaves the user's clipboard as it was.
    if (!alive) co_return;
  }
  // No address, or one that did not open: the reference goes to the clipboard.
  Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->set_text(document.storageKey);
  if (shown(alive, *self)) tellDocuments(*self, tr("docsLinkCopied", language));
}

// Asks, deletes, refreshes, closes, in that order. The id is copied beforehand because it is
// needed after waits that the sheet may not survive.
fw::Task<void> DocumentDetailSheet::deleteDocument(DocumentDetailSheet* self) {
  fw::ProviderContainer* container = &self->container_;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = container->read(localeProvider);
  const std::string id = self->documentId_;
  fw::Task<bool> asking = confirmFleetAction(*self, *container, tr("gfDelete", language), tr("docsDeleteConfirm", language));
  const bool yes = co_await std::move(asking);
  // A sheet destroyed while the question was open counts as a no, and nothing is deleted.
  if (!yes || !alive) co_return;
  try {
    fw::Task<void> deleting = container->read(fleetDocumentServiceProvider)->remove(id);
    co_await std::move(deleting);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the paper was not deleted", std::current_exception());
    if (!shown(alive, *self)) co_return;
    const auto failure = failureAs<DocumentFailure>(std::current_exception());
    // The service's own message is preferred; a failure of another type or without a message gets
    // the general text.
    tellDocuments(*self, failure && failure->message() ? *failure->message() : tr("devicesActionFailed", language));
    co_return;
  }
  // Done before the token is tested: the paper is deleted even if the sheet has gone, and whoever
  // watches these providers must learn of it.
  container->invalidate(fleetDocumentsProvider);
  container->invalidate(fleetDocumentDetailProvider(id));
  if (!alive) co_return;
  // The host is looked up before the modal closes, because closing may take the sheet out of its
  // window. The message then goes through the host and no longer touches the sheet.
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self);
  if (fw::ui::ModalLayer* modal = enclosingModal(*self)) modal->close();
  if (host) host->snackBars().showMessage(tr("docsDeleted", language));
}

void showDocumentSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string documentId,
                       bool canManage) {
  std::shared_ptr<fw::Router> router;
  try {
    // A router that cannot be read is no reason to withhold the sheet: the pointer stays null and
    // the owner becomes plain text.
    router = container.read(routerProvider);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the owner opens no page: ") + e.what());
  }
  const std::string language = container.read(localeProvider);
  auto& detail = *Gtk::make_managed<DocumentDetailSheet>(container, router.get(), std::move(documentId), canManage);
  auto& sheet = *Gtk::make_managed<OpsSheet>(container, tr("docsTitle", language), std::vector<Gtk::Widget*>{&detail});
  sheet.show_all();
  try {
    fw::spawn(waitClosed(showOpsSheet(context, sheet)), kLogPrefix);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the paper sheet did not open: ") + e.what());
  }
}

// Does nothing when the context is in no window.
void showDocumentZoom(Gtk::Widget& context, fw::ProviderContainer& container, const std::string& bytes) {
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(context);
  if (!host) return;
  const std::string language = container.read(localeProvider);
  auto& view =
      *Gtk::make_managed<fw::ui::ZoomView>(decodedImage(bytes), tr("docsNotPreviewable", language), tr("fcCancel", language));
  host->openModal(view);
  // Focus comes after opening, as a widget must be in a window to take it.
  view.focusPanel();
}

}  // namespace app
