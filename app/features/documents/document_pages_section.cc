/*
 * Shows the images of one paper and lets a manager add or remove pages. setDocument() stores the
 * paper and triggers build(), which watches the locale and the page list, takes thumbnails from
 * kept_ or makes them, and hands them to placeThumbs(). The coroutines addPhotos() and
 * removePage() change pages through the service and then call refresh(), so the new list comes
 * back through build(). Both use busy_: while it is set, build() disables adding and takes the
 * delete actions away. After a suspension the section may be gone, so they test a lifetime token
 * before touching it.
 */
#include "features/documents/document_pages_section.h"

#include <async/spawn.h>
#include <channels/image_picker.h>
#include <gtkmm/flowboxchild.h>
#include <log/debug_log.h>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/confirm_fleet_action.h"
#include "components/fixed_style.h"
#include "components/paper_photo_picker.h"
#include "data/documents/document_failure.h"
#include "data/documents/fleet_document_providers.h"
#include "features/documents/document_page_thumb.h"
#include "features/documents/document_texts.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "documents: ";

// Sides other than front and back are told apart by position: a page with side "extra" and
// position 3 gets the docsPageExtra text followed by " 3".
std::string pageLabel(const DocumentPage& page, const std::string& language) {
  if (page.side == "front") return tr("docsPageFirst", language);
  if (page.side == "back") return tr("docsPageBack", language);
  return tr("docsPageExtra", language) + " " + std::to_string(page.position);
}

// The token must stay the left operand: once the widget is destroyed, && stops there and
// get_mapped() is not called on it.
bool shown(const fw::LifetimeToken& alive, Gtk::Widget& widget) { return alive && widget.get_mapped(); }

}  // namespace

DocumentPagesSection::DocumentPagesSection(fw::ProviderContainer& container, std::string documentId, bool canManage)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      documentId_(std::move(documentId)),
      canManage_(canManage),
      ref_(container, [this] { build(); }) {
  set_name("docs-pages");
  title_.set_name("docs-pages-title");
  title_.set_xalign(0.0f);
  applyFixedStyle(title_, "* { color: #FFFFFF; font-weight: bold; font-size: 15px; }");
  spinner_.set_name("docs-pages-busy");
  // show_all() skips widgets with this flag, so neither show_all_children() below nor a parent's
  // show_all() can reveal what build() has hidden. The add buttons and retry_ carry it for the
  // same reason.
  spinner_.set_no_show_all(true);
  camera_.set_name("docs-page-add-camera");
  camera_.set_image_from_icon_name("camera-photo-symbolic");
  gallery_.set_name("docs-page-add-gallery");
  gallery_.set_image_from_icon_name("image-x-generic-symbolic");
  camera_.set_no_show_all(true);
  gallery_.set_no_show_all(true);
  camera_.signal_clicked().connect([this] { fw::spawn(addPhotos(this, fw::ImageSource::camera), kLogPrefix); });
  gallery_.signal_clicked().connect([this] { fw::spawn(addPhotos(this, fw::ImageSource::gallery), kLogPrefix); });
  header_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  header_.pack_start(spinner_, Gtk::PACK_SHRINK);
  header_.pack_start(camera_, Gtk::PACK_SHRINK);
  header_.pack_start(gallery_, Gtk::PACK_SHRINK);
  retry_.set_name("docs-pages-retry");
  retry_.set_image_from_icon_name("view-refresh-symbolic");
  retry_.set_always_show_image(true);
  retry_.set_relief(Gtk::RELIEF_NONE);
  retry_.set_halign(Gtk::ALIGN_START);
  retry_.set_no_show_all(true);
  retry_.signal_clicked().connect([this] { refresh(); });
  thumbs_.set_selection_mode(Gtk::SELECTION_NONE);
  thumbs_.set_homogeneous(false);
  thumbs_.set_column_spacing(8);
  thumbs_.set_row_spacing(8);
  thumbs_.set_max_children_per_line(20);
  thumbs_.set_min_children_per_line(6);
  thumbs_.set_halign(Gtk::ALIGN_START);
  pack_start(header_, Gtk::PACK_SHRINK);
  pack_start(retry_, Gtk::PACK_SHRINK);
  pack_start(thumbs_, Gtk::PACK_SHRINK);
  show_all_children();
}

// The thumbnails are ours: they leave their places before the flow box goes.
DocumentPagesSection::~DocumentPagesSection() { placeThumbs({}, false); }

