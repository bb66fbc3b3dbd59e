/*
 * Builds the sheets that create or edit company and construction sites, and saves what they hold.
 * Each constructor adds its own fields and then calls addCommonFields, which creates the address
 * input and the coordinates row; form() reads that address, so no save may come before it. save()
 * asks the subclass for a validation result and a save operation and hands both to submitSite. The
 * operation owns copies of its data, so it does not need the sheet while it runs. The saved site
 * travels as std::any to the modal's close and from there to whoever opened the sheet.
 */
#include "features/sites/site_create_sheets.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/window_host.h>

#include <stdexcept>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/show_ops_sheet.h"
#include "data/site_pins/site_pins.h"
#include "data/sites/site_failure.h"
#include "data/sites/site_providers.h"
#include "data/sites/site_service.h"
#include "features/sites/site_coords.h"
#include "components/site_sheet_kit.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "site sheet: ";
constexpr int kMaxName = 120;
constexpr int kMaxNotes = 1000;

std::string titleKey(bool editing, const char* createKey) { return editing ? "w9oSiteEdit" : createKey; }

FleetFormInput& areaInput(const std::string& key, const std::string& label, const std::string& text,
                          std::optional<int> maxLength, const std::string& language) {
  FleetField field;
  field.key = key;
  field.label = label;
  field.kind = FleetFieldKind::multiline;
  field.initial = text;
  field.maxLength = maxLength;
  return *Gtk::make_managed<FleetFormInput>(field, language);
}

void setUp(fw::ui::TextField& field, const std::string& label, const std::string& text) {
  field.setLabel(label);
  field.setText(text);
  field.set_margin_bottom(6);
}

// Wraps the typed result in std::any so that both kinds of site fit the one operation type
// submitSite takes. An exception from the save is not caught here and is left to submitSite.
fw::Task<std::any> savedCompany(fw::Task<CompanySite> saving) {
  CompanySite site = co_await std::move(saving);
  co_return std::any(std::move(site));
}
fw::Task<std::any> savedConstruction(fw::Task<ConstructionSite> saving) {
  ConstructionSite site = co_await std::move(saving);
  co_return std::any(std::move(site));
}
// Stands in for a save when an edit changed nothing: it yields the site as it was, with no request
// sent.
fw::Task<std::any> unchanged(std::any site) { co_return site; }

// The failure's line for a save: a name that deliveries locked has its own text.
std::string saveFailureText(const std::string& language, const std::exception_ptr& error) {
  const ClassifiedFailure failure = classifyFailure(error);
  // Both the source and the code must match; the same code from another source gets the general
  // text, with "sitesSaveFailed" passed as its key.
  if (failure.source == FailureSource::apiFailure && failure.code == "site_has_deliveries")
    return tr("sitesNameLocked", language);
  return failureText(language, error, "sitesSaveFailed");
}

}  // namespace

// Starts the sheet with no children; the subclasses add theirs afterwards, in the order they are
// to appear.
SiteFormSheet::SiteFormSheet(fw::ProviderContainer& container, std::string orgId, bool editing,
                             const std::string& title)
    : OpsSheet(container, title, {}),
      container_(container),
      orgId_(std::move(orgId)),
      editing_(editing),
      language_(container.read(localeProvider)) {}

// Sets address_ and coordsRow_, which are null until then, so address() and coordsRow() must not
// be called earlier. For a new site the notes argument is ignored and notes() stays null.
void SiteFormSheet::addCommonFields(const std::string& address, const std::string& notes, const std::string& latitude,
                                    const std::string& longitude, Gtk::Widget* afterAddress) {
  address_ = &areaInput("site-address", tr("sitesAddress", language_), address, std::nullopt, language_);
  addChild(*address_);
  if (afterAddress) addChild(*afterAddress);
  if (editing_) {
    notes_ = &areaInput("site-notes", tr("sitesNotes", language_), notes, kMaxNotes, language_);
    addChild(*notes_);
  }
  // The texts are set before the row exists, and with it the edit handler, so opening a sheet
  // cannot trigger the splitting of a pair.
  latitude_.setText(latitude);
  longitude_.setText(longitude);
  coordsRow_ = Gtk::make_managed<SiteCoordsRow>(container_, *address_, latitude_, longitude_, [this] { save(); });
  addChild(*coordsRow_);
  show_all_children();
}

