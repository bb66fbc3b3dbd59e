/*
 * Drives a modal GTK sheet that takes photos of one vehicle's papers through upload, review and
 * confirmation. The controller holds the batch, the photos and the running operation; its change
 * signal and a rebuild of the watched providers both end in onChange(), which redraws the sheet
 * from that state. Button handlers go the other way and start controller tasks. Closing runs
 * close(), closeNow() and leave() in that order, so the server's batch is cancelled before the
 * modal layer goes. openVehiclePaperImportSheet() awaits the layer's result and may push a
 * vehicle's page from it.
 */
#include "features/documents/vehicle_paper_import_sheet.h"

#include <async/spawn.h>
#include <files/file_bytes.h>
#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <http/url_encoding.h>
#include <router/router.h>
#include <state/state.h>
#include <text/filled_text.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/release_child.h>
#include <ui/window_host.h>
#include <ui/zoom_view.h>

#include <any>
#include <cstdio>
#include <exception>
#include <utility>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/paper_photo_picker.h"
#include "components/picture_off_main_loop.h"
#include "components/show_ops_sheet.h"
#include "data/documents/fleet_document_providers.h"
#include "data/documents/paper_import_failure.h"
#include "data/documents/paper_import_rights.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/paper_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"
#include "features/documents/paper_import_group_card.h"
#include "navigation/router/router_provider.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "paper import: ";
constexpr const char* kRed = "#EF4444";

// Awaits the picker, then reads the files one after another in the order it gave them. The picker
// comes in by value, so the coroutine's frame owns it across the wait. An empty pick yields an
// empty list.
fw::Task<std::vector<PickedImportFile>> readPicked(PaperPhotoPicker picker, fw::ImageSource source) {
  fw::Task<std::vector<std::string>> picking = picker(source);
  const std::vector<std::string> paths = co_await std::move(picking);
  std::vector<PickedImportFile> files;
  for (const std::string& path : paths) {
    std::string bytes = fw::fileBytes(path);
    // The length is taken before the bytes are moved into the entry.
    const auto length = static_cast<std::int64_t>(bytes.size());
    files.push_back({path, length, std::move(bytes)});
  }
  co_return files;
}

}  // namespace

// The returned function holds its own copy of the watched picker and hands another to every pick,
// so a pick under way does not depend on this provider's state.
const fw::Provider<ImportPicker> paperImportPickerProvider([](fw::Ref& ref) -> ImportPicker {
  PaperPhotoPicker picker = ref.watch(paperPhotoPickerProvider);
  return [picker](fw::ImageSource source) { return readPicked(picker, source); };
});

