/*
 * Shows a driver's stored papers as row cards and runs the open, edit, delete and upload actions
 * behind their buttons. A build watches the language, the rights and the document list, stores the
 * first two in the tab's fields, then hands the list to the base tab, whose row callback reads
 * those fields. Each button spawns a static coroutine that works on copies and tests whether the
 * section is still shown before it touches the widget again after a wait. A successful write
 * invalidates the documents provider rather than editing the rows. The free functions at the end
 * turn records into texts, form fields and drafts, without widgets.
 */
#include "features/fleet/driver_documents_tab.h"

#include <async/lifetime.h>
#include <async/spawn.h>
#include <gdkmm/pixbufloader.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/state.h>
#include <ui/action_button.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/async_list_section.h"
#include "components/confirm_fleet_action.h"
#include "components/decoded_image.h"
#include "components/driver_document_picker.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/fleet_form_sheet.h"
#include "components/fleet_row_card.h"
#include "components/modal_closed.h"
#include "components/run_fleet_write.h"
#include "components/show_ops_sheet.h"
#include "data/fleet/driver_file_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "features/fleet/driver_file_header.h"
#include "features/fleet/file_record_tab.h"
#include "features/fleet/file_rows.h"

namespace app {

namespace {

using Repository = std::shared_ptr<DioDriverFileRepository>;

constexpr fw::ui::Color kDeleteRed = fw::ui::Color::rgb(0xEF4444);

// Compares the exact string, case included. The form uses it to decide on an extra choice, and the
// photo proposal uses it to refuse a kind that is not in the list.
bool isDriverKind(std::string_view type) {
  const auto& kinds = driverDocumentKinds();
  return std::find(kinds.begin(), kinds.end(), type) != kinds.end();
}

// The first entry with the key wins. A key that is not there gives nullopt, so callers choose
// their own fallback, as documentDraftOf does for the type.
std::optional<std::string> valueAt(const FleetFormResult& values, std::string_view key) {
  for (const auto& [name, value] : values)
    if (name == key) return value;
  return std::nullopt;
}

// The picked image is ours: it goes when the upload that picked it ends, sent or not.
struct PickedImage {
  // Empty until a pick succeeds, and then the destructor has nothing to remove. Copying is deleted
  // because a second holder would remove the same file while the first still needs it.
  std::string path;
  PickedImage() = default;
  PickedImage(const PickedImage&) = delete;
  PickedImage& operator=(const PickedImage&) = delete;
  ~PickedImage() {
    if (path.empty()) return;
    // The error_code overload reports a failed removal, such as a file already gone, without
    // throwing; an exception leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

// A stored file on black: the image, which zooms with the buttons and pans by scrolling,
// or the white not-previewable text for bytes that are no image.
class DocumentPreview : public fw::ui::ModalLayer {
 public:
  DocumentPreview(const std::string& bytes, const std::string& language)
      : ModalLayer("docs-preview-panel", Gtk::ALIGN_FILL, Gtk::ALIGN_FILL),
        zoomIn_(fw::ui::lucide::plus, "+"),
        zoomOut_(fw::ui::lucide::minus, "−"),
        close_(fw::ui::lucide::x, tr("fcCancel", language)) {
    set_name("docs-preview");
    applyFixedStyle(body(), "* { background-color: #000000; }");
    body().set_orientation(Gtk::ORIENTATION_VERTICAL);
    auto* bar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    zoomIn_.set_name("docs-preview-zoom-in");
    zoomOut_.set_name("docs-preview-zoom-out");
    close_.set_name("docs-preview-close");
    // Packed from the far end and before the branch below, so the close button stays in place with
    // or without zoom buttons beside it.
    bar->pack_end(close_, Gtk::PACK_SHRINK);
    body().pack_start(*bar, Gtk::PACK_SHRINK);
    close_.signal_clicked().connect([this] { close(); });
    image_ = decoded(bytes);
    // The zoom handlers are connected only here because zoomBy dereferences image_, which is null
    // when decoding failed. In the other branch the zoom buttons are never packed, so they do not
    // appear.
    if (image_) {
      bar->pack_start(zoomOut_, Gtk::PACK_SHRINK);
      bar->pack_start(zoomIn_, Gtk::PACK_SHRINK);
      zoomIn_.signal_clicked().connect([this] { zoomBy(1.25); });
      zoomOut_.signal_clicked().connect([this] { zoomBy(0.8); });
      picture_.set_name("docs-preview-image");
      scroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
      scroller_.add(picture_);
      body().pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
      // Factor 1.0 leaves the zoom as it is but fills picture_, which holds nothing until zoomBy
      // has run once.
      zoomBy(1.0);
    } else {
      text_.set_name("docs-preview-text");
      text_.set_text(tr("docsNotPreviewable", language));
      text_.set_line_wrap(true);
      text_.set_justify(Gtk::JUSTIFY_CENTER);
      text_.set_valign(Gtk::ALIGN_CENTER);
      applyFixedStyle(text_, "* { color: #FFFFFF; }");
      body().pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
    }
    show_all_children();
  }

  double zoom() const { return zoom_; }

 private:
  static Glib::RefPtr<Gdk::Pixbuf> decoded(const std::string& bytes) { return decodedImage(bytes); }

  // Multiplies the current zoom and scales again from the full-size image_, not from the picture
  // on show, so repeated presses do not add up blur. The steps 1.25 and 0.8 undo each other: 1.0
  // to 1.25 and back to 1.0. At the limit they do not: nine presses in reach about 7.45, the tenth
  // would give 9.31 and is held at 8.0, and one press out then gives 6.4.
  void zoomBy(double factor) {
    zoom_ = std::clamp(zoom_ * factor, 0.1, 8.0);
    // The cast cuts off the fraction, so an image 5 pixels wide at zoom 0.1 would come to 0. At
    // least 1 is kept because gdk-pixbuf refuses to scale to a width or height of zero.
    const int width = std::max(1, static_cast<int>(image_->get_width() * zoom_));
    const int height = std::max(1, static_cast<int>(image_->get_height() * zoom_));
    picture_.set(image_->scale_simple(width, height, Gdk::INTERP_BILINEAR));
  }

  // The decoded original, kept unscaled as the source for every zoom step; null when the bytes are
  // no image.
  Glib::RefPtr<Gdk::Pixbuf> image_;
  double zoom_ = 1.0;
  fw::ui::IconButton zoomIn_;
  fw::ui::IconButton zoomOut_;
  fw::ui::IconButton close_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Image picture_;
  Gtk::Label text_;
};

// The source sheet's content: each entry closes the sheet with its source.
Gtk::Widget& sourceChoices(const std::string& language) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->set_name("df-documents-source");
  column->set_margin_start(16);
  column->set_margin_end(16);
  column->set_margin_top(12);
  column->set_margin_bottom(16);
  auto* title = Gtk::make_managed<Gtk::Label>(tr("w9pDocSource", language));
  title->set_xalign(0.0f);
  column->pack_start(*title, Gtk::PACK_SHRINK);
  struct Entry {
    const char* name;
    const char* key;
    char32_t icon;
    fw::ImageSource source;
  };
  for (const Entry& entry :
       {Entry{"df-documents-camera", "docsCamera", fw::ui::lucide::camera, fw::ImageSource::camera},
        Entry{"df-documents-gallery", "docsGallery", fw::ui::lucide::image, fw::ImageSource::gallery}}) {
    auto* button =
        Gtk::make_managed<fw::ui::ActionButton>(tr(entry.key, language), fw::ui::ActionButton::Kind::text, entry.icon);
    button->set_name(entry.name);
    button->signal_clicked().connect([button, source = entry.source] {
      // The layer is looked up at the click, since the button is not yet inside any sheet while
      // this content is being built. The value must go in as an fw::ImageSource, the exact type
      // uploadFlow casts back to.
      if (auto* layer = enclosingModal(*button)) layer->close(source);
    });
    column->pack_start(*button, Gtk::PACK_SHRINK);
  }
  column->show_all();
  return *column;
}

// Does nothing when the widget has no window host. Callers check first that the section is still
// shown, because context is dereferenced here.
void tellInSnackBar(Gtk::Widget& context, const std::string& text) {
  if (auto* host = fw::ui::WindowHost::of(context)) host->snackBars().showMessage(text);
}

class DocumentsTab : public FileRecordTab<DriverDocument> {
 public:
  // The two callbacks go to the base before container_ and driverId_ are initialised. They only
  // capture this, so the base may keep them but must not call them during its own construction.
  DocumentsTab(fw::ProviderContainer& container, std::string driverId)
      : FileRecordTab(
            container, "df-documents-tab", "dfDocEmpty",
            [this] { container_.invalidate(driverDocumentsProvider(driverId_)); },
            [this](const std::vector<DriverDocument>& rows) -> Gtk::Widget& { return rowsOf(rows); }),
        container_(container),
        driverId_(std::move(driverId)),
        ref_(container, [this] { build(); }) {
    // The first build runs from the constructor body, when every member it writes or reads exists.
    ref_.rebuild();
  }

