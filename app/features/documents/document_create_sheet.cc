/*
 * Runs the form that creates or renews a paper, from its opening values to the saved result. The
 * fields feed a small state (owner type, target text, kind, days, photos) that draft() gathers for
 * both the photo reading and the save. build() redraws the owner part when watched data changes,
 * while the show methods redraw the rest from that state. The picking, reading and saving
 * coroutines are static, take the sheet as a pointer, and test its token and closed_ after a wait
 * before touching it. showDocumentCreateSheet() wraps the form in a frame and turns the closing
 * value into saved or not.
 */
#include "features/documents/document_create_sheet.h"

#include <async/main_loop.h>
#include <async/spawn.h>
#include <channels/image_picker.h>
#include <gtkmm/image.h>
#include <gtkmm/overlay.h>
#include <log/debug_log.h>
#include <state/ref.h>
#include <text/trimmed_text.h>
#include <ui/chip.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <any>
#include <cstdio>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "base/time/iso_date_time.h"
#include "base/time/rtl_text.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/ops_sheet.h"
#include "components/paper_photo_picker.h"
#include "components/show_ops_sheet.h"
#include "data/concrete/concrete_labels.h"
#include "data/crm/crm_providers.h"
#include "data/documents/document_failure.h"
#include "data/documents/document_kinds.h"
#include "data/documents/document_labels.h"
#include "data/documents/fleet_document_providers.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/paper_days.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "documents: ";
constexpr int kTileSize = 84;

struct Option {
  std::string id;
  std::string name;
};

// A list that is still loading or has failed counts as empty, which makes build() offer the
// free-text entry in place of a dropdown. An error wins even when a value is present.
template <class T>
std::vector<T> listedOrEmpty(const fw::AsyncValue<std::vector<T>>& list) {
  if (list.hasError() || !list.hasValue()) return {};
  return list.requireValue();
}

Gtk::Label& caption(Gtk::Label& label, const std::string& css) {
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  applyFixedStyle(label, css);
  return label;
}

// The calendar day of an ISO text on the desktop's clock, for the picker to open on.
std::optional<Glib::Date> localDayOf(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // Text that does not parse gives no day, so the picker is left without a date.
  const std::optional<Glib::DateTime> at = parseIsoDateTime(*text);
  if (!at) return std::nullopt;
  const Glib::DateTime local = at->to_local();
  return Glib::Date(static_cast<Glib::Date::Day>(local.get_day_of_month()),
                    static_cast<Glib::Date::Month>(local.get_month()), static_cast<Glib::Date::Year>(local.get_year()));
}

// The photo cut to the tile, decoded at that size; none when it cannot be shown.
Glib::RefPtr<Gdk::Pixbuf> tileImage(const std::string& path) {
  try {
    // The limit is 168 by 168 with the proportions kept, so a 4000 by 3000 photo loads as 168 by
    // 126. Decoding twice the tile size leaves detail for the final scaling, without holding the
    // full photo in memory.
    return Gdk::Pixbuf::create_from_file(path, kTileSize * 2, kTileSize * 2, true);
  } catch (const Glib::Error&) {
    return {};
  }
}

}  // namespace

std::string DocumentCreateSheet::pickedDay(const Glib::Date& day) {
  char text[32];
  // Writes the picked day as midnight UTC with no conversion of zones: 5 March 2027 becomes
  // "2027-03-05T00:00:00.000Z". That is 24 characters and the closing null, which the 32 bytes
  // hold.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT00:00:00.000Z", static_cast<int>(day.get_year()),
                static_cast<int>(day.get_month()), static_cast<int>(day.get_day()));
  return text;
}

DocumentCreateSheet::DocumentCreateSheet(fw::ProviderContainer& container, DocumentCreateInputs inputs)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      container_(container),
      inputs_(std::move(inputs)),
      language_(container.read(localeProvider)),
      kind_("docs-create-kind", tr("docsWhichPaper", language_)),
      issued_("docs-create-issued", "", tr("docsChoose", language_), tr("docsIssued", language_)),
      expiry_("docs-create-expiry", "", tr("docsChoose", language_), tr("docsExpires", language_)),
      camera_(tr("docsCamera", language_), fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::camera),
      gallery_(tr("docsGallery", language_), fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::image),
      submit_(tr(inputs_.renew ? "renewSave" : "docsAdd", language_), fw::ui::ActionButton::Kind::filled),
      ref_(container, [this] { build(); }) {
  set_name("docs-create-sheet");
  // Opening, in this order: owner type, kind, fixed target, number, photo, expiry.
  if (inputs_.entityType && isDocumentOwnerType(*inputs_.entityType)) entityType_ = *inputs_.entityType;
  if (inputs_.documentType && isDocumentKind(*inputs_.documentType)) documentType_ = *inputs_.documentType;
  if (targetFixed()) targetText_ = *inputs_.entityId;
  number_.set_text(inputs_.documentNumber.value_or(""));
  if (inputs_.initialPhotoPath && !inputs_.initialPhotoPath->empty()) shots_.push_back(*inputs_.initialPhotoPath);
  // An expiry that does not parse is dropped instead of kept, which leaves the field open for
  // applyProposal() to fill from a photo.
  if (inputs_.expiresAt && parseIsoDateTime(*inputs_.expiresAt)) expiresAt_ = inputs_.expiresAt;
  // The layout comes first because build(), run by the rebuild, looks through the owner chips and
  // fills the slot that buildLayout() sets up.
  buildLayout();
  ref_.rebuild();
  if (!shots_.empty()) {
    // After the first frame, when the sheet is still open and the user may use the assistant.
    fw::postToMain([this, alive = lifetime_.token(), path = shots_.front()] {
      // The sheet can be gone by the time the main loop runs this, so the token is tested before
      // any member is read.
      if (!alive || closed_) return;
      if (!container_.read(hasOrgPermissionProvider(std::string("assistant.use")))) return;
      fw::spawn(readPhoto(this, path), kLogPrefix);
    });
  }
}