// Sets up the widgets once; texts and visibility that depend on state are left to onChange(). The
// first rebuild is asked for at the very end because build() reaches controller_, which is made in
// this body and not in the initialiser list.
VehiclePaperImportSheet::VehiclePaperImportSheet(fw::ProviderContainer& container, std::string orgId,
                                                 std::string vehicleId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      orgId_(std::move(orgId)),
      vehicleId_(std::move(vehicleId)),
      language_(container.read(localeProvider)),
      close_(fw::ui::lucide::x, tr("piClose", language_)),
      ref_(container, [this] { build(); }) {
  set_name("import-sheet");
  fw::ProviderContainer* shared = &container_;
  const std::string org = orgId_;
  // The permission check captures a lifetime token, the container's address and a copy of the
  // organisation id instead of the sheet. The token is tested first, so once the sheet is gone the
  // answer is false and the container is not read.
  controller_ = std::make_shared<VehiclePaperImportController>(
      VehiclePaperImportApi(container.read(apiProvider), vehicleId_),
      [alive = lifetime_.token(), shared, org] {
        return alive && shared->read(effectiveOrgIdProvider) == std::optional<std::string>(org) &&
               shared->read(canImportVehiclePapersProvider);
      },
      container.read(paperImportPickerProvider));
  changes_ = controller_->subscribe([this] { onChange(); });
  set_margin_start(16);
  set_margin_end(16);
  set_margin_top(12);
  set_margin_bottom(16);
  title_.set_xalign(0);
  applyFixedStyle(title_, "* { font-size: 18px; font-weight: 800; }");
  close_.set_name("import-close");
  close_.signal_clicked().connect([this] { close(); });
  header_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  header_.pack_end(close_, Gtk::PACK_SHRINK);
  target_.set_name("import-target");
  target_.set_xalign(0);
  applyFixedStyle(target_, "* { color: #94A3B8; }");
  // With no_show_all set, the show_all() at the end of the constructor leaves these labels hidden.
  // onChange() decides when they appear; the progress line and the phase label follow the same
  // rule.
  for (Gtk::Label* red : {&scope_, &error_}) {
    red->set_xalign(0);
    red->set_line_wrap(true);
    red->set_no_show_all(true);
    applyFixedStyle(*red, std::string("* { color: ") + kRed + "; }");
  }
  scope_.set_name("import-scope");
  error_.set_name("import-error");
  progress_.set_name("import-progress");
  progress_.set_no_show_all(true);
  progress_.setFraction(std::nullopt);
  phase_.set_name("import-phase");
  phase_.set_xalign(0);
  phase_.set_no_show_all(true);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(content_);
  pack_start(header_, Gtk::PACK_SHRINK);
  pack_start(target_, Gtk::PACK_SHRINK);
  pack_start(scope_, Gtk::PACK_SHRINK);
  pack_start(error_, Gtk::PACK_SHRINK);
  pack_start(progress_, Gtk::PACK_SHRINK);
  pack_start(phase_, Gtk::PACK_SHRINK);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(actions_, Gtk::PACK_SHRINK);
  // Most of the window's height; neither a click beside it nor Escape dismisses it:
  // Escape runs the close action unless an operation runs.
  signal_map().connect([this] {
    // The toplevel and the modal layer can be looked up only once the sheet sits in a window,
    // hence on map. Integer arithmetic gives the height: a window of 800 yields 800 * 94 / 100 =
    // 752.
    if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel()))
      set_size_request(-1, window->get_height() * 94 / 100);
    if (fw::ui::ModalLayer* layer = enclosingModal(*this)) layer->setDismissible(false);
  });
  // Connected with `false` to run before the default handler. Escape is swallowed in all cases, so
  // it goes no further even when it does nothing: while an operation runs, or once leave() has set
  // mayClose_.
  signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        if (event->keyval != GDK_KEY_Escape) return false;
        if (!mayClose_ && !controller_->busy()) close();
        return true;
      },
      false);
  show_all();
  ref_.rebuild();
}

// The controller is shared with the group cards' context, so releasing this pointer need not end
// it; it is disposed of explicitly.
VehiclePaperImportSheet::~VehiclePaperImportSheet() { controller_->dispose(); }

// Reads the organisation and the permission at the moment of the call and also needs the sheet on
// screen. allowed_ instead keeps what the last build() saw and serves for enabling widgets.
bool VehiclePaperImportSheet::authorised() {
  return get_mapped() && container_.read(effectiveOrgIdProvider) == std::optional<std::string>(orgId_) &&
         container_.read(canImportVehiclePapersProvider);
}

// Falls back in three steps: the vehicle named by the batch, then the organisation's vehicle list
// if it has a value and contains the id, then a general phrase.
std::string VehiclePaperImportSheet::targetLabel() const {
  if (const auto& batch = controller_->batch()) return importVehicleLabel(batch->vehicle);
  if (const auto vehicles = container_.read(vehiclesProvider(std::optional<std::string>(orgId_))).valueOrNull())
    for (const ApiVehicle& vehicle : *vehicles)
      if (vehicle.id == vehicleId_) return vehicle.displayName();
  return tr("piThisVehicle", language_);
}