// Keeps the sheet's flag, which stops a second save, in step with the row's, which blocks the
// buttons.
void SiteFormSheet::setSaving(bool saving) {
  saving_ = saving;
  if (coordsRow_) coordsRow_->setSaving(saving);
}

// Both the operation and the validation result are taken from the fields now, so typing during the
// save does not change what is sent. Building the operation sends nothing; submitSite runs it
// after the validation result proves empty.
void SiteFormSheet::save() {
  if (saving_) return;
  fw::spawn(submitSite(
                this, &container_, saveOperation(), orgId_, [this](bool saving) { setSaving(saving); },
                validationError(), lifetime_.token()),
            kLogPrefix);
}

// The base class is initialised first, so the title and the editing flag are taken from site
// before it is moved into site_. The language is read from the container for the title because
// language_ is not set until the base is built.
CompanySiteCreateSheet::CompanySiteCreateSheet(fw::ProviderContainer& container, std::string orgId,
                                               std::optional<CompanySite> site)
    : SiteFormSheet(container, std::move(orgId), site.has_value(),
                    tr(titleKey(site.has_value(), "sitesAddCompany"), container.read(localeProvider))),
      site_(std::move(site)),
      type_("site-type", tr("sitesType", language_)) {
  set_name("company-site-form");
  // Reads site_, as site has been moved from by now.
  const CompanySiteForm opened = CompanySiteForm::of(site_);
  setUp(name_, tr("sitesName", language_), opened.name);
  name_.setMaxLength(kMaxName);
  addChild(name_);
  // The empty value gives the list an entry for no type chosen, shown as a dash.
  type_.addOption("", "—");
  for (const std::string& type : companySiteTypes()) type_.addOption(type, siteTypeLabel(type, language_));
  // A type of the server's that the sheet does not know stays what it is until changed.
  if (!type_.setSelected(opened.type)) {
    type_.addOption(opened.type, opened.type);
    type_.setSelected(opened.type);
  }
  type_.set_margin_bottom(10);
  addChild(type_);
  addCommonFields(opened.address, opened.notes, opened.latitude, opened.longitude);
}

// The const_cast is there because the field accessors are not const; the fields are just read.
// Without a notes input, form.notes keeps its default.
CompanySiteForm CompanySiteCreateSheet::form() const {
  CompanySiteForm form;
  auto* self = const_cast<CompanySiteCreateSheet*>(this);
  form.name = self->name_.text();
  form.type = type_.selected();
  form.address = self->address().text();
  form.latitude = self->latitude().text();
  form.longitude = self->longitude().text();
  if (auto* notes = self->notes()) form.notes = notes->text();
  return form;
}

std::optional<std::string> CompanySiteCreateSheet::validationError() const {
  return form().validationError(orgId_, site_);
}

// Chooses between creating from a full draft and updating with the changed values alone. The
// closures hold the service by shared_ptr and the data by value, so they stay valid if the sheet
// goes away during the save.
std::function<fw::Task<std::any>()> CompanySiteCreateSheet::saveOperation() {
  const CompanySiteForm edited = form();
  std::shared_ptr<SiteService> service = container_.read(siteServiceProvider);
  if (!site_) {
    CompanySiteDraft draft = edited.draft(orgId_);
    return [service, draft] { return savedCompany(service->createCompanySite(draft)); };
  }
  fw::Json patch = edited.patch(*site_);
  CompanySite site = *site_;
  // An empty patch still counts as a success for submitSite: the lists reload, the sheet closes
  // with the stored site and the saved message shows.
  if (patch.empty()) return [site] { return unchanged(std::any(site)); };
  return [service, site, patch] { return savedCompany(service->updateCompanySite(site, patch)); };
}