DocumentCreateSheet::~DocumentCreateSheet() { closed_ = true; }

// An empty id counts as no target. When this holds, the owner chips and the target slot are left
// out of the sheet and build() only shows the owner's name.
bool DocumentCreateSheet::targetFixed() const { return inputs_.entityId && !inputs_.entityId->empty(); }

bool DocumentCreateSheet::paperFixed() const {
  // The kind is locked only in a renewal that names a known kind. Outside a renewal a given kind
  // is just the first selection, and a renewal with an unknown kind still shows the chooser.
  return inputs_.renew && inputs_.documentType && isDocumentKind(*inputs_.documentType);
}

std::string DocumentCreateSheet::targetText() const { return targetText_; }

// A snapshot of the form at the moment of the call; later edits do not reach a draft already
// taken. The target, number and storage key go in as typed, without trimming.
DocumentDraft DocumentCreateSheet::draft() const {
  DocumentDraft draft;
  draft.orgId = inputs_.orgId;
  draft.entityType = entityType_;
  draft.entityId = targetText_;
  draft.documentType = documentType_;
  draft.withFile = !shots_.empty();
  // Photos take precedence over a typed storage key. If a key is typed and a photo is then added,
  // withFile is true and the key goes out empty; removing the photo brings the typed key back,
  // because the entry is hidden and not cleared.
  draft.storageKey = shots_.empty() ? storage_.get_text().raw() : std::string();
  draft.documentNumber = number_.get_text().raw();
  draft.issuedAt = issuedAt_;
  draft.expiresAt = expiresAt_;
  return draft;
}

