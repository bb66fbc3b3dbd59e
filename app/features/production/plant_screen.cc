/*
 * Shows the plant's silos, equipment and engines in three tabs, and runs the dialogs that add a
 * silo, restock one or record an equipment check. Providers feed build(), which discards the
 * content of the first two tabs and makes it anew; the third is packed once by the constructor.
 * Buttons spawn coroutines that wait for an answer, write through ProductionApi or a silo action,
 * then invalidate the matching provider so that its list loads again. The screen can be gone by
 * the time an answer comes, so these coroutines take a token from lifetime_ before waiting and
 * test it before touching the screen.
 */
#include "features/production/plant_screen.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/spinner.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <text/typed_decimal.h>
#include <ui/alert_dialog.h>
#include <ui/chip.h>
#include <ui/color.h>
#include <ui/dropdown.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/release_child.h>
#include <ui/text_field.h>
#include <ui/window_host.h>

#include <algorithm>
#include <any>
#include <array>
#include <memory>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/bidi_isolate.h"
#include "base/time/date_format.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/more_details.h"
#include "components/pull_list.h"
#include "data/orgs/org_providers.h"
#include "data/production/production_api.h"
#include "data/production/production_format.h"
#include "data/sync/ids.h"
#include "features/production/embedded_section.h"
#include "features/production/engins_tab.h"
#include "features/production/load_failed.h"
#include "features/production/silo_actions.h"

