/*
 * Shows a driver's licences, certifications and emergency contacts with one class template,
 * RecordTab. What differs between them sits in a RecordKind: the provider of the list, the
 * translation keys and the functions that make texts and form fields, save and remove. build()
 * watches the list and rowsOf() turns its records into cards, whose buttons start a form or a
 * delete. Both flows finish by invalidating the list that build() watches, so a change is shown by
 * fetching the records again, not by editing the rows in place.
 */
#include "features/fleet/driver_record_tabs.h"

#include <async/lifetime.h>
#include <async/spawn.h>
#include <state/state.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>

#include <memory>
#include <optional>
#include <vector>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/async_list_section.h"
#include "components/call_button.h"
#include "components/confirm_fleet_action.h"
#include "components/fixed_style.h"
#include "components/fleet_form_sheet.h"
#include "components/fleet_row_card.h"
#include "components/run_fleet_write.h"
#include "data/fleet/driver_file_providers.h"
#include "features/fleet/driver_file_forms.h"
#include "features/fleet/file_record_tab.h"
#include "features/fleet/file_rows.h"

namespace app {

namespace {

using Repository = std::shared_ptr<DioDriverFileRepository>;

constexpr fw::ui::Color kDeleteRed = fw::ui::Color::rgb(0xEF4444);

// What tells one kind of record apart from the others in its section.
template <class T>
struct RecordKind {
  using Rows = std::vector<T>;
  using Save = fw::Task<void> (*)(Repository, std::string driverId, std::optional<T> editing, FleetFormResult values,
                                  std::string language);
  using Remove = fw::Task<void> (*)(Repository, std::string driverId, std::string id);

  const char* name;  // in the widget names: "licence" gives df-licence-<id> and df-licences-tab
  // Held by reference, and the flows pass its address on. That address must stay valid after a tab
  // has gone, which it does because the kinds are constants at namespace scope.
  const fw::FutureProviderFamily<Rows, std::string>& list;
  const char* addKey;
  const char* editKey;
  const char* emptyKey;
  RecordRowTexts (*texts)(const T&, std::string_view language);
  // Gets no record for the add form and the record being edited for the edit form.
  std::vector<FleetField> (*fields)(const std::optional<T>&, std::string_view language);
  // An empty `editing` creates a record; otherwise the record with its id is updated.
  Save save;
  Remove remove;
  bool callable;  // a call button on every row, whatever the rights
};

// Both cases send the same draft; an update sends it as JSON. The draft and the patch are named
// locals, so they live in the coroutine's frame until the request has ended. The language is
// unused and is there only to fit RecordKind::Save.
fw::Task<void> saveLicence(Repository repo, std::string driverId, std::optional<DriverLicense> editing,
                           FleetFormResult values, std::string) {
  const LicenseDraft draft = licenceDraftOf(values);
  if (editing) {
    const fw::Json patch = draft.toJson();
    auto updating = repo->updateLicense(driverId, editing->id, patch);
    co_await updating;
    co_return;
  }
  auto creating = repo->createLicense(driverId, draft);
  co_await creating;
}

fw::Task<void> saveCertification(Repository repo, std::string driverId, std::optional<DriverCertification> editing,
                                 FleetFormResult values, std::string) {
  // Unlike a licence, a certification has separate builders for a change and for a new record, so
  // the case is chosen before the values are read.
  if (editing) {
    const fw::Json patch = certificationPatchOf(values);
    auto updating = repo->updateCertification(driverId, editing->id, patch);
    co_await updating;
    co_return;
  }
  const CertificationDraft draft = certificationDraftOf(values);
  auto creating = repo->createCertification(driverId, draft);
  co_await creating;
}

// A phone that does not normalise fails here, before anything is sent.
fw::Task<void> saveContact(Repository repo, std::string driverId, std::optional<DriverContact> editing,
                           FleetFormResult values, std::string language) {
  // Built before the two cases part, so that a bad phone stops an edit as well as an addition.
  const ContactDraft draft = contactDraftOf(values, language);
  if (editing) {
    // The patch is made from the checked draft, not from the raw form values.
    const fw::Json patch = contactPatchOf(draft);
    auto updating = repo->updateContact(driverId, editing->id, patch);
    co_await updating;
    co_return;
  }
  auto creating = repo->createContact(driverId, draft);
  co_await creating;
}

// The ids are taken by value in the three remove functions, as the caller's strings may be gone
// before the request ends.
fw::Task<void> removeLicence(Repository repo, std::string driverId, std::string id) {
  auto deleting = repo->deleteLicense(driverId, id);
  co_await deleting;
}

fw::Task<void> removeCertification(Repository repo, std::string driverId, std::string id) {
  auto deleting = repo->deleteCertification(driverId, id);
  co_await deleting;
}

fw::Task<void> removeContact(Repository repo, std::string driverId, std::string id) {
  auto deleting = repo->deleteContact(driverId, id);
  co_await deleting;
}

// The values are matched to the fields by position. Several neighbours are plain strings, so
// swapping two keys would still compile and only show up as a wrong text.
const RecordKind<DriverLicense> kLicences{
    "licence",       driverLicensesProvider, "dfLicAdd",  "dfLicEdit",   "dfLicEmpty",
    licenceRowTexts, licenceFormFields,      saveLicence, removeLicence, false};
const RecordKind<DriverCertification> kCertifications{
    "certification",       driverCertificationsProvider, "dfCertAdd",       "w9pCertEdit",       "dfCertEmpty",
    certificationRowTexts, certificationFormFields,      saveCertification, removeCertification, false};
// contactRowTexts() takes no language, so a lambda without captures adapts it to the function
// pointer type. This is the one kind with call buttons.
const RecordKind<DriverContact> kContacts{
    "contact",         driverContactsProvider,
    "dfContactAdd",    "w9pContactEdit",
    "dfContactEmpty",  [](const DriverContact& contact, std::string_view) { return contactRowTexts(contact); },
    contactFormFields, saveContact,
    removeContact,     true};

// Works for any record with an `id`. A `phone` member is optional and is found at compile time in
// rowsOf().
template <class T>
class RecordTab : public FileRecordTab<T> {
 public:
  using Kind = RecordKind<T>;