// Watching, rather than reading, makes a change of language, permission or organisation run this
// again. It must set language_ and allowed_ before onChange(), which uses both.
void VehiclePaperImportSheet::build() {
  language_ = ref_.watch(localeProvider);
  allowed_ = ref_.watch(canImportVehiclePapersProvider) &&
             ref_.watch(effectiveOrgIdProvider) == std::optional<std::string>(orgId_);
  title_.set_text(tr("piTitle", language_));
  close_.setTooltip(tr("piClose", language_));
  onChange();
}

// Brings the whole sheet in line with the controller and may run any number of times. Content is
// remade only when its key differs, while the action buttons are made anew on every call.
void VehiclePaperImportSheet::onChange() {
  const VehiclePaperImportController& c = *controller_;
  // Refreshes the paper lists once after a successful import. The flag is set before the
  // invalidations, so a nested call cannot repeat them. If the sheet is unmapped or unauthorised
  // at that moment the flag stays false and a later change tries again.
  if (c.saved() && !refreshed_ && get_mapped() && authorised()) {
    refreshed_ = true;
    container_.invalidate(vehiclePapersProvider(vehicleId_));
    container_.invalidate(fleetPapersSummaryProvider);
    container_.invalidate(fleetDocumentsProvider);
    if (const std::shared_ptr<LocalStore> store = container_.read(localStoreProvider)) store->warm();
  }
  close_.set_sensitive(!c.busy());
  target_.set_text(targetLabel());
  scope_.set_text(tr("piScopeChanged", language_));
  scope_.set_visible(!allowed_);
  if (c.lastError()) {
    error_.set_text(paperImportFailureText(c.lastError(), language_));
    error_.show();
  } else {
    error_.hide();
  }
  progress_.set_visible(c.busy());
  std::string phase = tr(c.phaseKey(), language_);
  // The upload phase gets a counter: two of five photos sent adds " 2/5" to the phrase.
  if (c.phaseKey() == "piUploading")
    phase += " " + std::to_string(c.uploaded()) + "/" + std::to_string(c.photos().size());
  phase_.set_text(phase);
  phase_.set_visible(c.busy());
  refreshContent();
  placeActions();
}

// The scrolling part is made again only when what it shows changed, so that an edit
// typed into a field keeps that field.
void VehiclePaperImportSheet::refreshContent() {
  const VehiclePaperImportController& c = *controller_;
  // The key must cover whatever should cause the content to be remade; something left out of it
  // stays stale on screen. Flags are written as digits: language "en", enabled, neither prepared
  // nor confirming, three photos and none uploaded start the key as "en|100|3/0". Photo names
  // follow in order, then the batch's status and version, such as "|review@4".
  std::string key = language_ + "|" + std::to_string(enabled()) + std::to_string(c.prepared()) +
                    std::to_string(c.confirming()) + "|" + std::to_string(c.photos().size()) + "/" +
                    std::to_string(c.uploaded());
  for (const ImportPhoto& photo : c.photos()) key += "|" + photo.uploadName;
  if (const auto& batch = c.batch()) key += "|" + batch->status + "@" + std::to_string(batch->version);
  if (key == contentKey_) return;
  contentKey_ = key;
  // cards_ holds bare pointers to widgets inside content_, so it is emptied together with them;
  // otherwise prepare() would call into released cards.
  fw::ui::releaseChildren(content_);
  cards_.clear();
  // The batch's status picks the content: "review" and "prepared" show the group cards, an ended
  // batch shows one closing line, and anything else, including no batch yet, shows the photos.
  const bool reviewing = c.batch() && (c.batch()->status == "review" || c.batch()->status == "prepared");
  if (!reviewing && !c.terminal()) placePhotos(content_);
  if (reviewing) placeReview(content_);
  // Tested before terminal(), so a filed batch shows its count of saved papers and not the general
  // closed message. The count is dereferenced, which relies on saved() implying a batch that has
  // one.
  if (c.saved()) {
    auto& saved = *Gtk::make_managed<Gtk::Label>(
        fw::filled(fw::filled(tr("piSaved", language_), "{n}", std::to_string(*c.batch()->savedCount())), "{vehicle}",
                   targetLabel()));
    saved.set_name("import-saved");
    saved.set_line_wrap(true);
    content_.pack_start(saved, Gtk::PACK_SHRINK);
  } else if (c.terminal()) {
    auto& closed = *Gtk::make_managed<Gtk::Label>(tr("piClosed", language_));
    closed.set_name("import-closed");
    content_.pack_start(closed, Gtk::PACK_SHRINK);
  }
  content_.show_all();
}