void DocumentCreateSheet::buildLayout() {
  const std::string& l = language_;
  // The kind.
  for (const std::string& kind : documentKinds()) kind_.addOption(kind, documentKindLabel(l, kind));
  // Selected before the handler is connected, so the opening kind is not taken for a user's
  // choice.
  kind_.setSelected(documentType_);
  kind_.signalChanged().connect([this] {
    // applyProposal() raises this flag while it sets the kind itself, so that only changes made by
    // the user are handled here.
    if (settingKind_) return;
    const std::string chosen = kind_.selected();
    // No selection is stored as "other", so documentType_ does not become empty through the
    // chooser.
    documentType_ = chosen.empty() ? "other" : chosen;
    showShots();  // the both-faces hint follows the kind
  });
  fixedPaper_.set_name("docs-create-fixed-paper");
  fixedPaper_.set_text(documentKindLabel(l, documentType_));
  caption(fixedPaper_, "* { color: #FFFFFF; font-size: 20px; font-weight: bold; }");
  // The owner.
  belongsTo_.set_text(tr("docsBelongsTo", l));
  caption(belongsTo_, "* { color: #94A3B8; font-size: 13px; }");
  fixedTarget_.set_name("docs-create-fixed-target");
  caption(fixedTarget_, "* { color: #FFFFFF; font-size: 15px; font-weight: bold; }");
  for (const std::string& type : documentOwnerTypes()) {
    auto& chip = *Gtk::make_managed<fw::ui::Chip>(documentEntityLabel(l, type));
    chip.set_name("docs-create-owner-" + type);
    chip.signal_toggled().connect([this, type] { chooseOwner(type); });
    ownerChips_.pack_start(chip, Gtk::PACK_SHRINK);
  }
  reference_.set_name("docs-create-reference");
  reference_.set_placeholder_text(tr("docsReference", l));
  // Every edit goes straight into targetText_, the one place the target is kept, whether it comes
  // from this entry, a dropdown or the opening values.
  reference_.signal_changed().connect([this] { targetText_ = reference_.get_text().raw(); });
  auto& owner = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  owner.pack_start(belongsTo_, Gtk::PACK_SHRINK);
  if (targetFixed()) {
    owner.pack_start(fixedTarget_, Gtk::PACK_SHRINK);
  } else {
    owner.pack_start(ownerChips_, Gtk::PACK_SHRINK);
    owner.pack_start(targetSlot_, Gtk::PACK_SHRINK);
  }
  // The days.
  const Glib::Date today = [] {
    Glib::Date day;
    day.set_time_current();
    return day;
  }();
  // The range follows today's year: in 2026 it runs from 1 January 2025 to 1 January 2046. Both
  // pickers share it.
  const Glib::Date first(1, Glib::Date::JANUARY, static_cast<Glib::Date::Year>(today.get_year() - 1));
  const Glib::Date last(1, Glib::Date::JANUARY, static_cast<Glib::Date::Year>(today.get_year() + 20));
  for (fw::ui::DatePicker* picker : {&issued_, &expiry_}) picker->setRange(first, last);
  issued_.signalChanged().connect([this] {
    // A picker without a date is ignored, so the stored day stays as it was.
    if (issued_.date()) pickDay(false, *issued_.date());
  });
  expiry_.signalChanged().connect([this] {
    if (expiry_.date()) pickDay(true, *expiry_.date());
  });
  // The number and the reference.
  number_.set_name("docs-create-number");
  number_.set_placeholder_text(tr("docsNumber", l));
  numberNote_.set_name("docs-create-number-filled");
  numberNote_.set_text(tr("docsPhotoFilled", l));
  caption(numberNote_, "* { color: #5EEAD4; font-size: 12px; }");
  // Keeps show_all_children() from revealing the note; showNumberNote() alone decides whether it
  // is seen. The other parts marked this way below are likewise switched by their show methods.
  numberNote_.set_no_show_all(true);
  auto& numberBox = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  numberBox.pack_start(number_, Gtk::PACK_SHRINK);
  numberBox.pack_start(numberNote_, Gtk::PACK_SHRINK);
  storage_.set_name("docs-create-storage");
  storage_.set_placeholder_text(tr("docsStorageKey", l));
  storageBox_.pack_start(storage_, Gtk::PACK_SHRINK);
  storage_.show();  // the box alone comes and goes with the photos
  storageBox_.set_no_show_all(true);
  submit_.set_name("docs-create-submit");
  submit_.signal_clicked().connect([this] { fw::spawn(submit(this), kLogPrefix); });

  // A renewal stacks the two days, while a new paper puts them side by side at equal width.
  auto& days = *Gtk::make_managed<Gtk::Box>(inputs_.renew ? Gtk::ORIENTATION_VERTICAL : Gtk::ORIENTATION_HORIZONTAL, 8);
  days.set_homogeneous(!inputs_.renew);
  days.pack_start(issued_, Gtk::PACK_EXPAND_WIDGET);
  days.pack_start(expiry_, Gtk::PACK_EXPAND_WIDGET);
  if (!inputs_.renew) {
    pack_start(kind_, Gtk::PACK_SHRINK);
    pack_start(owner, Gtk::PACK_SHRINK);
    pack_start(days, Gtk::PACK_SHRINK);
    pack_start(photoSection(), Gtk::PACK_SHRINK);
    // A new paper folds both the number and the storage key under the details. A renewal shows the
    // number openly and folds only the key.
    details_ =
        Gtk::make_managed<MoreDetails>(tr("moreDetails", l), std::vector<Gtk::Widget*>{&numberBox, &storageBox_});
  } else {
    pack_start(owner, Gtk::PACK_SHRINK);
    if (paperFixed())
      pack_start(fixedPaper_, Gtk::PACK_SHRINK);
    else
      pack_start(kind_, Gtk::PACK_SHRINK);
    renewHint_.set_text(tr("renewPhotoFirst", l));
    caption(renewHint_, "* { color: #CBD5E1; font-size: 13px; }");
    pack_start(renewHint_, Gtk::PACK_SHRINK);
    applyFixedStyle(camera_, "* { background-color: #F79527; background-image: none; color: #FFFFFF; }");
    camera_.set_size_request(-1, 56);
    gallery_.set_size_request(-1, 56);
    pack_start(photoSection(), Gtk::PACK_SHRINK);
    pack_start(days, Gtk::PACK_SHRINK);
    pack_start(numberBox, Gtk::PACK_SHRINK);
    details_ = Gtk::make_managed<MoreDetails>(tr("moreDetails", l), std::vector<Gtk::Widget*>{&storageBox_});
  }
  details_->set_name("docs-create-details");
  pack_start(*details_, Gtk::PACK_SHRINK);
  pack_start(submit_, Gtk::PACK_SHRINK);
  show_all_children();
  // These run after show_all_children() and bring the widgets in line with the opening state, such
  // as a photo or an expiry passed in.
  showDates();
  showShots();
  showBusy();
  showNumberNote();
}