// Keeps a copy, so the caller's object may go after the call. build() takes from it only whether
// there is a stored main file; the pages are looked up by documentId_, which is fixed at
// construction.
void DocumentPagesSection::setDocument(const FleetDocument& document) {
  document_ = document;
  ref_.rebuild();
}

void DocumentPagesSection::build() {
  // Before setDocument() there is nothing to show and no provider is watched yet; its rebuild is
  // what brings the section to life.
  if (!document_) return;
  const std::string language = ref_.watch(localeProvider);
  title_.set_text(tr("docsPhotos", language));
  camera_.set_tooltip_text(tr("docsAddPhoto", language));
  gallery_.set_tooltip_text(tr("docsGallery", language));
  retry_.set_label(tr("offRetry", language));
  camera_.set_visible(canManage_);
  gallery_.set_visible(canManage_);
  camera_.set_sensitive(!busy_);
  gallery_.set_sensitive(!busy_);
  spinner_.set_visible(busy_);
  if (busy_)
    spinner_.start();
  else
    spinner_.stop();
  const auto pages = ref_.watch(documentPagesProvider(documentId_));
  retry_.set_visible(pages.hasError());
  std::vector<DocumentPageThumb*> shownThumbs;
  std::map<std::string, std::unique_ptr<DocumentPageThumb>> keep;
  // Moves the thumbnail from kept_ to keep, or makes one when the key is new. Only a new one
  // receives the loader, so a kept thumbnail does not fetch its bytes again. What stays behind in
  // kept_ belongs to images no longer listed.
  const auto take = [&](const std::string& key, const std::string& label,
                        std::function<fw::Task<std::string>()> loader) -> DocumentPageThumb& {
    auto found = kept_.find(key);
    std::unique_ptr<DocumentPageThumb> made =
        found != kept_.end() ? std::move(found->second)
                             : std::make_unique<DocumentPageThumb>(container_, key, label, std::move(loader));
    DocumentPageThumb& ref = *made;
    keep[key] = std::move(made);
    return ref;
  };
  // The loaders capture the service and the ids by value, because a load can still be running
  // after this build has returned.
  const std::shared_ptr<const FleetDocumentService> service = container_.read(fleetDocumentServiceProvider);
  const std::string id = documentId_;
  if (document_->isStoredFile()) {
    DocumentPageThumb& recto = take("docs-page-recto-" + id, tr("docsPageFirst", language),
                                    [service, id] { return service->downloadFile(id); });
    recto.setDelete({});
    shownThumbs.push_back(&recto);
  }
  // A refresh may start from nothing: the pages last known stand until the new list
  // comes, so that their thumbnails stay and only new pages load.
  if (pages.hasError())
    knownPages_.reset();
  else if (pages.hasValue())
    knownPages_ = pages.requireValue();
  if (knownPages_) {
    for (const DocumentPage& page : *knownPages_) {
      const std::string pageId = page.id;
      DocumentPageThumb& thumb = take("docs-page-" + pageId, pageLabel(page, language),
                                      [service, id, pageId] { return service->downloadPage(id, pageId); });
      // Set again on each build, since a kept thumbnail still carries the action of the build
      // before; an empty function takes it away while a change is running.
      if (canManage_ && !busy_)
        thumb.setDelete([this, pageId] { fw::spawn(removePage(this, pageId), kLogPrefix); });
      else
        thumb.setDelete({});
      shownThumbs.push_back(&thumb);
    }
  }
  // True on a first load, and on a reload after an error, which has cleared knownPages_. A reload
  // with known pages shows their thumbnails instead of the placeholder.
  const bool placeholder = pages.isLoading() && !knownPages_;
  // Must come before kept_ is replaced: it takes the old thumbnails out of the flow box, so those
  // destroyed by the assignment no longer have a parent.
  placeThumbs(shownThumbs, placeholder);
  kept_ = std::move(keep);  // thumbnails of pages that went are dropped here
}