Gtk::Widget& VehiclePaperImportSheet::thumbnail(const std::string& bytes, int size, const std::string& name) {
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name(name);
  button.set_relief(Gtk::RELIEF_NONE);
  button.set_halign(Gtk::ALIGN_START);
  button.add(thumbnails_.view(bytes, size, name));
  // The handler keeps its own copy of the picture's bytes, so a later tap does not depend on the
  // controller's photo list. The busy state is tested at the tap, not when the button is made.
  button.signal_clicked().connect([this, bytes] {
    if (!controller_->busy()) fw::spawn(zoom(this, lifetime_.token(), bytes), kLogPrefix);
  });
  return button;
}

// Static, with the sheet passed as a pointer next to a lifetime token: the sheet may be destroyed
// while the picture is decoded, so `self` must not be touched after the wait until the token has
// been tested.
fw::Task<void> VehiclePaperImportSheet::zoom(VehiclePaperImportSheet* self, fw::LifetimeToken alive,
                                             std::string bytes) {
  fw::Task<Glib::RefPtr<Gdk::Pixbuf>> decoding = decodedOffMainLoop(std::move(bytes));
  const Glib::RefPtr<Gdk::Pixbuf> picture = co_await std::move(decoding);
  if (!alive) co_return;
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self);
  if (!host) co_return;
  auto& view = *Gtk::make_managed<fw::ui::ZoomView>(picture, tr("docsPreviewFailed", self->language_),
                                                    tr("piClose", self->language_));
  host->openModal(view);
  view.focusPanel();
}