namespace app {

namespace {

constexpr char kLogPrefix[] = "plant: ";

struct PlantTab {
  const char* name;
  const char* label;
  char32_t glyph;
};

// Entry i belongs to pages_[i]: the constructor fills page 0 with silos, 1 with equipment and 2
// with the engines tab by fixed index, so reordering this table means reordering those lines too.
constexpr std::array<PlantTab, 3> kPlantTabs{{{"plant-tab-silos", "prodSilos", fw::ui::lucide::warehouse},
                                              {"plant-tab-equipment", "prodEquipment", fw::ui::lucide::wrench},
                                              {"plant-tab-engins", "engTab", fw::ui::lucide::truck}}};

// The label is managed, so the container it is packed into owns it; a caller has to pack the
// result, and the reference is good only as long as that container keeps it.
Gtk::Label& line(const std::string& text, const std::string& name) {
  auto* shown = Gtk::make_managed<Gtk::Label>(text);
  shown->set_name(name);
  shown->set_xalign(0);
  return *shown;
}

// Shows a progress bar in activity mode, which pulse() switches on, since no fraction of the load
// is known. It serves both as the sole content during a first load and as the thin bar above rows
// kept during a reload.
void spinnerInto(Gtk::Box& slot, const std::string& name) {
  auto* bar = Gtk::make_managed<Gtk::ProgressBar>();
  bar->set_name(name);
  bar->pulse();
  slot.pack_start(*bar, Gtk::PACK_SHRINK);
}

// Without a window host around `context` the message is dropped silently, so callers need not
// check for one.
void tell(Gtk::Widget& context, const std::string& text) {
  if (auto* host = fw::ui::WindowHost::of(context)) host->snackBars().showMessage(text);
}

// A field's text as a number: trimmed, "," read as "."; none when it does not parse.
std::optional<double> fieldNumber(const fw::ui::TextField& field) { return decimalInput(field.text().raw()); }

}  // namespace

std::optional<double> decimalInput(const std::string& text) { return fw::typedDecimal(text); }

// A capacity of zero or less returns early, which also avoids the division. The clamp keeps an
// overfilled silo within the bar: level 45 of 40 is 1.125 and becomes 1, and a negative level
// becomes 0.
double siloFill(const BoardMaterial& silo) {
  if (silo.capacity <= 0) return 0;
  return std::clamp(silo.level / silo.capacity, 0.0, 1.0);
}

// The threshold is inclusive: with a threshold of 5, a level of 5 is low and 5.1 is not. A silo
// without a threshold is low only through shortBy, and a positive shortBy marks even a well filled
// silo.
bool siloLow(const BoardMaterial& silo) {
  return (silo.lowThreshold && silo.level <= *silo.lowThreshold) || silo.shortBy > 0;
}

std::string siloLevelLine(const BoardMaterial& silo, std::string_view language) {
  const std::string text = plainDecimal(silo.level, 1, language) + " / " + plainDecimal(silo.capacity, 1, language) +
                           " " + unitLabel(silo.unit, language);
  // Arabic reads the level first and its unit last, right to left; the other languages keep
  // the line left to right whatever surrounds it.
  return language == "ar" ? isolateFirstStrong(text) : isolateLeftToRight(text);
}

std::string lastCheckText(const std::optional<Glib::DateTime>& at, std::string_view zone, std::string_view language) {
  return at ? formatOrgDateTime(*at, zone, language) : std::string("—");
}

// ref_ is declared after the widgets that build() fills, so they exist before its callback can run
// and are still there when ref_ is destroyed.
PlantScreen::PlantScreen(fw::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      bar_("plant-bar", "", ""),
      container_(container),
      addSilo_("", fw::ui::ActionButton::Kind::fab, fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  set_name("plant-screen");
  const std::string language = container.read(localeProvider);
  for (std::size_t i = 0; i < kPlantTabs.size(); ++i) {
    pages_[i].set_orientation(Gtk::ORIENTATION_VERTICAL);
    tabs_.addTab(kPlantTabs[i].name, tr(kPlantTabs[i].label, language), kPlantTabs[i].glyph, pages_[i]);
  }
  // The slot lies under the overlay and is emptied on each build, while addSilo_ floats above it
  // as a sibling. Clearing the slot therefore never removes the button.
  silos_.add(siloSlot_);
  addSilo_.set_name("plant-add-silo");
  addSilo_.set_halign(Gtk::ALIGN_END);
  addSilo_.set_valign(Gtk::ALIGN_END);
  addSilo_.set_margin_end(20);
  addSilo_.set_margin_bottom(20);
  // Keeps show_all_children() below from revealing the button to users without the permission;
  // buildSilos() alone decides whether it is visible.
  addSilo_.set_no_show_all(true);
  addSilo_.signal_clicked().connect([this] { fw::spawn(addSilo(), kLogPrefix); });
  silos_.add_overlay(addSilo_);
  pages_[0].pack_start(silos_, Gtk::PACK_EXPAND_WIDGET);
  pages_[1].pack_start(equipmentSlot_, Gtk::PACK_EXPAND_WIDGET);
  pages_[2].pack_start(*Gtk::make_managed<EnginsTab>(container), Gtk::PACK_EXPAND_WIDGET);
  bar_.showBack(false);
  // The tab row leaves tabs_ and goes into the bar, so the bar has to stay in place even when
  // embedded, where build() hides just its title row.
  bar_.setBottom(tabs_.takeHeader());
  tabs_.setSelected(0);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(tabs_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // Whether the screen sits in an EmbeddedSection cannot be known while it is being constructed,
  // as it has no parent yet. GTK raises this signal when the screen enters or leaves a window, and
  // build() then asks again and corrects the title row.
  placed_ = signal_hierarchy_changed().connect([this](Gtk::Widget*) { ref_.rebuild(); });
  ref_.rebuild();
}

// The destructor's body runs before the members go and before Gtk::Box is torn down. Disconnecting
// here keeps a hierarchy change during that teardown from calling rebuild() on a ref_ that no
// longer exists.
PlantScreen::~PlantScreen() { placed_.disconnect(); }

// The callback of ref_: it may run many times, so whatever it does must replace earlier content
// rather than add to it. The language is watched here and passed down, which keeps both lists in
// the same one.
void PlantScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  // Inside the planning home the bar keeps only the tab row.
  const bool embedded = EmbeddedSection::of(*this);
  bar_.setTitle(embedded ? "" : tr("prodTabPlant", language));
  bar_.showRow(!embedded);
  buildSilos(language);
  buildEquipment(language);
}

// Picks one of four views in a fixed order: failure, first load, no silos, cards. The error test
// comes first, so a failed reload replaces the old rows instead of leaving them up; the value test
// comes before requireValue(), which needs a value to be there.
void PlantScreen::buildSilos(const std::string& language) {
  const bool manage = ref_.watch(hasOrgPermissionProvider("plant.manage"));
  const SiloActions actions = ref_.watch(siloActionsProvider);
  addSilo_.setLabel(tr("prodAddSilo", language));
  addSilo_.set_visible(manage);
  const auto silos = ref_.watch(plantMaterialsProvider);
  // Kept in a member because the pull handler below runs long after this call and has to know the
  // state of the latest build.
  silosLoading_ = silos.isLoading();
  // Everything below packs into the slot, so the previous view must go first or the two would
  // stack up.
  fw::ui::releaseChildren(siloSlot_);
  if (silos.hasError()) {
    fw::logFailure(kLogPrefix, "the silos did not load", silos.exception());
    siloSlot_.pack_start(
        *Gtk::make_managed<LoadFailed>([this] { container_.invalidate(plantMaterialsProvider); }, language),
        Gtk::PACK_EXPAND_WIDGET);
  } else if (!silos.hasValue()) {
    spinnerInto(siloSlot_, "plant-silos-loading");
  } else if (silos.requireValue().empty()) {
    siloSlot_.pack_start(line(tr("prodNoSilos", language), "plant-silos-none"), Gtk::PACK_EXPAND_WIDGET);
  } else {
    // A reload keeps the silos on screen under the thin bar.
    if (silos.isLoading()) spinnerInto(siloSlot_, "plant-silos-reloading");
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    column->set_border_width(12);
    // Room below the last silo, so that the floating add button never covers its buttons.
    if (manage) column->set_margin_bottom(84);
    for (const BoardMaterial& silo : silos.requireValue()) {
      // The id is the root of the card's widget names: a silo with id 7 gives silo-7, silo-7-bar,
      // silo-7-level and so on. These names must stay unique for widgets to be found by them.
      const std::string key = "silo-" + silo.id;
      auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
      card->set_name(key);
      Gtk::Label& title = line(silo.name, key + "-name");
      applyFixedStyle(title, "label { font-weight: bold; }");
      card->pack_start(title, Gtk::PACK_SHRINK);
      auto* bar = Gtk::make_managed<Gtk::ProgressBar>();
      bar->set_name(key + "-bar");
      bar->set_fraction(siloFill(silo));
      bar->set_size_request(-1, 8);
      // The class name marks the state on the widget, while the fixed style does the colouring;
      // both are set only when low, and as the bar is new on each build there is no earlier mark
      // to remove.
      if (siloLow(silo)) {
        bar->get_style_context()->add_class("low");
        applyFixedStyle(*bar, "progress { background-color: #DC2626; border-color: #DC2626; }");
      }
      card->pack_start(*bar, Gtk::PACK_SHRINK);
      card->pack_start(line(siloLevelLine(silo, language), key + "-level"), Gtk::PACK_SHRINK);
      auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      buttons->set_halign(Gtk::ALIGN_END);
      // An action can be unset, and its button is then left out. History asks for no permission,
      // whereas restocking below also needs plant.manage.
      if (actions.history) {
        auto* history = Gtk::make_managed<fw::ui::ActionButton>(
            tr("stockHistory", language), fw::ui::ActionButton::Kind::text, fw::ui::lucide::history);
        history->set_name(key + "-history");
        // The silo and the action are captured by value: the loop variable ends with this build,
        // and the click comes later.
        history->signal_clicked().connect(
            [this, history = actions.history, silo] { fw::spawn(history(*this, container_, silo), kLogPrefix); });
        buttons->pack_start(*history, Gtk::PACK_SHRINK);
      }
      if (manage && actions.restock) {
        auto* restocking = Gtk::make_managed<fw::ui::ActionButton>(
            tr("prodRestock", language), fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::plus);
        restocking->set_name(key + "-restock");
        restocking->signal_clicked().connect([this, silo] { fw::spawn(restock(silo), kLogPrefix); });
        buttons->pack_start(*restocking, Gtk::PACK_SHRINK);
      }
      card->pack_start(*buttons, Gtk::PACK_SHRINK);
      column->pack_start(*card, Gtk::PACK_SHRINK);
    }
    // A pull during a load is ignored, so repeated pulls do not start several loads. The flag is
    // read when the pull happens, not when the list is built.
    siloSlot_.pack_start(pullList("plant-silos-list", *column,
                                  [this] {
                                    if (!silosLoading_) container_.refresh(plantMaterialsProvider);
                                  }),
                         Gtk::PACK_EXPAND_WIDGET);
  }
  siloSlot_.show_all();
}

// Mirrors buildSilos(): the same order of views, its own loading flag and its own slot, so one
// list can fail or reload while the other stays usable.
void PlantScreen::buildEquipment(const std::string& language) {
  // Either permission is enough. The second is looked up only when the first is missing, since it
  // cannot change the result otherwise.
  const bool mayCheck = ref_.watch(hasOrgPermissionProvider("plant.manage")) ||
                        ref_.watch(hasOrgPermissionProvider("maintenance.manage"));
  const auto equipment = ref_.watch(plantEquipmentProvider);
  equipmentLoading_ = equipment.isLoading();
  fw::ui::releaseChildren(equipmentSlot_);
  if (equipment.hasError()) {
    fw::logFailure(kLogPrefix, "the equipment did not load", equipment.exception());
    equipmentSlot_.pack_start(
        *Gtk::make_managed<LoadFailed>([this] { container_.invalidate(plantEquipmentProvider); }, language),
        Gtk::PACK_EXPAND_WIDGET);
  } else if (!equipment.hasValue()) {
    spinnerInto(equipmentSlot_, "plant-equipment-loading");
  } else if (equipment.requireValue().empty()) {
    equipmentSlot_.pack_start(line(tr("prodNoEquipment", language), "plant-equipment-none"), Gtk::PACK_EXPAND_WIDGET);
  } else {
    if (equipment.isLoading()) spinnerInto(equipmentSlot_, "plant-equipment-reloading");
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    column->set_border_width(12);
    for (const PlantEquipment& piece : equipment.requireValue()) {
      const std::string key = "equipment-" + piece.id;
      auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
      card->set_name(key);
      auto* icon = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::wrench);
      icon->set_name(key + "-icon");
      // Anything but "down" and "warning" takes the "ok" tone and colour, while the text line
      // looks up its label by the status itself. A status "idle" would thus wear "ok" and ask for
      // the label prodEq_idle. The two choices must test the same values, or class and colour
      // would disagree.
      const char* tone = piece.status == "down" ? "down" : piece.status == "warning" ? "warning" : "ok";
      const char* color = piece.status == "down" ? "#DC2626" : piece.status == "warning" ? "#F97316" : "#0D9488";
      icon->get_style_context()->add_class(tone);
      applyFixedStyle(*icon, std::string("* { color: ") + color + "; }");
      card->pack_start(*icon, Gtk::PACK_SHRINK);
      auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      Gtk::Label& title = line(piece.name, key + "-name");
      applyFixedStyle(title, "label { font-weight: bold; }");
      texts->pack_start(title, Gtk::PACK_SHRINK);
      texts->pack_start(line(tr("prodEq_" + piece.status, language) + " · " +
                                 lastCheckText(piece.lastCheckAt, container_.read(orgTimezoneProvider), language),
                             key + "-line"),
                        Gtk::PACK_SHRINK);
      card->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
      // Equipment without id has no path to record a check by.
      if (mayCheck && !piece.id.empty()) {
        auto* checking =
            Gtk::make_managed<fw::ui::ActionButton>(tr("prodCheck", language), fw::ui::ActionButton::Kind::text);
        checking->set_name(key + "-check");
        checking->signal_clicked().connect([this, piece] { fw::spawn(check(piece), kLogPrefix); });
        card->pack_start(*checking, Gtk::PACK_SHRINK);
      }
      column->pack_start(*card, Gtk::PACK_SHRINK);
    }
    equipmentSlot_.pack_start(pullList("plant-equipment-list", *column,
                                       [this] {
                                         if (!equipmentLoading_) container_.refresh(plantEquipmentProvider);
                                       }),
                              Gtk::PACK_EXPAND_WIDGET);
  }
  equipmentSlot_.show_all();
}

// The silo is taken by value, so the coroutine keeps its own copy while it waits, even if a
// rebuild discards the card that started it.
fw::Task<void> PlantScreen::restock(BoardMaterial silo) {
  const fw::LifetimeToken alive = lifetime_.token();
  const SiloActions actions = container_.read(siloActionsProvider);
  // Read afresh rather than taken from the button, since this method is public and can be called
  // when no restock action is set.
  if (!actions.restock) co_return;
  fw::Task<bool> asking = actions.restock(*this, container_, silo);
  const bool recorded = co_await std::move(asking);
  // A false answer means nothing was recorded, so there is nothing to reload or announce. The
  // token is tested before container_ is used, because even that reference is reached through the
  // screen.
  if (!recorded || !alive) co_return;
  container_.invalidate(plantMaterialsProvider);
  tell(*this, tr("stockRestocked", container_.read(localeProvider)));
}

// Opens a form, waits for it to close, then creates the silo from a copy of the fields.
// Cancelling, closing by another route or losing the screen ends it without a request; a request
// that fails is logged and leaves the list as it was.
fw::Task<void> PlantScreen::addSilo() {
  const fw::LifetimeToken alive = lifetime_.token();
  auto* host = fw::ui::WindowHost::of(*this);
  if (!host) co_return;
  const std::string language = container_.read(localeProvider);
  fw::ui::AlertDialog& dialog = host->openDialog("prod-silo-dialog", tr("prodAddSilo", language), "");
  auto& form = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  auto& name = *Gtk::make_managed<fw::ui::TextField>("prod-silo-name", tr("prodSiloName", language));
  auto& kind = *Gtk::make_managed<fw::ui::Dropdown>("prod-silo-kind", tr("prodSiloKind", language));
  for (const std::string& each : kMaterialKinds) kind.addOption(each, tr("prodKind_" + each, language));
  kind.setSelected("cement");
  auto& capacity = *Gtk::make_managed<fw::ui::TextField>("prod-silo-capacity", tr("prodSiloCapacity", language));
  // Starts as "t" to agree with the unit selected by default below; from then on the unit's change
  // signal keeps it in step. Changing one default means changing both.
  auto& unitShown = *Gtk::make_managed<Gtk::Label>("t");
  unitShown.set_name("prod-silo-capacity-unit");
  auto& capacityRow = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  capacityRow.pack_start(capacity, Gtk::PACK_EXPAND_WIDGET);
  capacityRow.pack_start(unitShown, Gtk::PACK_SHRINK);
  auto& unit = *Gtk::make_managed<fw::ui::Dropdown>("prod-silo-unit", tr("prodSiloUnit", language));
  for (const std::string& each : kMaterialUnits) unit.addOption(each, each);
  unit.setSelected("t");
  auto& level = *Gtk::make_managed<fw::ui::TextField>("prod-silo-level", tr("prodSiloLevel", language));
  auto& low = *Gtk::make_managed<fw::ui::TextField>("prod-silo-low", tr("prodSiloLow", language));
  // The unit, level and threshold sit in the details part because Save does not insist on them:
  // the unit has a default and the two numbers may stay empty.
  auto& details =
      *Gtk::make_managed<MoreDetails>(tr("moreDetails", language), std::vector<Gtk::Widget*>{&unit, &level, &low});
  details.header().set_name("prod-silo-details");
  // A new kind may call for another unit, so unitForKind() gets the current unit along with the
  // kind and its answer becomes the selection.
  kind.signalChanged().connect([&kind, &unit] { unit.setSelected(unitForKind(kind.selected(), unit.selected())); });
  unit.signalChanged().connect([&unit, &unitShown] { unitShown.set_text(unit.selected()); });
  auto& buttons = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons.set_halign(Gtk::ALIGN_END);
  auto& cancel = *Gtk::make_managed<fw::ui::ActionButton>(tr("prodCancel", language), fw::ui::ActionButton::Kind::text);
  cancel.set_name("prod-silo-cancel");
  cancel.signal_clicked().connect([&dialog] { dialog.close(std::any(false)); });
  auto& save = *Gtk::make_managed<fw::ui::ActionButton>(tr("prodSave", language), fw::ui::ActionButton::Kind::filled);
  save.set_name("prod-silo-save");
  const std::string required = tr("prodFieldRequired", language);
  // Closes with true only when both required fields hold; otherwise the dialog stays open. With a
  // name of blanks and a capacity of "12,5", trimming empties the name, so it gets the error,
  // while 12.5 passes and any earlier capacity error is cleared. A capacity of "0" or one that
  // does not parse counts as missing.
  save.signal_clicked().connect([&dialog, &name, &capacity, required] {
    const bool named = !fw::trimmedText(name.text().raw()).empty();
    const bool sized = fieldNumber(capacity).value_or(0) > 0;
    if (named && sized) {
      dialog.close(std::any(true));
      return;
    }
    // Tried: the errors show under what is missing.
    name.setError(named ? "" : required);
    capacity.setError(sized ? "" : required);
  });
  buttons.pack_start(cancel, Gtk::PACK_SHRINK);
  buttons.pack_start(save, Gtk::PACK_SHRINK);
  for (Gtk::Widget* part : std::vector<Gtk::Widget*>{&name, &kind, &capacityRow, &details, &buttons})
    form.pack_start(*part, Gtk::PACK_SHRINK);
  form.show_all();
  dialog.setContent(form);
  dialog.focusPanel();
  // The fields are read before the dialog goes, and again below.
  struct Read {
    std::string name, kind, unit;
    std::optional<double> capacity, level, low;
  };
  // Shared by the closing handler and this coroutine, so the values survive whichever of the two
  // goes first, and no field is touched after the dialog has closed.
  auto read = std::make_shared<Read>();
  dialog.signalClosed().connect([read, &name, &kind, &unit, &capacity, &level, &low](const std::any&) {
    *read = Read{name.text().raw(),     kind.selected(),    unit.selected(),
                 fieldNumber(capacity), fieldNumber(level), fieldNumber(low)};
  });
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any closed = co_await std::move(closing);
  // The pointer form of any_cast gives null instead of throwing when the dialog closed with no
  // value or one of another type. Such a closing counts as a cancel.
  const auto* saved = std::any_cast<bool>(&closed);
  if (!saved || !*saved || !alive) co_return;
  // Checks the copy, not the fields: a Read that was never filled has an empty name and stops
  // here. Passing this test is also what guarantees that capacity holds a value when it is
  // dereferenced below.
  if (fw::trimmedText(read->name).empty() || read->capacity.value_or(0) <= 0) co_return;
  std::shared_ptr<ProductionApi> api = container_.read(productionApiProvider);
  try {
    // An empty or unreadable level is sent as 0, while an empty threshold stays absent, which
    // differs from a threshold of 0. Capacity "40" with the other two left blank sends 40, level 0
    // and no threshold.
    fw::Task<void> creating =
        api->createMaterial(read->kind, read->low, read->name, read->unit, *read->capacity, read->level.value_or(0));
    co_await std::move(creating);
  } catch (...) {
    // Logged whether or not the screen still exists; only the message needs a living widget, hence
    // the separate test.
    fw::logFailure(kLogPrefix, "the silo was not created", std::current_exception());
    if (alive) tell(*this, tr("prodActionFailed", language));
    co_return;
  }
  // Reached only after the request succeeded. The new silo appears through the reload, not by
  // adding a card here.
  if (alive) container_.invalidate(plantMaterialsProvider);
}

// Works like addSilo(), but uses the dialog's own buttons, so the answer is a button's name rather
// than a bool. The equipment is a copy, since the row it came from may be rebuilt in the meantime.
fw::Task<void> PlantScreen::check(PlantEquipment equipment) {
  const fw::LifetimeToken alive = lifetime_.token();
  auto* host = fw::ui::WindowHost::of(*this);
  if (!host) co_return;
  const std::string language = container_.read(localeProvider);
  fw::ui::AlertDialog& dialog = host->openDialog("prod-check-dialog", equipment.name, "");
  auto& form = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  auto& chips = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  // Starts from the present status, so saving without tapping a chip records that status again. It
  // is shared because the chip handlers write it and the coroutine reads it after the dialog has
  // closed.
  auto chosen = std::make_shared<std::string>(equipment.status);
  auto all = std::make_shared<std::vector<fw::ui::Chip*>>();
  // Raised while code sets the chips, so that a click signal raised by setSelected() returns at
  // once instead of starting another round of updates.
  auto syncing = std::make_shared<bool>(false);
  for (const std::string& status : kEquipmentStatuses) {
    auto& chip = *Gtk::make_managed<fw::ui::Chip>(tr("prodEq_" + status, language));
    chip.set_name("prod-check-" + status);
    all->push_back(&chip);
    chip.signal_clicked().connect([chosen, all, syncing, status] {
      if (*syncing) return;
      *chosen = status;
      *syncing = true;
      // Makes the chips act as a single choice: each is set by comparing its status with the
      // chosen one, so tapping the selected chip leaves it selected. Chip i stands for
      // kEquipmentStatuses[i], which holds because the loop above adds them in that order.
      for (std::size_t i = 0; i < all->size(); ++i) (*all)[i]->setSelected(kEquipmentStatuses[i] == *chosen);
      *syncing = false;
    });
    chips.pack_start(chip, Gtk::PACK_SHRINK);
  }
  *syncing = true;
  for (std::size_t i = 0; i < all->size(); ++i) (*all)[i]->setSelected(kEquipmentStatuses[i] == *chosen);
  *syncing = false;
  auto& note = *Gtk::make_managed<fw::ui::TextField>("prod-check-note", tr("prodNote", language));
  form.pack_start(chips, Gtk::PACK_SHRINK);
  form.pack_start(note, Gtk::PACK_SHRINK);
  form.show_all();
  dialog.setContent(form);
  dialog.addButton("prod-check-cancel", tr("mediaSkip", language));
  dialog.addButton("prod-check-save", tr("prodCheck", language), fw::ui::ActionButton::Kind::filled);
  auto typed = std::make_shared<std::string>();
  // Copies the note as the dialog closes, since the text field belongs to the dialog and must not
  // be read after the wait.
  dialog.signalClosed().connect([typed, &note](const std::any&) { *typed = note.text().raw(); });
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any closed = co_await std::move(closing);
  const auto* response = std::any_cast<std::string>(&closed);
  // Only the save button's name goes on; any other response, or a value that is not a string, ends
  // the check with nothing sent. The name must match the one given to addButton() above.
  if (!response || *response != "prod-check-save" || !alive) co_return;
  std::shared_ptr<ProductionApi> api = container_.read(productionApiProvider);
  try {
    // The id is drawn at the moment of sending, so two confirmed checks of the same equipment
    // carry different ids.
    fw::Task<void> sending = api->check(equipment.id, *chosen, *typed, newUuidV4());
    co_await std::move(sending);
  } catch (...) {
    fw::logFailure(kLogPrefix, "the check was not recorded", std::current_exception());
    if (alive) tell(*this, tr("prodActionFailed", language));
    co_return;
  }
  if (alive) container_.invalidate(plantEquipmentProvider);
}

}  // namespace app