Gtk::Widget& DocumentCreateSheet::photoSection() {
  auto& section = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  auto& buttons = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons.set_homogeneous(true);
  camera_.set_name("docs-create-camera");
  gallery_.set_name("docs-create-gallery");
  camera_.signal_clicked().connect([this] { fw::spawn(pickShot(this, fw::ImageSource::camera), kLogPrefix); });
  gallery_.signal_clicked().connect([this] { fw::spawn(pickShot(this, fw::ImageSource::gallery), kLogPrefix); });
  buttons.pack_start(camera_, Gtk::PACK_EXPAND_WIDGET);
  buttons.pack_start(gallery_, Gtk::PACK_EXPAND_WIDGET);
  section.pack_start(buttons, Gtk::PACK_SHRINK);
  bothFaces_.set_name("docs-create-both-faces");
  bothFaces_.set_text(tr("docsBothFacesHint", language_));
  caption(bothFaces_, "* { color: #FBBF24; font-size: 13px; }");
  bothFaces_.set_no_show_all(true);
  section.pack_start(bothFaces_, Gtk::PACK_SHRINK);
  shotTiles_.set_name("docs-create-shots");
  shotTiles_.set_selection_mode(Gtk::SELECTION_NONE);
  shotTiles_.set_column_spacing(8);
  shotTiles_.set_row_spacing(8);
  shotTiles_.set_max_children_per_line(7);
  // Equal limits ask for rows of 7: 7 tiles of 84 pixels and 6 gaps of 8 come to 636 pixels,
  // before any padding from the theme.
  shotTiles_.set_min_children_per_line(7);
  shotTiles_.set_halign(Gtk::ALIGN_START);
  shotTiles_.set_no_show_all(true);
  section.pack_start(shotTiles_, Gtk::PACK_SHRINK);
  shotCount_.set_name("docs-create-shot-count");
  caption(shotCount_, "* { color: #CBD5E1; font-size: 13px; }");
  clearShots_.set_name("docs-create-clear-shots");
  clearShots_.set_image_from_icon_name("edit-clear-all-symbolic");
  clearShots_.set_tooltip_text(tr("docsClearPhotos", language_));
  clearShots_.set_relief(Gtk::RELIEF_NONE);
  clearShots_.signal_clicked().connect([this] { clearShots(); });
  shotFooter_.pack_start(shotCount_, Gtk::PACK_EXPAND_WIDGET);
  shotFooter_.pack_start(clearShots_, Gtk::PACK_SHRINK);
  shotFooter_.set_no_show_all(true);
  section.pack_start(shotFooter_, Gtk::PACK_SHRINK);
  readingBox_.set_name("docs-create-reading");
  readingText_.set_text(tr("docsReadingPhoto", language_));
  caption(readingText_, "* { color: #CBD5E1; font-size: 12px; }");
  readingBox_.pack_start(readingBar_, Gtk::PACK_SHRINK);
  readingBox_.pack_start(readingText_, Gtk::PACK_SHRINK);
  readingBox_.set_no_show_all(true);
  section.pack_start(readingBox_, Gtk::PACK_SHRINK);
  return section;
}

// Runs again whenever a watched value changes, so it must cope with being called at any time and
// must not disturb what the user has entered. It updates the chips, then decides between a
// dropdown of known owners and the free-text entry.
void DocumentCreateSheet::build() {
  const std::string language = ref_.watch(localeProvider);
  // An empty organisation id is passed to the providers as none, not as an empty key.
  const std::optional<std::string> org = inputs_.orgId.empty() ? std::nullopt : std::optional(inputs_.orgId);
  if (targetFixed()) {
    fixedTarget_.set_text(fixedTargetName());
    // With a fixed target there is nothing to choose, so no owner list is watched for a choice.
    return;
  }
  for (Gtk::Widget* child : ownerChips_.get_children()) {
    auto* chip = dynamic_cast<fw::ui::Chip*>(child);
    if (!chip) continue;
    // The chip is recognised by its widget name, so this text must match the name given in
    // buildLayout().
    const bool selected = chip->get_name() == "docs-create-owner-" + entityType_;
    if (chip->selected() != selected) {
      // Setting a chip from code can raise its toggled signal, which leads to chooseOwner() and
      // another rebuild. The flag makes chooseOwner() return at once and so prevents a loop.
      settingKind_ = true;
      chip->setSelected(selected);
      settingKind_ = false;
    }
  }
  std::vector<Option> options;
  if (entityType_ == "vehicle") {
    // Only the list for the current owner type is watched. A type with no list here leaves the
    // options empty and so gets the free-text entry.
    for (const ApiVehicle& vehicle : listedOrEmpty(ref_.watch(vehiclesProvider(org))))
      options.push_back({vehicle.id, vehicle.displayName()});
  } else if (entityType_ == "driver") {
    for (const Driver& driver : listedOrEmpty(ref_.watch(driversProvider(org))))
      options.push_back({driver.id, driver.name});
  } else if (entityType_ == "customer") {
    for (const CrmClient& client : listedOrEmpty(ref_.watch(crmClientsProvider(CrmClientsKey{org, std::nullopt}))))
      options.push_back({client.id, client.name});
  }
  std::vector<std::string> ids;
  for (const Option& option : options) ids.push_back(option.id);
  // When the type and the ids are the same as last time, the shown widget stays. Replacing it on
  // each rebuild would take the focus and the cursor from a user who is typing or choosing.
  if (targetSlotType_ == entityType_ && ids == targetOptionIds_ && targetSlot_.get_children().size() == 1) return;
  targetSlotType_ = entityType_;
  targetOptionIds_ = ids;
  if (options.empty()) {
    // The entry is a member that is used again, and a GTK widget can have only one parent. It must
    // leave its old holder before it is packed into a new one.
    if (reference_.get_parent()) reference_.get_parent()->remove(reference_);
    // Restores the target in the entry, for example after a dropdown gave way to it. The change
    // handler then writes the same text back to targetText_.
    reference_.set_text(targetText_);
    auto& holder = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    holder.pack_start(reference_, Gtk::PACK_SHRINK);
    targetSlot_.display(holder, false);
    holder.show_all();
    return;
  }
  // Takes the entry out before the slot's content is replaced, so the member is not left inside a
  // discarded holder.
  if (reference_.get_parent()) reference_.get_parent()->remove(reference_);
  auto& choice =
      *Gtk::make_managed<fw::ui::Dropdown>("docs-target-" + entityType_, documentEntityLabel(language, entityType_));
  for (const Option& option : options) choice.addOption(option.id, option.name);
  choice.setSelected(targetText_);  // none shown when the text is no option's id
  choice.signalChanged().connect([this, &choice] {
    const std::string chosen = choice.selected();
    // An empty selection is ignored, so a target typed while the list was loading stays in
    // targetText_ until an option is chosen.
    if (!chosen.empty()) targetText_ = chosen;
  });
  targetSlot_.display(choice, false);
  choice.show_all();
}