  // The callbacks given to the base read members that are initialised after it, so they must not
  // run before the constructor's body, where the first build starts.
  RecordTab(fw::ProviderContainer& container, std::string driverId, const Kind& kind)
      : FileRecordTab<T>(
            container, std::string("df-") + kind.name + "s-tab", kind.emptyKey,
            [this] { container_.invalidate(kind_.list(driverId_)); },
            [this](const typename Kind::Rows& rows) -> Gtk::Widget& { return rowsOf(rows); }),
        container_(container),
        driverId_(std::move(driverId)),
        kind_(kind),
        ref_(container, [this] { build(); }) {
    ref_.rebuild();
  }

 private:
  // The language and the right are stored before showRecords(), because rowsOf() reads both while
  // it makes the cards.
  void build() {
    language_ = ref_.watch(localeProvider);
    canEdit_ = ref_.watch(canEditDriverFileProvider);
    this->setAction(canEdit_, tr(kind_.addKey, language_), fw::ui::lucide::plus,
                    std::string("df-") + kind_.name + "s-add", [this] { openForm(std::nullopt); });
    this->showRecords(ref_.watch(kind_.list(driverId_)));
  }

  // Makes new cards from the whole list at each call. For the kind "contact" and the id "7" the
  // card is named "df-contact-7" and its buttons "df-contact-7-call", "df-contact-7-edit" and
  // "df-contact-7-delete".
  Gtk::Widget& rowsOf(const typename Kind::Rows& records) {
    std::vector<Gtk::Widget*> cards;
    for (const T& record : records) {
      const std::string key = std::string("df-") + kind_.name + "-" + record.id;
      RecordRowTexts texts = kind_.texts(record, language_);
      // Days and phone numbers read left to right inside Arabic too.
      for (std::string& line : texts.lines) line = isolateDates(line);
      // For a record with a phone the last line is replaced by the isolated number. The kind's
      // texts function must therefore return at least one line and put the phone last. For the
      // other records this statement is dropped at compile time.
      if constexpr (requires { record.phone; }) texts.lines.back() = isolateLeftToRight(record.phone);
      std::vector<Gtk::Widget*> actions;
      if constexpr (requires { record.phone; }) {
        if (kind_.callable) {
          auto* call = Gtk::make_managed<CallButton>(container_, record.phone, true);
          call->set_name(key + "-call");
          call->set_tooltip_text(tr("dfCall", language_));
          actions.push_back(call);
        }
      }
      // One right governs both buttons; the call button above does not depend on it.
      if (canEdit_) {
        auto* edit = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::pencil, tr(kind_.editKey, language_));
        edit->set_name(key + "-edit");
        // The record is copied into the handler, because the list it belongs to may be replaced
        // before the click.
        edit->signal_clicked().connect([this, record] { openForm(record); });
        actions.push_back(edit);
        auto* remove = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::trash2, tr("dfDelete", language_));
        remove->set_name(key + "-delete");
        applyFixedStyle(remove->icon(), "* { color: " + kDeleteRed.css() + "; }");
        remove->signal_clicked().connect([this, id = record.id] { askToDelete(id); });
        actions.push_back(remove);
      }
      std::optional<Glib::ustring> chip;
      if (texts.chip) chip = *texts.chip;
      std::vector<Glib::ustring> lines(texts.lines.begin(), texts.lines.end());
      auto* card = Gtk::make_managed<FleetRowCard>(texts.title, chip, texts.chipColour, lines, actions);
      card->set_name(key);
      cards.push_back(card);
    }
    return fileRows(cards);
  }