ConstructionSiteCreateSheet::ConstructionSiteCreateSheet(fw::ProviderContainer& container, std::string orgId,
                                                         std::optional<std::string> customerId,
                                                         std::optional<ConstructionSite> site)
    : SiteFormSheet(container, std::move(orgId), site.has_value(),
                    tr(titleKey(site.has_value(), "sitesAddPour"), container.read(localeProvider))),
      customerId_(std::move(customerId)),
      site_(std::move(site)) {
  set_name("construction-site-form");
  const ConstructionSiteForm opened = ConstructionSiteForm::of(site_);
  setUp(name_, tr("sitesName", language_), opened.name);
  name_.setMaxLength(kMaxName);
  addChild(name_);
  lockedHint_.set_name("site-name-locked");
  lockedHint_.set_text(tr("sitesNameLockedHint", language_));
  lockedHint_.set_xalign(0);
  lockedHint_.set_line_wrap(true);
  lockedHint_.set_lines(3);
  // Keeps show_all_children() in addCommonFields from revealing the hint; lockName() shows it
  // explicitly.
  lockedHint_.set_no_show_all(true);
  applyFixedStyle(lockedHint_, "label { color: #94A3B8; font-size: 12px; }");
  addChild(lockedHint_);
  setUp(reference_, tr("sitesReference", language_), opened.reference);
  addChild(reference_);
  // Contact and phone sit between the address and the notes.
  setUp(contactName_, tr("sitesContact", language_), opened.contactName);
  setUp(contactPhone_, tr("sitesContactPhone", language_), opened.contactPhone);
  contactPhone_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
  contactRow_.pack_start(contactName_, Gtk::PACK_EXPAND_WIDGET);
  contactRow_.pack_start(contactPhone_, Gtk::PACK_EXPAND_WIDGET);
  // The contact row goes in through the afterAddress argument, because the address and the notes
  // are both added inside this one call.
  addCommonFields(opened.address, opened.notes, opened.latitude, opened.longitude, &contactRow_);
  contactRow_.show_all();
  // Asked for an existing site alone. The sheet opens without waiting for the answer, and the name
  // can be edited until it arrives. The token comes from this class's own lifetime, since the base
  // class keeps its one private.
  if (site_) fw::spawn(askNameLock(this, site_->id, lockLifetime_.token()), kLogPrefix);
}

fw::Task<void> ConstructionSiteCreateSheet::askNameLock(ConstructionSiteCreateSheet* self, std::string siteId,
                                                        fw::LifetimeToken alive) {
  bool locked = false;
  try {
    fw::WidgetRef ref(self->container_, [] {});
    fw::Task<bool> asking = fetchSiteNameLocked(ref, siteId, alive.cancellable());
    locked = co_await std::move(asking);
  } catch (...) {
    // the name stays editable; the server still refuses a change it does not allow
    logUnlessCancelled(kLogPrefix, "the name lock was not read", std::current_exception());
  }
  // No lock, a failed query and a sheet that has gone all end here; self may be used after this
  // test.
  if (!alive || !locked) co_return;
  self->lockName();
}

// The text stays in the entry, so form() goes on reading the name and a locked sheet can still
// save its other fields.
void ConstructionSiteCreateSheet::lockName() {
  nameLocked_ = true;
  name_.entry().set_editable(false);
  name_.entry().set_can_focus(false);
  name_.entry().set_icon_from_icon_name("changes-prevent-symbolic", Gtk::ENTRY_ICON_SECONDARY);
  applyFixedStyle(name_.entry(), "entry { color: #94A3B8; }");
  lockedHint_.show();
}

ConstructionSiteForm ConstructionSiteCreateSheet::form() const {
  auto* self = const_cast<ConstructionSiteCreateSheet*>(this);
  ConstructionSiteForm form;
  form.name = self->name_.text();
  form.reference = self->reference_.text();
  form.address = self->address().text();
  form.contactName = self->contactName_.text();
  form.contactPhone = self->contactPhone_.text();
  form.latitude = self->latitude().text();
  form.longitude = self->longitude().text();
  if (auto* notes = self->notes()) form.notes = notes->text();
  return form;
}