 private:
  // The order matters: language_, manage_ and open_ are set before showRecords, because rowsOf
  // reads them when it makes the cards. Showing the records first would give rows in the old
  // language or with the old buttons.
  void build() {
    language_ = ref_.watch(localeProvider);
    manage_ = ref_.watch(canManageDriverDocumentsProvider);
    const std::optional<Driver> driver = watchFileDriver(ref_, driverId_);
    // While no driver is known, the user id is nullopt and the own-account rule cannot match, so
    // opening then depends on the manage right alone.
    open_ = mayOpenDocuments(manage_, ref_.watch(signedInUserIdProvider), driver ? driver->userId : std::nullopt);
    setAction(manage_, tr("w9pDocUpload", language_), fw::ui::lucide::upload, "df-documents-add", [this] { upload(); });
    showRecords(ref_.watch(driverDocumentsProvider(driverId_)));
  }

  Gtk::Widget& rowsOf(const std::vector<DriverDocument>& documents) {
    std::vector<Gtk::Widget*> cards;
    for (const DriverDocument& document : documents) {
      const std::string key = "df-document-" + document.id;
      RecordRowTexts texts = documentRowTexts(document, language_);
      for (std::string& line : texts.lines) line = isolateDates(line);
      std::vector<Gtk::Widget*> actions;
      // Two separate conditions: open_ concerns the user and is the same for all rows, while
      // opensStoredFile concerns this one document. A manager therefore still gets no eye button
      // on a file kept elsewhere.
      if (open_ && opensStoredFile(document)) {
        auto* openButton = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::eye, tr("docsOpen", language_));
        openButton->set_name(key + "-open");
        openButton->signal_clicked().connect([this, id = document.id] { openFile(id); });
        actions.push_back(openButton);
      }
      if (manage_) {
        auto* editButton = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::pencil, tr("w9pDocEdit", language_));
        editButton->set_name(key + "-edit");
        // Captures the whole document by value, since the click comes long after the loop and the
        // list it reads from may be gone. Opening needs no more than the id.
        editButton->signal_clicked().connect([this, document] { edit(document); });
        actions.push_back(editButton);
        auto* remove = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::trash2, tr("dfDelete", language_));
        remove->set_name(key + "-delete");
        applyFixedStyle(remove->icon(), "* { color: " + kDeleteRed.css() + "; }");
        remove->signal_clicked().connect([this, document] { askToDelete(document); });
        actions.push_back(remove);
      }
      std::vector<Glib::ustring> lines(texts.lines.begin(), texts.lines.end());
      auto* card = Gtk::make_managed<FleetRowCard>(texts.title, std::nullopt, std::nullopt, lines, actions);
      card->set_name(key);
      cards.push_back(card);
    }
    return fileRows(cards);
  }

