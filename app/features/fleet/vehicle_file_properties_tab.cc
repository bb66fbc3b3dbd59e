/*
 * Lists a vehicle's properties and lets a user with the right add, edit or delete them. Changes
 * are written by replacing the whole list: the stored entries are read, changed in memory and sent
 * back together. The tab turns clicks into coroutines that carry copies of the repository, the id
 * and the key. After a write they invalidate the provider that build() watches, and so the new
 * list comes on screen.
 */
#include <async/lifetime.h>
#include <async/spawn.h>
#include <state/state.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>

#include <memory>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/async_list_section.h"
#include "components/confirm_fleet_action.h"
#include "components/fixed_style.h"
#include "components/fleet_form_sheet.h"
#include "components/fleet_row_card.h"
#include "components/run_fleet_write.h"
#include "data/fleet/vehicle_file_providers.h"
#include "features/fleet/driver_file_forms.h"
#include "features/fleet/file_record_tab.h"
#include "features/fleet/file_rows.h"
#include "features/fleet/vehicle_file_tabs.h"

namespace app {

namespace {

using Repository = std::shared_ptr<VehicleFileRepository>;

constexpr fw::ui::Color kSpecDeleteRed = fw::ui::Color::rgb(0xEF4444);

// The stored list as it is now, changed by `change`, replaces it.
template <class Change>
fw::Task<void> replaceFresh(Repository repo, std::string vehicleId, Change change) {
  // The list is read again instead of taken from the screen, so the change applies to entries
  // stored since the tab loaded too. If the reading fails, the exception ends the coroutine before
  // anything is written.
  fw::Task<std::vector<VehicleSpec>> reading = repo->specifications(vehicleId);
  const std::vector<VehicleSpec> stored = co_await std::move(reading);
  fw::Task<void> writing = repo->replaceSpecifications(vehicleId, change(stored));
  co_await std::move(writing);
}

// editedKey is the key the entry had when the form opened, or unset for a new entry. It travels
// apart from the values because the form can change the key: renaming "tyre" to "tyres" passes
// "tyre" here and "tyres" in the values.
fw::Task<void> saveSpec(Repository repo, std::string vehicleId, std::optional<std::string> editedKey,
                        FleetFormResult values) {
  VehicleSpec submitted = specOf(values);
  fw::Task<void> replacing = replaceFresh(
      std::move(repo), std::move(vehicleId),
      [editedKey, submitted](const std::vector<VehicleSpec>& now) { return specsWith(now, editedKey, submitted); });
  co_await std::move(replacing);
}

fw::Task<void> removeSpec(Repository repo, std::string vehicleId, std::string key) {
  fw::Task<void> replacing =
      replaceFresh(std::move(repo), std::move(vehicleId),
                   [key](const std::vector<VehicleSpec>& now) { return specsWithout(now, key); });
  co_await std::move(replacing);
}

class SpecsTab : public FileRecordTab<VehicleSpec> {
 public:
  // The callbacks handed to the base use members that are not set yet at that point, so they may
  // run only once construction is over. For the same reason the first build is started in the
  // body.
  SpecsTab(fw::ProviderContainer& container, std::string vehicleId)
      : FileRecordTab(
            container, "vf-specs-tab", "vfSpecEmpty",
            [this] { container_.invalidate(vehicleSpecsProvider(vehicleId_)); },
            [this](const std::vector<VehicleSpec>& specs) -> Gtk::Widget& { return rowsOf(specs); }),
        container_(container),
        vehicleId_(std::move(vehicleId)),
        ref_(container, [this] { build(); }) {
    ref_.rebuild();
  }

 private:
  void build() {
    // The language and the right are stored before showRecords(), because rowsOf() reads both when
    // it makes the cards.
    language_ = ref_.watch(localeProvider);
    canEdit_ = ref_.watch(canUpdateVehicleProvider);
    const fw::AsyncValue<std::vector<VehicleSpec>> specs = ref_.watch(vehicleSpecsProvider(vehicleId_));
    // Adding needs the right and also a loaded list; while the list has no value the action is
    // off.
    setAction(canEdit_ && specs.hasValue(), tr("vfSpecAdd", language_), fw::ui::lucide::plus, "vf-specs-add",
              [this] { openForm(std::nullopt); });
    showRecords(specs);
  }