  void openForm(std::optional<T> editing) {
    Repository repo = container_.read(driverFileRepositoryProvider);
    // Captures copies and not the tab, so the save can still run if the tab goes while the sheet
    // is open.
    FleetSubmit submit = [repo, driverId = driverId_, editing, language = language_,
                          save = kind_.save](FleetFormResult values) {
      return save(repo, driverId, editing, std::move(values), language);
    };
    std::string title = tr(editing ? kind_.editKey : kind_.addKey, language_);
    fw::spawn(formFlow(&container_, this, kind_.fields(editing, language_), std::move(submit), std::move(title),
                       &kind_.list, driverId_),
              "driver file form: ");
  }

  // The flow gets copies of what it needs after its waits. The tab itself is passed only as the
  // widget to show things on, together with a token that tells whether it still exists.
  void askToDelete(std::string id) {
    fw::spawn(deleteFlow(&container_, this, lifetime_.token(), container_.read(driverFileRepositoryProvider),
                         kind_.remove, &kind_.list, driverId_, std::move(id), language_),
              "driver file delete: ");
  }

  // Needs no lifetime token: `context` is used only to open the sheet. After the wait only the
  // container, the provider's address and the flow's own driver id are used, so a saved form
  // refreshes the list even when the tab has gone.
  static fw::Task<void> formFlow(fw::ProviderContainer* container, Gtk::Widget* context, std::vector<FleetField> fields,
                                 FleetSubmit submit, std::string title,
                                 const fw::FutureProviderFamily<typename Kind::Rows, std::string>* list,
                                 std::string driverId) {
    auto showing = showFleetFormSheet(*context, *container, std::move(fields), std::move(submit), std::move(title));
    const bool saved = co_await showing;
    if (saved) container->invalidate((*list)(driverId));
  }

  // Nothing is sent when the section went while the question was up.
  static fw::Task<void> deleteFlow(fw::ProviderContainer* container, Gtk::Widget* context, fw::LifetimeToken alive,
                                   Repository repo, typename Kind::Remove remove,
                                   const fw::FutureProviderFamily<typename Kind::Rows, std::string>* list,
                                   std::string driverId, std::string id, std::string language) {
    auto asking = confirmFleetAction(*context, *container, tr("dfDelete", language), tr("dfDeleteConfirm", language));
    const bool confirmed = co_await asking;
    // The question may stay open for long, so `context` is checked again before it is used for the
    // write.
    if (!confirmed || !fileSectionShown(alive, context)) co_return;
    std::function<fw::Task<void>()> action = [remove, repo, driverId, id] { return remove(repo, driverId, id); };
    auto writing = runFleetWrite(*context, *container, std::move(action), "dfDeleted");
    // The outcome is ignored, so the list is also fetched again after a failed delete. From here
    // on `context` is not used, as the tab may have gone during the write.
    co_await writing;
    container->invalidate((*list)(driverId));
  }

  fw::ProviderContainer& container_;
  std::string driverId_;
  const Kind& kind_;
  // The language of the last build; the click handlers use it for their titles and questions.
  std::string language_;
  bool canEdit_ = false;
  fw::WidgetRef ref_;
  // The last member is the first to be destroyed, so the tab's lifetime ends before its other
  // members go.
  fw::Lifetime lifetime_;
};

}  // namespace

// Each of these three functions pairs a record type with its kind; a kind of another type would
// not compile. The widget is managed, so the container widget it is added to takes over its
// ownership.
Gtk::Widget& licencesTab(fw::ProviderContainer& container, std::string driverId) {
  return *Gtk::make_managed<RecordTab<DriverLicense>>(container, std::move(driverId), kLicences);
}

Gtk::Widget& certificationsTab(fw::ProviderContainer& container, std::string driverId) {
  return *Gtk::make_managed<RecordTab<DriverCertification>>(container, std::move(driverId), kCertifications);
}

Gtk::Widget& contactsTab(fw::ProviderContainer& container, std::string driverId) {
  return *Gtk::make_managed<RecordTab<DriverContact>>(container, std::move(driverId), kContacts);
}

}  // namespace app