std::string DocumentCreateSheet::fixedTargetName() {
  const std::string label = documentEntityLabel(language_, entityType_);
  const std::optional<std::string> org = inputs_.orgId.empty() ? std::nullopt : std::optional(inputs_.orgId);
  // The id is dereferenced without a test because build() calls this only when targetFixed()
  // holds. Without a name the label stands alone; with one the result reads label, bullet, name.
  const std::string name = documentOwnerName(ref_, org, entityType_, *inputs_.entityId);
  return name.empty() ? label : label + " • " + name;
}

void DocumentCreateSheet::chooseOwner(const std::string& entityType) {
  if (settingKind_) return;
  // A target belongs to one owner type, so a vehicle's id must not stay behind when the type
  // becomes driver. Pressing the chip that is already selected keeps the text, and the rebuild
  // below selects that chip again.
  if (entityType != entityType_) {
    targetText_.clear();
    reference_.set_text("");
  }
  entityType_ = entityType;
  ref_.rebuild();
}

void DocumentCreateSheet::showDates() {
  const std::string& l = language_;
  const std::string zone = container_.read(orgTimezoneProvider);
  // The formatter ignores the date it is handed and reads issuedAt_ each time it runs, so the
  // button shows the stored text's own time. The zone and language are captured by copy because
  // the formatter outlives this call.
  issued_.setFormat([this, zone, l](const Glib::Date&) {
    return Glib::ustring(tr("docsIssued", l) + ": " + isolateLeftToRight(formatPlanTimeIn(issuedAt_, zone, l)));
  });
  if (inputs_.renew) {
    // A renewal labels the new expiry and shows a dash while there is none; a new paper shows the
    // plain time in the organisation's zone.
    expiry_.setFormat([this, l](const Glib::Date&) {
      return Glib::ustring(tr("renewNewExpiry", l) + ": " +
                           isolateLeftToRight(formatPaperDay(expiresAt_).value_or("—")));
    });
  } else {
    expiry_.setFormat([this, zone, l](const Glib::Date&) {
      return Glib::ustring(isolateLeftToRight(formatPlanTimeIn(expiresAt_, zone, l)));
    });
  }
  issued_.setDate(localDayOf(issuedAt_));
  expiry_.setDate(localDayOf(expiresAt_));
}

void DocumentCreateSheet::pickDay(bool expiry, const Glib::Date& day) {
  (expiry ? expiresAt_ : issuedAt_) = pickedDay(day);
  // A day picked by hand no longer counts as filled from the photo, so its mark goes.
  marks_.erase(expiry ? "expiresAt" : "issuedAt");
  showDates();
}