void VehiclePaperImportSheet::placePhotos(Gtk::Box& list) {
  const VehiclePaperImportController& c = *controller_;
  auto& hint = *Gtk::make_managed<Gtk::Label>(tr("piLocalHint", language_));
  hint.set_xalign(0);
  hint.set_line_wrap(true);
  applyFixedStyle(hint, "* { color: #94A3B8; font-size: 12px; }");
  list.pack_start(hint, Gtk::PACK_SHRINK);
  // Photos can be added, moved or removed only until a batch exists. From then on the list is
  // shown without those controls, and uploaded photos get a check mark instead.
  if (!c.batch()) {
    auto& sources = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    const std::pair<const char*, fw::ImageSource> choices[] = {{"gallery", fw::ImageSource::gallery},
                                                               {"camera", fw::ImageSource::camera}};
    for (const auto& [name, source] : choices) {
      auto& button = *Gtk::make_managed<fw::ui::ActionButton>(
          tr(std::string(name) == "gallery" ? "docsGallery" : "docsCamera", language_),
          fw::ui::ActionButton::Kind::outlined,
          std::string(name) == "gallery" ? fw::ui::lucide::images : fw::ui::lucide::camera);
      button.set_name(std::string("import-") + name);
      button.set_sensitive(enabled());
      // The source is copied into the handler because the loop's binding is gone by the time of a
      // click.
      button.signal_clicked().connect([this, from = source] { fw::spawn(controller_->pick(from), kLogPrefix); });
      sources.pack_start(button, Gtk::PACK_SHRINK);
    }
    list.pack_start(sources, Gtk::PACK_SHRINK);
  }
  auto& count = *Gtk::make_managed<Gtk::Label>(
      fw::filled(tr("piPhotoCount", language_), "{n}", std::to_string(c.photos().size())));
  count.set_name("import-photo-count");
  count.set_xalign(0);
  list.pack_start(count, Gtk::PACK_SHRINK);
  for (std::size_t i = 0; i < c.photos().size(); ++i) {
    const ImportPhoto& photo = c.photos()[i];
    // Widget names count from 0 while the visible numbering counts from 1: the first photo is
    // "import-photo-0" and is labelled "1.".
    const std::string key = "import-photo-" + std::to_string(i);
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row.set_name(key);
    row.pack_start(thumbnail(photo.bytes, 64, key + "-thumb"), Gtk::PACK_SHRINK);
    auto& name = *Gtk::make_managed<Gtk::Label>(std::to_string(i + 1) + ". " + photo.name);
    name.set_xalign(0);
    name.set_line_wrap(true);
    name.set_lines(2);
    name.set_ellipsize(Pango::ELLIPSIZE_END);
    row.pack_start(name, Gtk::PACK_EXPAND_WIDGET);
    if (!c.batch()) {
      // The last column says whether the move makes sense for this row. Of three photos, row 0
      // cannot go up, and row 2 cannot go down since 2 + 1 < 3 is false.
      const std::tuple<const char*, char32_t, const char*, bool> moves[] = {
          {"-up", fw::ui::lucide::chevronUp, "piMoveUp", i > 0},
          {"-down", fw::ui::lucide::chevronDown, "piMoveDown", i + 1 < c.photos().size()},
          {"-remove", fw::ui::lucide::trash2, "piRemove", true}};
      for (const auto& [suffix, glyph, tip, possible] : moves) {
        auto& button = *Gtk::make_managed<fw::ui::IconButton>(glyph, tr(tip, language_));
        button.set_name(key + suffix);
        button.set_sensitive(enabled() && possible);
        const std::string what = suffix;
        // The handler holds the row's index, not the photo. Removing a photo changes the count in
        // the content key, so the rows are remade with fresh indexes.
        button.signal_clicked().connect([this, i, what] {
          if (what == "-remove")
            controller_->remove(i);
          else
            controller_->move(i, what == "-up" ? -1 : 1);
        });
        row.pack_start(button, Gtk::PACK_SHRINK);
      }
    } else if (photo.fileId) {
      auto& mark = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::circleCheck);
      mark.set_name(key + "-uploaded");
      applyFixedStyle(mark, "* { color: #16A34A; }");
      row.pack_start(mark, Gtk::PACK_SHRINK);
    }
    list.pack_start(row, Gtk::PACK_SHRINK);
  }
}

// Needs a batch, which it dereferences at once; refreshContent() calls it only in the two review
// states.
void VehiclePaperImportSheet::placeReview(Gtk::Box& list) {
  const PaperImportBatch& batch = *controller_->batch();
  auto& hint = *Gtk::make_managed<Gtk::Label>(tr("piReviewHint", language_));
  hint.set_name("import-review-hint");
  hint.set_xalign(0);
  hint.set_line_wrap(true);
  list.pack_start(hint, Gtk::PACK_SHRINK);
  PaperImportGroupCard::Context context;
  context.controller = controller_;
  context.language = language_;
  context.sheetVehicleId = vehicleId_;
  // A snapshot taken when the cards are made. It stays current because enabled() is part of the
  // content key, so a change of it makes new cards.
  context.enabled = enabled();
  // Finds a page's picture among the photos held locally, by the file id they got on upload. A
  // page with no matching photo gets a plain icon in the same 84 by 84 space.
  context.thumbnail = [this](const std::string& fileId) -> Gtk::Widget& {
    for (const ImportPhoto& photo : controller_->photos())
      if (photo.fileId == fileId) return thumbnail(photo.bytes, 84, "import-page-" + fileId);
    auto& missing = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::image);
    missing.set_size_request(84, 84);
    return missing;
  };
  // Leads out of the import: the id travels through close() and leave() to become the modal's
  // result, from which openVehiclePaperImportSheet() builds the route.
  context.openVehicle = [this](std::string id) { close(std::move(id)); };
  for (const PaperImportGroup& group : batch.groups) {
    auto& card = *Gtk::make_managed<PaperImportGroupCard>(context, group, batch.version);
    cards_.push_back(&card);
    list.pack_start(card, Gtk::PACK_SHRINK);
  }
}