  // The submit callback holds the repository, the driver's id and the document itself, not this,
  // so it does not depend on the tab still existing. The original document goes along with the new
  // draft.
  void edit(DriverDocument document) {
    Repository repo = container_.read(driverFileRepositoryProvider);
    FleetSubmit submit = [repo, driverId = driverId_, document](FleetFormResult values) {
      return repo->updateDocument(driverId, document, documentDraftOf(values));
    };
    fw::spawn(formFlow(&container_, this, documentFormFields(document, language_), std::move(submit),
                       tr("w9pDocEdit", language_), driverId_),
              "driver document edit: ");
  }

  void askToDelete(DriverDocument document) {
    fw::spawn(deleteFlow(&container_, this, lifetime_.token(), container_.read(driverFileRepositoryProvider), driverId_,
                         std::move(document), language_),
              "driver document delete: ");
  }

  void openFile(std::string documentId) {
    fw::spawn(openFlow(&container_, this, lifetime_.token(), container_.read(driverFileRepositoryProvider), driverId_,
                       std::move(documentId), language_),
              "driver document open: ");
  }

  void upload() {
    fw::spawn(uploadFlow(&container_, this, lifetime_.token(), driverId_, language_), "driver document upload: ");
  }

  // Takes no lifetime token because context is used only before the wait; afterwards it touches
  // just the container, which outlives the tab. A sheet closed without saving leaves the list as
  // it is.
  static fw::Task<void> formFlow(fw::ProviderContainer* container, Gtk::Widget* context, std::vector<FleetField> fields,
                                 FleetSubmit submit, std::string title, std::string driverId) {
    auto showing = showFleetFormSheet(*context, *container, std::move(fields), std::move(submit), std::move(title));
    const bool saved = co_await showing;
    if (saved) container->invalidate(driverDocumentsProvider(driverId));
  }