void DocumentCreateSheet::showShots() {
  // The hint about both faces appears only before the first photo, and only for a kind that has
  // two sides.
  bothFaces_.set_visible(shots_.empty() && documentIsTwoSided(documentType_));
  storageBox_.set_visible(shots_.empty());
  for (Gtk::Widget* child : shotTiles_.get_children()) shotTiles_.remove(*child);
  // These are plain pointers to buttons in the tiles just removed. They must go before showBusy()
  // at the end walks the list.
  tileButtons_.clear();
  for (std::size_t i = 0; i < shots_.size(); ++i) {
    auto& tile = *Gtk::make_managed<Gtk::Overlay>();
    tile.set_name("docs-create-shot-" + std::to_string(i));
    tile.set_size_request(kTileSize, kTileSize);
    tile.set_halign(Gtk::ALIGN_START);
    tile.set_valign(Gtk::ALIGN_START);
    Gtk::Widget* picture = nullptr;
    // A file that cannot be decoded still gets a tile with a placeholder icon, so it can be seen
    // and removed, and the numbering keeps matching shots_.
    if (Glib::RefPtr<Gdk::Pixbuf> image = tileImage(shots_[i]))
      picture = Gtk::make_managed<Gtk::Image>(image->scale_simple(kTileSize, kTileSize, Gdk::INTERP_BILINEAR));
    else
      picture = Gtk::make_managed<Gtk::Image>("image-missing-symbolic", Gtk::ICON_SIZE_DIALOG);
    picture->set_size_request(kTileSize, kTileSize);
    tile.add(*picture);
    auto& badge = *Gtk::make_managed<Gtk::Label>(std::to_string(i + 1));
    badge.set_halign(Gtk::ALIGN_START);
    badge.set_valign(Gtk::ALIGN_START);
    applyFixedStyle(badge, "* { background-color: #F79527; color: #FFFFFF; border-radius: 9px; padding: 0 6px; }");
    tile.add_overlay(badge);
    auto& remove = *Gtk::make_managed<Gtk::Button>();
    remove.set_name("docs-create-shot-remove-" + std::to_string(i));
    remove.set_image_from_icon_name("window-close-symbolic");
    remove.set_halign(Gtk::ALIGN_END);
    remove.set_valign(Gtk::ALIGN_START);
    // The index is captured by value and is valid because every change to the photos redraws all
    // tiles. After removing index 1 of 0, 1 and 2, the old 2 is drawn again as 1.
    remove.signal_clicked().connect([this, i] { removeShot(i); });
    tile.add_overlay(remove);
    tileButtons_.push_back(&remove);
    shotTiles_.add(tile);
  }
  // The extra tile appears only between the first photo and the limit. It opens the camera; the
  // gallery stays on its own button above.
  if (!shots_.empty() && shots_.size() < kMaxShots) {
    auto& more = *Gtk::make_managed<Gtk::Button>();
    more.set_name("docs-create-add-shot");
    more.set_image_from_icon_name("list-add-symbolic");
    more.set_tooltip_text(tr("docsAddAnotherPhoto", language_));
    more.set_size_request(kTileSize, kTileSize);
    more.set_halign(Gtk::ALIGN_START);
    more.set_valign(Gtk::ALIGN_START);
    more.signal_clicked().connect([this] { fw::spawn(pickShot(this, fw::ImageSource::camera), kLogPrefix); });
    tileButtons_.push_back(&more);
    shotTiles_.add(more);
  }
  shotTiles_.set_visible(!shots_.empty());
  shotTiles_.show_all_children();
  shotCount_.set_text(pluralText("docsPhotoCount", static_cast<std::int64_t>(shots_.size()), language_));
  shotFooter_.set_visible(!shots_.empty());
  shotFooter_.show_all_children();
  // The tile buttons are new and start enabled, so the saving state has to be applied to them
  // again.
  showBusy();
}

void DocumentCreateSheet::showBusy() {
  for (Gtk::Widget* button : std::vector<Gtk::Widget*>{&camera_, &gallery_, &clearShots_, &submit_})
    button->set_sensitive(!saving_);
  for (Gtk::Widget* button : tileButtons_) button->set_sensitive(!saving_);
  submit_.set_label(saving_ ? "…" : tr(inputs_.renew ? "renewSave" : "docsAdd", language_));
  readingBox_.set_visible(reading_);
  readingBox_.show_all_children();
  if (reading_) readingBar_.pulse();
}

void DocumentCreateSheet::showNumberNote() { numberNote_.set_visible(marks_.count("documentNumber") > 0); }

void DocumentCreateSheet::removeShot(std::size_t index) {
  // The bound is tested before the iterator arithmetic, and nothing is removed while a save is
  // running.
  if (index >= shots_.size() || saving_) return;
  shots_.erase(shots_.begin() + static_cast<std::ptrdiff_t>(index));
  showShots();
}

void DocumentCreateSheet::clearShots() {
  if (saving_) return;
  shots_.clear();
  showShots();
}

void DocumentCreateSheet::setSaving(bool saving) {
  saving_ = saving;
  // A save cannot be walked away from: it completes with its real outcome.
  if (frame_) frame_->closeButton().set_sensitive(!saving);
  if (fw::ui::ModalLayer* modal = enclosingModal(*this)) modal->setDismissible(!saving);
  showBusy();
}