// Validates through a full draft for an edit as well, although the save then sends a patch.
std::optional<std::string> ConstructionSiteCreateSheet::validationError() const {
  return form().draft(orgId_, customerId_).validationError();
}

// Follows the company sheet's choice of draft, unchanged site or patch. The customer goes into the
// draft of a new site; an edit does not pass customerId_ to the patch.
std::function<fw::Task<std::any>()> ConstructionSiteCreateSheet::saveOperation() {
  const ConstructionSiteForm edited = form();
  std::shared_ptr<SiteService> service = container_.read(siteServiceProvider);
  if (!site_) {
    ConstructionSiteDraft draft = edited.draft(orgId_, customerId_);
    return [service, draft] { return savedConstruction(service->createConstructionSite(draft)); };
  }
  fw::Json patch = edited.patch(*site_);
  ConstructionSite site = *site_;
  if (patch.empty()) return [site] { return unchanged(std::any(site)); };
  return [service, site, patch] { return savedConstruction(service->updateConstructionSite(site, patch)); };
}

// The sheet may be destroyed while the save runs, so after the wait sheet and setSaving are used
// only once alive has been tested. The validation result is handled before setSaving(true), so a
// refused draft leaves the sheet ready for input.
fw::Task<void> submitSite(Gtk::Widget* sheet, fw::ProviderContainer* container,
                          std::function<fw::Task<std::any>()> save, std::string orgId,
                          std::function<void(bool)> setSaving, std::optional<std::string> validationError,
                          fw::LifetimeToken alive) {
  const std::string language = container->read(localeProvider);
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*sheet);
  // The window host has a token of its own and is looked up before the wait, so the result can
  // still be announced after the sheet has gone.
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken();
  const auto say = [&](const std::string& text) {
    if (hostAlive) host->snackBars().showMessage(text);
  };
  if (validationError) {
    say(tr(siteValidationErrorKey(*validationError), language));
    co_return;
  }
  setSaving(true);
  std::any saved;
  std::exception_ptr failure;
  try {
    // The operation is called inside the try, so a throw while it starts is handled like one from
    // the wait.
    fw::Task<std::any> saving = save();
    saved = co_await std::move(saving);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the site was not saved", failure);
    // With the sheet gone the failure is logged if it was no cancellation, but no message is
    // shown.
    if (!alive) co_return;
    setSaving(false);
    say(saveFailureText(language, failure));
    co_return;
  }
  // The lists are invalidated before the sheet's token is tested: the site is stored even if the
  // user closed the sheet meanwhile, and the lists would otherwise keep showing the old data.
  const std::optional<std::string> org(orgId);
  container->invalidate(companySitesProvider(org));
  container->invalidate(constructionSitesProvider(org));
  container->invalidate(constructionSitesPageProvider);
  if (alive)
    if (auto* layer = enclosingModal(*sheet)) layer->close(saved);
  // Uses the host alone, so it works after the modal has closed or the sheet was dismissed early.
  say(tr("sitesSaved", language));
}

fw::Task<std::optional<ConstructionSite>> createConstructionSiteFor(Gtk::Widget& context,
                                                                    fw::ProviderContainer& container, std::string orgId,
                                                                    std::optional<std::string> customerId) {
  // No site is passed, so the sheet opens in its creating form, without notes.
  auto& sheet = *Gtk::make_managed<ConstructionSiteCreateSheet>(container, std::move(orgId), std::move(customerId));
  fw::Task<std::any> closing = showOpsSheet(context, sheet);
  const std::any value = co_await std::move(closing);
  // A sheet closed without saving gives no ConstructionSite in the value, so the cast yields null
  // and the caller gets an empty result.
  if (const auto* site = std::any_cast<ConstructionSite>(&value)) co_return *site;
  co_return std::nullopt;
}

}  // namespace app