  // Static with parameters by value, so everything it needs lives in the coroutine frame even if
  // the tab is destroyed while the question is open.
  static fw::Task<void> deleteFlow(fw::ProviderContainer* container, Gtk::Widget* context, fw::LifetimeToken alive,
                                   Repository repo, std::string driverId, DriverDocument document,
                                   std::string language) {
    auto asking = confirmFleetAction(*context, *container, tr("dfDelete", language), tr("dfDeleteConfirm", language));
    const bool confirmed = co_await asking;
    // The check comes after the confirmation because runFleetWrite needs a live context. If the
    // section went away meanwhile, nothing is deleted even when the user confirmed.
    if (!confirmed || !fileSectionShown(alive, context)) co_return;
    std::function<fw::Task<void>()> action = [repo, driverId, document] {
      return repo->deleteDocument(driverId, document);
    };
    auto writing = runFleetWrite(*context, *container, std::move(action), "dfDeleted");
    co_await writing;
    // The outcome of the write is not looked at here: once the wait returns, the list is loaded
    // afresh, so it shows what the server now holds.
    container->invalidate(driverDocumentsProvider(driverId));
  }

  // The exception is kept instead of handled in the catch block, so that one check after the
  // download covers success and failure alike. When the section is gone, neither a preview, a
  // message nor a log line follows.
  static fw::Task<void> openFlow(fw::ProviderContainer* container, Gtk::Widget* context, fw::LifetimeToken alive,
                                 Repository repo, std::string driverId, std::string documentId, std::string language) {
    std::string bytes;
    std::exception_ptr failure;
    try {
      auto downloading = repo->documentFile(driverId, documentId);
      bytes = co_await downloading;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!fileSectionShown(alive, context)) co_return;
    if (failure) {
      logUnlessCancelled("driver document: ", "download failed", failure);
      tellInSnackBar(*context, failureText(language, failure, "docsPreviewFailed"));
      co_return;
    }
    auto* host = fw::ui::WindowHost::of(*context);
    if (!host) co_return;
    host->openModal(*Gtk::make_managed<DocumentPreview>(bytes, language));
    (void)container;
  }