void DocumentCreateSheet::tell(const std::string& key) { tellText(tr(key, language_)); }

void DocumentCreateSheet::tellText(const std::string& text) {
  // Outside a window host there is nowhere to show the message, and it is dropped.
  if (auto* host = fw::ui::WindowHost::of(*this)) host->snackBars().showMessage(text);
}

// Merges what was read from a photo and returns how many fields it set. The number and days are
// filled only where the form has none, while the kind is replaced unless the paper is fixed. With
// a number already typed and no expiry, a proposal of kind, number and expiry sets two fields and
// returns 2.
int DocumentCreateSheet::applyProposal(const DocumentPhotoProposal& proposal) {
  int filled = 0;
  if (!paperFixed() && proposal.documentType && isDocumentKind(*proposal.documentType)) {
    documentType_ = *proposal.documentType;
    // The flag keeps the kind's change handler out of this; showShots() below refreshes the hint
    // once for the new kind.
    settingKind_ = true;
    kind_.setSelected(documentType_);
    settingKind_ = false;
    marks_.insert("documentType");
    ++filled;
  }
  // A number of spaces alone counts as empty and is replaced.
  if (proposal.documentNumber && fw::trimmedText(number_.get_text().raw()).empty()) {
    number_.set_text(*proposal.documentNumber);
    marks_.insert("documentNumber");
    ++filled;
  }
  if (proposal.issuedAt && !issuedAt_) {
    issuedAt_ = proposal.issuedAt;
    marks_.insert("issuedAt");
    ++filled;
  }
  if (proposal.expiresAt && !expiresAt_) {
    expiresAt_ = proposal.expiresAt;
    marks_.insert("expiresAt");
    ++filled;
  }
  showDates();
  // Needed even though the photos are unchanged: the hint about both faces depends on the kind,
  // which may have just changed.
  showShots();
  showNumberNote();
  return filled;
}

fw::Task<void> DocumentCreateSheet::pickShot(DocumentCreateSheet* self, fw::ImageSource source) {
  // The token is taken before the first wait, since self must not be dereferenced after a wait
  // until the token has been tested.
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::ProviderContainer* container = &self->container_;
  if (self->saving_) co_return;
  // The inner minimum keeps the unsigned subtraction from wrapping round to a huge number if the
  // list were ever longer than the limit.
  const std::size_t room = kMaxShots - std::min<std::size_t>(kMaxShots, self->shots_.size());
  if (room == 0) {
    self->tell("docsPhotoLimit");
    co_return;
  }
  std::vector<std::string> picked;
  try {
    fw::Task<std::vector<std::string>> picking = container->read(paperPhotoPickerProvider)(source);
    picked = co_await std::move(picking);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the photo picker failed", std::current_exception());
    // The picker may fail after the sheet has gone; the failure is still passed to the log helper,
    // but the message needs a living sheet.
    if (alive && !self->closed_) self->tell("docsPhotoFailed");
    co_return;
  }
  if (!alive || self->closed_ || picked.empty()) co_return;
  // The room is worked out again because photos may have been added or removed while the picker
  // was open. With 2 places left and 3 photos picked, the first 2 are taken and `dropped` becomes
  // true.
  const std::size_t roomNow = kMaxShots - std::min<std::size_t>(kMaxShots, self->shots_.size());
  const bool wasEmpty = self->shots_.empty();
  const std::size_t taken = std::min(roomNow, picked.size());
  const bool dropped = picked.size() > taken;
  for (std::size_t i = 0; i < taken; ++i) self->shots_.push_back(picked[i]);
  self->showShots();
  // Reading starts by itself only for the first photo of an empty list, when a target is given and
  // the user may use the assistant. Photos added later do not change the fields.
  if (wasEmpty && taken > 0 && !fw::trimmedText(self->targetText_).empty() &&
      container->read(hasOrgPermissionProvider(std::string("assistant.use")))) {
    fw::Task<void> reading = readPhoto(self, picked.front());
    co_await std::move(reading);
    // The reading is a wait of its own, so the sheet has to be tested again before the message
    // about the limit.
    if (!alive || self->closed_) co_return;
  }
  if (dropped) self->tell("docsPhotoLimit");
}

fw::Task<void> DocumentCreateSheet::readPhoto(DocumentCreateSheet* self, std::string path) {
  // Without a target there is no reading. For a sheet opened with a photo but no owner, this is
  // where the automatic reading ends.
  if (fw::trimmedText(self->targetText_).empty()) co_return;
  const fw::LifetimeToken alive = self->lifetime_.token();
  self->reading_ = true;
  self->showBusy();
  std::optional<DocumentPhotoProposal> proposal;
  try {
    fw::Task<DocumentPhotoProposal> reading =
        self->container_.read(fleetDocumentServiceProvider)->readPhoto(self->draft(), std::move(path));
    proposal = co_await std::move(reading);
  } catch (const DocumentFailure&) {
    // a failed reading leaves the form as it was, without a word
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the photo reading failed", std::current_exception());
  }
  if (!alive || self->closed_) co_return;
  // Cleared before applyProposal(), which redraws the busy state on its way; otherwise the reading
  // line would be drawn again with the old value.
  self->reading_ = false;
  // The message appears only when at least one field was set. A reading that found nothing new
  // stays silent.
  if (proposal && self->applyProposal(*proposal) > 0) self->tell("docsPhotoFilled");
  self->showBusy();
}