// Empties the flow box and fills it again in the given order. It owns none of the thumbnails; they
// belong to kept_ or, during a build, to keep.
void DocumentPagesSection::placeThumbs(const std::vector<DocumentPageThumb*>& thumbs, bool placeholder) {
  for (Gtk::Widget* child : thumbs_.get_children()) {
    // A flow box wraps each child in a FlowBoxChild. The thumbnail is taken out of that wrapper
    // first, so that it can be added again below in a new one.
    auto* slot = dynamic_cast<Gtk::FlowBoxChild*>(child);
    if (slot && slot->get_child()) slot->remove();
    thumbs_.remove(*child);
  }
  for (DocumentPageThumb* thumb : thumbs) {
    thumbs_.add(*thumb);
    thumb->show();
  }
  if (placeholder) {
    auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    box.set_name("docs-pages-placeholder");
    box.set_size_request(DocumentPageThumb::kSize, DocumentPageThumb::kSize);
    auto& spinner = *Gtk::make_managed<Gtk::Spinner>();
    spinner.start();
    box.set_center_widget(spinner);
    thumbs_.add(box);
    box.show_all();
  }
  thumbs_.show();
}

// Drops the paper's detail as well as its page list, so that both are read again after a page was
// added or removed.
void DocumentPagesSection::refresh() {
  container_.invalidate(documentPagesProvider(documentId_));
  container_.invalidate(fleetDocumentDetailProvider(documentId_));
}

// busy_ is a plain member that no provider watches, so the rebuild has to be asked for here.
void DocumentPagesSection::setBusy(bool busy) {
  busy_ = busy;
  ref_.rebuild();
}

// Uploads the chosen photos in turn. What is needed across the waits is copied out of self first;
// the language is read, not watched, because this runs outside a build.
fw::Task<void> DocumentPagesSection::addPhotos(DocumentPagesSection* self, fw::ImageSource source) {
  fw::ProviderContainer* container = &self->container_;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = container->read(localeProvider);
  const std::string id = self->documentId_;
  std::vector<std::string> paths;
  try {
    fw::Task<std::vector<std::string>> picking = container->read(paperPhotoPickerProvider)(source);
    paths = co_await std::move(picking);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the photo picker failed", std::current_exception());
    if (shown(alive, *self)) tellDocuments(*self, tr("docsPhotoFailed", language));
    co_return;
  }
  // No paths means nothing to upload. A section that is gone or off screen by now also ends it,
  // before anything is sent.
  if (paths.empty() || !shown(alive, *self)) co_return;
  self->setBusy(true);
  const std::shared_ptr<const FleetDocumentRepository> repository =
      container->read(fleetDocumentServiceProvider)->repository();
  for (const std::string& path : paths) {
    try {
      fw::Task<DocumentPage> adding = repository->addPage(id, path);
      co_await std::move(adding);
    } catch (...) {
      logUnlessCancelled(kLogPrefix, "a page was not added", std::current_exception());
      if (!alive) co_return;
      const auto failure = failureAs<DocumentFailure>(std::current_exception());
      if (shown(alive, *self))
        tellDocuments(*self, failure && failure->message() ? *failure->message() : tr("docsPageFailed", language));
      // Leaves the loop but not the method: if the third of five photos fails, the last two are
      // not tried, and the refresh below still brings in the first two.
      break;
    }
    if (!alive) co_return;
  }
  if (!alive) co_return;
  self->refresh();
  self->setBusy(false);
}

// pageId is taken by value because the rebuild after setBusy(true) replaces the delete action that
// held the caller's copy.
fw::Task<void> DocumentPagesSection::removePage(DocumentPagesSection* self, std::string pageId) {
  fw::ProviderContainer* container = &self->container_;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = container->read(localeProvider);
  fw::Task<bool> asking =
      confirmFleetAction(*self, *container, tr("gfDelete", language), tr("docsPageDeleteConfirm", language));
  const bool yes = co_await std::move(asking);
  // Only the lifetime counts here, not whether the section is on screen: a confirmed removal goes
  // on while the section is unmapped.
  if (!yes || !alive) co_return;
  self->setBusy(true);
  try {
    fw::Task<void> deleting = container->read(fleetDocumentServiceProvider)->deletePage(self->documentId_, pageId);
    co_await std::move(deleting);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "a page was not removed", std::current_exception());
    if (!alive) co_return;
    // The page list was not changed by this call, so the controls are freed without a refresh, and
    // the thumbnails stay as they are.
    self->setBusy(false);
    const auto failure = failureAs<DocumentFailure>(std::current_exception());
    if (shown(alive, *self))
      tellDocuments(*self, failure && failure->message() ? *failure->message() : tr("devicesActionFailed", language));
    co_return;
  }
  if (!alive) co_return;
  self->refresh();
  self->setBusy(false);
  if (shown(alive, *self)) tellDocuments(*self, tr("docsPageRemoved", language));
}

}  // namespace app