  static fw::Task<void> uploadFlow(fw::ProviderContainer* container, Gtk::Widget* context, fw::LifetimeToken alive,
                                   std::string driverId, std::string language) {
    auto choosing = showOpsSheet(*context, sourceChoices(language));
    const std::any chosen = co_await choosing;
    // The pointer form of any_cast gives null instead of throwing when the sheet closed with no
    // value or one of another type, which ends the upload here.
    const auto* source = std::any_cast<fw::ImageSource>(&chosen);
    if (!source || !fileSectionShown(alive, context)) co_return;
    const fw::ImageSource from = *source;

    // Declared before the pick so that it lives in the coroutine frame to the very end: each
    // co_return below, and the normal end, removes the file.
    PickedImage picked;
    try {
      DriverDocumentPicker pick = container->read(driverDocumentPickerProvider);
      auto picking = pick(from);
      std::optional<std::string> path = co_await picking;
      if (path) picked.path = *path;
    } catch (...) {
      logUnlessCancelled("driver document: ", "picking failed", std::current_exception());
      if (fileSectionShown(alive, context)) tellInSnackBar(*context, tr("docsPhotoFailed", language));
      co_return;
    }
    // An empty path means nothing was picked and ends the upload silently.
    if (picked.path.empty() || !fileSectionShown(alive, context)) co_return;

    // Stays empty when there is no service or organisation, when either permission is missing, or
    // when the reading fails. The form then opens blank with "license" chosen, so the upload never
    // depends on the reading.
    std::optional<DriverDocument> prefilled;
    const std::string orgId = container->read(effectiveOrgIdProvider).value_or("");
    std::shared_ptr<const FleetDocumentService> service = container->read(fleetDocumentServiceProvider);
    if (service && !orgId.empty() && container->read(hasOrgPermissionProvider("assistant.use")) &&
        container->read(hasOrgPermissionProvider("drivers.update"))) {
      DocumentDraft draft;
      draft.orgId = orgId;
      draft.entityType = "driver";
      draft.entityId = driverId;
      // A starting value, sent before the kind of paper is known. The proposal may name another
      // kind, which proposedDocument takes over if it is listed.
      draft.documentType = "license";
      draft.withFile = true;
      try {
        auto reading = service->readPhoto(draft, picked.path);
        const DocumentPhotoProposal proposal = co_await reading;
        prefilled = proposedDocument(proposal);
      } catch (...) {
        // The user fills the form in himself.
        logUnlessCancelled("driver document: ", "reading the photo failed", std::current_exception());
      }
      // Needed only in this branch, because without the reading nothing has waited since the
      // previous check.
      if (!fileSectionShown(alive, context)) co_return;
    }

    Repository repo = container->read(driverFileRepositoryProvider);
    // The callback copies the path, not the file. The file must exist until the sheet has closed,
    // which holds because picked is destroyed only after the wait below.
    FleetSubmit submit = [repo, driverId, path = picked.path](FleetFormResult values) {
      return repo->uploadDocument(driverId, documentDraftOf(values), path);
    };
    auto showing = showFleetFormSheet(*context, *container, documentFormFields(prefilled, language), std::move(submit),
                                      tr("w9pDocUpload", language));
    const bool saved = co_await showing;
    if (saved) container->invalidate(driverDocumentsProvider(driverId));
  }

  fw::ProviderContainer& container_;
  std::string driverId_;
  std::string language_;
  bool manage_ = false;
  bool open_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace

const std::vector<std::string>& driverDocumentKinds() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid. The order is the one the form shows.
  static const std::vector<std::string> kinds = {"license",
                                                 "certification",
                                                 "insurance",
                                                 "registration",
                                                 "technical_inspection",
                                                 "autorisation_circulation",
                                                 "maintenance_invoice",
                                                 "other"};
  return kinds;
}

std::string driverDocTypeLabel(std::string_view type, std::string_view language) {
  if (type == "other") return tr("w9pDocOther", language);
  return documentKindLabel(language, type);
}