fw::Task<void> DocumentCreateSheet::submit(DocumentCreateSheet* self) {
  // A second click while a save is running ends here, because setSaving(true) is reached before
  // the first wait.
  if (self->saving_) co_return;
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::ProviderContainer* container = &self->container_;
  const DocumentDraft draft = self->draft();
  // A draft that is not valid is refused before anything is locked or sent, so the form stays
  // editable.
  if (draft.validationError()) {
    self->tell("docsRequiredPlain");
    co_return;
  }
  // The language and the renewal flag are copied out now, because they are used after the modal
  // has been closed.
  const std::string language = self->language_;
  const bool renew = self->inputs_.renew;
  self->setSaving(true);
  DocumentUploadOutcome outcome;
  try {
    fw::Task<DocumentUploadOutcome> saving =
        container->read(fleetDocumentServiceProvider)->createWithPages(draft, self->shots_);
    outcome = co_await std::move(saving);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the paper was not saved", std::current_exception());
    if (!alive || self->closed_) co_return;
    // Unlocks the form with its entries and photos intact, so the user can try again. The text
    // shown comes from the caught failure, with a general text as the fallback key.
    self->setSaving(false);
    self->tellText(refusalOrFailureText(language, std::current_exception(), "devicesActionFailed"));
    co_return;
  }
  if (!alive || self->closed_) co_return;
  // The paper has been stored, so the cached lists are out of date; this makes them load again.
  container->invalidate(fleetDocumentsProvider);
  // The host is looked up while the sheet is still in the window. After the close below the sheet
  // may be detached or destroyed, so self is not used again.
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self);
  const bool partial = outcome.failedPages > 0;
  if (fw::ui::ModalLayer* modal = enclosingModal(*self)) {
    // Takes back the lock set by setSaving(true) before closing. The value true is what
    // savedWhenClosed() reads as saved.
    modal->setDismissible(true);
    modal->close(std::any(true));
  }
  // A renewal that went through whole closes without a message. One failed page is reported in
  // either mode, and a new paper without failed pages gets the plain saved text.
  if (host && (!renew || partial))
    host->snackBars().showMessage(tr(partial ? "docsPartialUpload" : "docsSaved", language));
}

namespace {

fw::Task<bool> savedWhenClosed(fw::Task<std::any> closing) {
  const std::any value = co_await std::move(closing);
  // The pointer form of any_cast gives null instead of throwing when the value is empty or of
  // another type. A sheet dismissed without a value therefore counts as not saved.
  const bool* saved = std::any_cast<bool>(&value);
  co_return saved&&* saved;
}

// Gives the function below, which is not a coroutine itself, a task to return when the sheet did
// not open.
fw::Task<bool> notSaved() { co_return false; }

}  // namespace

fw::Task<bool> showDocumentCreateSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId,
                                       std::string entityType, std::string entityId, std::string documentType,
                                       std::optional<std::string> documentNumber, std::optional<std::string> expiresAt,
                                       bool renew, std::optional<std::string> initialPhotoPath) {
  DocumentCreateInputs inputs;
  inputs.orgId = std::move(orgId);
  // Empty texts become none here, so the sheet sees a missing value in one form and keeps its own
  // starting value for it.
  if (!entityType.empty()) inputs.entityType = std::move(entityType);
  if (!entityId.empty()) inputs.entityId = std::move(entityId);
  if (!documentType.empty()) inputs.documentType = std::move(documentType);
  inputs.documentNumber = std::move(documentNumber);
  inputs.expiresAt = std::move(expiresAt);
  inputs.initialPhotoPath = std::move(initialPhotoPath);
  inputs.renew = renew;
  const std::string language = container.read(localeProvider);
  auto& form = *Gtk::make_managed<DocumentCreateSheet>(container, inputs);
  auto& frame = *Gtk::make_managed<OpsSheet>(container, tr(renew ? "renewPaper" : "docsAdd", language),
                                             std::vector<Gtk::Widget*>{&form});
  // Must happen before a save can start: setSaving() locks the close button through this frame.
  form.setFrame(frame);
  frame.show_all();
  try {
    // The handler covers the call that opens the sheet. A failure there is logged and answered as
    // not saved, so the caller gets a task either way.
    return savedWhenClosed(showOpsSheet(context, frame));
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the create sheet did not open: ") + e.what());
    return notSaved();
  }
}

}  // namespace app