// Chooses one main step from the state, testing confirmation first because a prepared batch also
// counts as reviewing. The done and leave buttons are added independently of that choice, so an
// ended batch can still show them.
void VehiclePaperImportSheet::placeActions() {
  fw::ui::releaseChildren(actions_);
  const VehiclePaperImportController& c = *controller_;
  const bool reviewing = c.batch() && (c.batch()->status == "review" || c.batch()->status == "prepared");
  auto button = [this](const std::string& name, const std::string& key, fw::ui::ActionButton::Kind kind,
                       bool sensitive) -> fw::ui::ActionButton& {
    auto& made = *Gtk::make_managed<fw::ui::ActionButton>(tr(key, language_), kind);
    made.set_name(name);
    made.set_sensitive(sensitive);
    actions_.pack_start(made, Gtk::PACK_SHRINK);
    return made;
  };
  // A confirmation that has begun but is not saved stays on this step, with the button's label
  // turned to a retry.
  if (c.prepared() || (c.confirming() && !c.saved())) {
    auto& summary = *Gtk::make_managed<Gtk::Label>(
        fw::filled(fw::filled(tr("piConfirmSummary", language_), "{n}", std::to_string(c.batch()->selectedCount())),
                   "{vehicle}", targetLabel()));
    summary.set_name("import-summary");
    summary.set_line_wrap(true);
    actions_.pack_start(summary, Gtk::PACK_SHRINK);
    button("import-confirm", c.confirming() ? "piRetryConfirm" : "piConfirm", fw::ui::ActionButton::Kind::filled,
           enabled())
        .signal_clicked()
        .connect([this] { fw::spawn(controller_->confirm(), kLogPrefix); });
    // Going back to editing is offered only before a confirmation has begun. The edit passed on
    // changes no group; the call is made for its effect on the controller's state.
    if (!c.confirming())
      button("import-edit", "piEditReview", fw::ui::ActionButton::Kind::text, enabled())
          .signal_clicked()
          .connect([this] { controller_->edit([](std::vector<PaperImportGroup>&) {}); });
  } else if (reviewing) {
    button("import-prepare", "piPrepare", fw::ui::ActionButton::Kind::filled, enabled() && c.canPrepare())
        .signal_clicked()
        .connect(sigc::mem_fun(*this, &VehiclePaperImportSheet::prepare));
  } else if (!c.terminal()) {
    // A batch that exists but is neither in review nor ended gets the resume label; the action is
    // analyze() in both cases.
    auto& analyze = *Gtk::make_managed<fw::ui::ActionButton>(tr(c.batch() ? "piResume" : "piAnalyze", language_),
                                                             fw::ui::ActionButton::Kind::filled, fw::ui::lucide::star);
    analyze.set_name("import-analyze");
    analyze.set_sensitive(enabled() && !c.photos().empty());
    analyze.signal_clicked().connect([this] { fw::spawn(controller_->analyze(), kLogPrefix); });
    actions_.pack_start(analyze, Gtk::PACK_SHRINK);
  }
  if (c.saved())
    button("import-done", "piClose", fw::ui::ActionButton::Kind::filled, true).signal_clicked().connect([this] {
      close();
    });
  // Appears after a failed cancellation, see closeNow(). It calls leave() directly, so no second
  // cancellation is tried.
  if (leaveOffer_ && !c.busy())
    button("import-leave", "piLeaveUnverified", fw::ui::ActionButton::Kind::text, true)
        .signal_clicked()
        .connect([this] { leave(std::nullopt); });
  actions_.show_all();
}