// The expiry line is added even when no date is set, so a card has one line without a number and
// two with one.
RecordRowTexts documentRowTexts(const DriverDocument& document, std::string_view language) {
  RecordRowTexts texts;
  texts.title = driverDocTypeLabel(document.documentType, language);
  if (document.documentNumber) texts.lines.push_back(*document.documentNumber);
  texts.lines.push_back(expiryLine(document.expiresAt, language));
  return texts;
}

// The four keys here are the ones documentDraftOf looks up; renaming one in a single place would
// silently drop that value. An upload may also pass a document, the one proposed from the photo,
// so a given document does not by itself mean an edit.
std::vector<FleetField> documentFormFields(const std::optional<DriverDocument>& editing, std::string_view language) {
  FleetField type;
  type.key = "type";
  type.label = tr("w9pDocType", language);
  type.kind = FleetFieldKind::choice;
  type.required = true;
  type.initial = editing ? editing->documentType : std::string("license");
  // A stored type such as "visa" gives nine choices, with "visa" first and selected. Without the
  // extra entry the initial value would match no choice.
  if (editing && !isDriverKind(editing->documentType))
    type.choices.emplace_back(editing->documentType, driverDocTypeLabel(editing->documentType, language));
  for (const std::string& kind : driverDocumentKinds())
    type.choices.emplace_back(kind, driverDocTypeLabel(kind, language));

  FleetField number;
  number.key = "number";
  number.label = tr("docsNumber", language);
  number.initial = editing ? editing->documentNumber : std::nullopt;
  number.maxLength = 80;

  FleetField issued;
  issued.key = "issuedAt";
  issued.label = tr("dfIssuedAt", language);
  issued.kind = FleetFieldKind::date;
  issued.initial = editing ? editing->issuedAt : std::nullopt;

  FleetField expires;
  expires.key = "expiresAt";
  expires.label = tr("dfExpiresAt", language);
  expires.kind = FleetFieldKind::date;
  expires.initial = editing ? editing->expiresAt : std::nullopt;
  return {type, number, issued, expires};
}

// The fallback covers a missing type only; an empty string would pass through unchanged. The days
// are passed on as text, without parsing or comparing them.
DriverDocumentDraft documentDraftOf(const FleetFormResult& values) {
  return DriverDocumentDraft{valueAt(values, "type").value_or("license"), valueAt(values, "number"),
                             valueAt(values, "issuedAt"), valueAt(values, "expiresAt")};
}

// Fills only what the form reads and leaves the id and other fields at their defaults, so the
// result is not a stored record. A proposed "passport" is not listed and becomes "license", while
// its number and days are kept.
DriverDocument proposedDocument(const DocumentPhotoProposal& proposal) {
  DriverDocument document;
  document.documentType =
      proposal.documentType && isDriverKind(*proposal.documentType) ? *proposal.documentType : std::string("license");
  document.documentNumber = proposal.documentNumber;
  document.issuedAt = proposal.issuedAt;
  document.expiresAt = proposal.expiresAt;
  return document;
}

bool mayOpenDocuments(bool manage, const std::optional<std::string>& signedInUserId,
                      const std::optional<std::string>& driverUserId) {
  // The test for an empty id keeps two empty strings from counting as the same account. Without
  // the manage right, "u1" opens the files of a driver whose user id is "u1", but not those of one
  // with no account.
  return manage || (signedInUserId && !signedInUserId->empty() && driverUserId && *signedInUserId == *driverUserId);
}

// Searching backwards from position 0 can match only at the very start: "fleet/a.jpg" passes,
// "old/fleet/a.jpg" does not.
bool opensStoredFile(const DriverDocument& document) { return document.storageKey.rfind("fleet/", 0) == 0; }

Gtk::Widget& documentsTab(fw::ProviderContainer& container, std::string driverId) {
  return *Gtk::make_managed<DocumentsTab>(container, std::move(driverId));
}

}  // namespace app