  Gtk::Widget& rowsOf(const std::vector<VehicleSpec>& specs) {
    std::vector<Gtk::Widget*> cards;
    for (const VehicleSpec& entry : specs) {
      const std::string key = "vf-property-" + entry.key;
      std::vector<Gtk::Widget*> actions;
      if (canEdit_) {
        auto* edit = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::pencil, tr("vfSpecEdit", language_));
        edit->set_name(key + "-edit");
        // The handler keeps its own copy of the entry, as the list it came from is only borrowed
        // for this call.
        edit->signal_clicked().connect([this, entry] { openForm(entry); });
        actions.push_back(edit);
        auto* remove = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::trash2, tr("dfDelete", language_));
        remove->set_name(key + "-delete");
        applyFixedStyle(remove->icon(), "* { color: " + kSpecDeleteRed.css() + "; }");
        remove->signal_clicked().connect([this, entryKey = entry.key] { askToDelete(entryKey); });
        actions.push_back(remove);
      }
      // Value and unit are isolated together so that "12 t" keeps its order in right-to-left text.
      // A value without a unit is shown as it is.
      const Glib::ustring line = entry.unit ? isolateLeftToRight(entry.value + " " + *entry.unit) : entry.value;
      auto* card = Gtk::make_managed<FleetRowCard>(entry.key, std::nullopt, std::nullopt,
                                                   std::vector<Glib::ustring>{line}, actions);
      card->set_name(key);
      cards.push_back(card);
    }
    return fileRows(cards);
  }

  void openForm(std::optional<VehicleSpec> editing) {
    Repository repo = container_.read(vehicleFileRepositoryProvider);
    std::optional<std::string> editedKey;
    if (editing) editedKey = editing->key;
    // The submit holds copies and not the tab, and copies them again on each call, so the form can
    // be submitted more than once.
    FleetSubmit submit = [repo, vehicleId = vehicleId_, editedKey](FleetFormResult values) {
      return saveSpec(repo, vehicleId, editedKey, std::move(values));
    };
    fw::spawn(formFlow(&container_, this, specFormFields(editing, language_), std::move(submit),
                       tr(editing ? "vfSpecEdit" : "vfSpecAdd", language_), vehicleId_),
              "vehicle specifications form: ");
  }

  void askToDelete(std::string key) {
    // The token is taken before the question opens, so deleteFlow can tell whether the tab went
    // away meanwhile.
    fw::spawn(deleteFlow(&container_, this, lifetime_.token(), container_.read(vehicleFileRepositoryProvider),
                         vehicleId_, std::move(key), language_),
              "vehicle specifications delete: ");
  }

  // Static, so that nothing of the tab is reached by accident after the wait: only the container
  // and the flow's own copy of the id are used then. A form closed without saving causes no
  // reload.
  static fw::Task<void> formFlow(fw::ProviderContainer* container, Gtk::Widget* context, std::vector<FleetField> fields,
                                 FleetSubmit submit, std::string title, std::string vehicleId) {
    auto showing = showFleetFormSheet(*context, *container, std::move(fields), std::move(submit), std::move(title));
    const bool saved = co_await showing;
    if (saved) container->invalidate(vehicleSpecsProvider(vehicleId));
  }

  // Nothing is sent when the section went while the question was up; once asked, the list
  // reloads whatever the outcome.
  static fw::Task<void> deleteFlow(fw::ProviderContainer* container, Gtk::Widget* context, fw::LifetimeToken alive,
                                   Repository repo, std::string vehicleId, std::string key, std::string language) {
    auto asking = confirmFleetAction(*context, *container, tr("dfDelete", language), tr("dfDeleteConfirm", language));
    const bool confirmed = co_await asking;
    // This must come before the next use of context, which points to the tab and may no longer be
    // valid after the wait.
    if (!confirmed || !fileSectionShown(alive, context)) co_return;
    std::function<fw::Task<void>()> action = [repo, vehicleId, key] { return removeSpec(repo, vehicleId, key); };
    auto writing = runFleetWrite(*context, *container, std::move(action), "dfDeleted");
    co_await writing;
    container->invalidate(vehicleSpecsProvider(vehicleId));
  }

  fw::ProviderContainer& container_;
  std::string vehicleId_;
  std::string language_;
  bool canEdit_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace

// An entry being edited supplies the initial values, while no entry opens an empty form. The three
// keys are the ones specOf() reads back.
std::vector<FleetField> specFormFields(const std::optional<VehicleSpec>& editing, std::string_view language) {
  using K = FleetFieldKind;
  return {fleetFormField("key", "vfSpecKey", language, K::text, true,
                         editing ? std::optional<std::string>(editing->key) : std::nullopt, 60),
          fleetFormField("value", "vfSpecValue", language, K::text, true,
                         editing ? std::optional<std::string>(editing->value) : std::nullopt, 200),
          fleetFormField("unit", "vfSpecUnit", language, K::text, false, editing ? editing->unit : std::nullopt, 20)};
}

VehicleSpec specOf(const FleetFormResult& values) {
  VehicleSpec entry;
  entry.key = fleetFormValue(values, "key").value_or("");
  entry.value = fleetFormValue(values, "value").value_or("");
  // An absent unit stays unset rather than empty, which is what makes rowsOf() show the value
  // alone.
  entry.unit = fleetFormValue(values, "unit");
  return entry;
}

// The tab is a managed widget, owned by the container it is put into, so the caller has to pack
// it.
Gtk::Widget& vehicleSpecsTab(fw::ProviderContainer& container, std::string vehicleId, std::optional<std::string>) {
  return *Gtk::make_managed<SpecsTab>(container, std::move(vehicleId));
}

}  // namespace app