void VehiclePaperImportSheet::prepare() {
  bool valid = true;
  // validateDays() stands on the left of && so that it runs for every card, even after one has
  // failed; swapped, the first failure would skip the rest.
  for (PaperImportGroupCard* card : cards_) valid = card->validateDays() && valid;
  if (!valid) return;
  // Dropping the focus first lets the field being edited handle its focus-out before prepare()
  // starts.
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) window->unset_focus();
  fw::spawn(controller_->prepare(), kLogPrefix);
}

// closing_ blocks a second close while the first still waits for the cancellation; closeNow()
// clears it after the wait.
void VehiclePaperImportSheet::close(std::optional<std::string> vehicleId) {
  if (controller_->busy() || closing_) return;
  closing_ = true;
  fw::spawn(closeNow(this, lifetime_.token(), std::move(vehicleId)), kLogPrefix);
}

// Cancels the batch if still authorised, then decides whether to go. Without authorisation it
// leaves and drops the vehicle id; with no error it leaves with the id. If the controller reports
// an error, the sheet stays and shows the offer to leave anyway.
fw::Task<void> VehiclePaperImportSheet::closeNow(VehiclePaperImportSheet* self, fw::LifetimeToken alive,
                                                 std::optional<std::string> vehicleId) {
  if (self->authorised()) {
    fw::Task<void> cancelling = self->controller_->cancel();
    co_await std::move(cancelling);
  }
  if (!alive) co_return;
  self->closing_ = false;
  // Asked again because the organisation or the permission may have changed during the
  // cancellation.
  const bool authorised = self->authorised();
  if (!authorised || !self->controller_->lastError()) {
    self->leave(authorised ? std::move(vehicleId) : std::nullopt);
    co_return;
  }
  self->leaveOffer_ = true;
  self->onChange();
}

// Closing waits for the main loop's idle time, so the layer is not closed from inside the handler
// or coroutine that asked for it. mayClose_ is set at once, which keeps Escape from starting
// another close in between. track_obj voids the queued call if the sheet is destroyed first.
void VehiclePaperImportSheet::leave(std::optional<std::string> vehicleId) {
  mayClose_ = true;
  Glib::signal_idle().connect_once(sigc::track_obj(
      [this, vehicleId] {
        // An empty value means that no vehicle is to be opened.
        if (fw::ui::ModalLayer* layer = enclosingModal(*this))
          layer->close(vehicleId ? std::any(*vehicleId) : std::any());
      },
      *this));
}

fw::Task<void> openVehiclePaperImportSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId,
                                           std::string vehicleId) {
  auto& sheet = *Gtk::make_managed<VehiclePaperImportSheet>(container, std::move(orgId), std::move(vehicleId));
  // Whether the caller is still there when the sheet has closed.
  auto gone = std::make_shared<bool>(false);
  // The flag's address is both the callback's data and the key for removing it. The coroutine's
  // frame keeps the flag alive while the sheet is open.
  context.add_destroy_notify_callback(gone.get(), [](void* flag) -> void* {
    *static_cast<bool*>(flag) = true;
    return nullptr;
  });
  std::any value;
  try {
    fw::Task<std::any> showing = showOpsSheet(context, sheet);
    value = co_await std::move(showing);
  } catch (...) {
    // The callback is removed on failure as well, since it would otherwise point at a flag freed
    // with this coroutine. A destroyed caller must not be touched, hence the test first.
    if (!*gone) context.remove_destroy_notify_callback(gone.get());
    throw;
  }
  if (*gone) co_return;
  context.remove_destroy_notify_callback(gone.get());
  // The pointer form of any_cast gives null instead of throwing, so a plain close, whose result is
  // empty, ends here without navigation.
  const auto* target = std::any_cast<std::string>(&value);
  if (!target || !context.get_mapped()) co_return;
  // Nothing is pushed when there is no router or when recordRoute() returns an empty route for the
  // id.
  if (const std::shared_ptr<fw::Router> router = container.read(routerProvider))
    if (const std::string route = recordRoute("/vehicles/", *target); !route.empty()) router->push(route);
}

}  // namespace app
