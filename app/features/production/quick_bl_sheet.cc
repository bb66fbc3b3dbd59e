/*
 * Builds the form for one more load of an order and hands the chosen truck, driver and volume back
 * through the modal that encloses it. The constructor lays out the widgets and starts one request
 * for the trucks; loadTrucks waits for it and ends in showTrucks or showFailure, which swap the
 * spinner for the outcome. Stepper clicks and the truck choice change volume_ and chosen_, and
 * refresh derives the volume text and the state of the buttons from these two. The confirm handler
 * closes the modal with a QuickBlAnswer, which showQuickBlSheet unpacks for its caller.
 */
#include "features/production/quick_bl_sheet.h"

#include <async/spawn.h>
#include <gtkmm/cellrenderertext.h>
#include <log/debug_log.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>

#include <ui/wheel_passes_by.h>
#include <any>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/i18n/unit_pair.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/sheet_parts.h"
#include "components/show_ops_sheet.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/orgs/org_providers.h"
#include "data/production/production_format.h"
#include "features/production/sheet_answer.h"

namespace app {

// order_ is declared before volume_, so the start volume is computed from the filled member and
// not from the parameter, which has been moved from by then.
QuickBlSheet::QuickBlSheet(fw::ProviderContainer& container, BoardOrder order, std::string day, bool issue)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      order_(std::move(order)),
      language_(container.read(localeProvider)),
      volume_(quickBlStartVolume(order_)) {
  set_name("quick-bl-sheet");
  set_border_width(16);
  auto* title = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  title->pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::truck), Gtk::PACK_SHRINK);
  title->pack_start(*sheetText(tr("prodQuickBlTitle", language_), "font-weight: 800; font-size: 16px;"),
                    Gtk::PACK_SHRINK);
  pack_start(*title, Gtk::PACK_SHRINK);
  auto* who = sheetText(order_.customer + (order_.site ? " \u00B7 " + *order_.site : std::string()));
  who->set_name("qbl-order");
  pack_start(*who, Gtk::PACK_SHRINK);
  // The two volumes are joined before the unit is added, so the unit is written once for the pair.
  pack_start(*sheetText(order_.mixCode + " \u00B7 " +
                        withUnit(plainDecimal(order_.deliveredM3, 1, language_) + " / " +
                                     plainDecimal(order_.requestedVolumeM3, 1, language_),
                                 "m³", language_)),
             Gtk::PACK_SHRINK);

  pack_start(*sheetText(tr("prodQuickVolume", language_), "font-weight: 700;"), Gtk::PACK_SHRINK);
  auto* stepper = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  minus_.set_name("qbl-minus");
  plus_.set_name("qbl-plus");
  volumeText_.set_name("qbl-volume");
  minus_.signal_clicked().connect([this] { step(-0.5); });
  plus_.signal_clicked().connect([this] { step(0.5); });
  stepper->pack_start(minus_, Gtk::PACK_SHRINK);
  stepper->pack_start(volumeText_, Gtk::PACK_EXPAND_WIDGET);
  stepper->pack_start(plus_, Gtk::PACK_SHRINK);
  pack_start(*stepper, Gtk::PACK_SHRINK);

  pack_start(*sheetText(tr("prodQuickTruck", language_), "font-weight: 700;"), Gtk::PACK_SHRINK);
  loading_.set_name("qbl-loading");
  loading_.start();
  truckPlace_.pack_start(loading_, Gtk::PACK_SHRINK);
  pack_start(truckPlace_, Gtk::PACK_SHRINK);
  failed_.set_name("qbl-failed");
  failed_.set_text(tr("clientLoadFailed", language_));
  none_.set_name("qbl-none");
  none_.set_text(tr("prodQuickNoTruck", language_));
  trucks_.set_name("qbl-truck");
  fw::ui::letWheelPassBy(trucks_);
  trucks_.set_hexpand(true);
  // A combo box's text cell asks for the full width of its text; with an ellipsis a long truck
  // label is cut short instead of widening the sheet.
  for (Gtk::CellRenderer* cell : trucks_.get_cells())
    if (auto* text = dynamic_cast<Gtk::CellRendererText*>(cell)) text->property_ellipsize() = Pango::ELLIPSIZE_END;
  // showTrucks sets filling_ while it appends the rows, so a change signalled during the filling
  // is not taken for the user's choice.
  trucks_.signal_changed().connect([this] {
    if (!filling_) chooseTruck(trucks_.get_active_id());
  });

  auto* buttons = sheetActionRow(cancel_, confirm_, "qbl", "confirm", language_,
                                 issue ? fw::ui::lucide::printer : fw::ui::lucide::calendar,
                                 tr(issue ? "prodQuickIssue" : "prodQuickPlanOnly", language_));
  // The closing value must hold exactly a QuickBlAnswer, since sheetAnswer casts to that type and
  // reads another one as no answer. A truck without a driver, or whose driver has an empty id,
  // leaves driverId unset.
  confirm_.signal_clicked().connect([this] {
    if (!chosen_) return;
    QuickBlAnswer answer{chosen_->id, std::nullopt, volume_};
    if (chosen_->driver && !chosen_->driver->id.empty()) answer.driverId = chosen_->driver->id;
    if (auto* layer = enclosingModal(*this)) layer->close(std::any(answer));
  });
  pack_start(*buttons, Gtk::PACK_SHRINK);
  show_all_children();
  // No truck is chosen yet, so this first call also leaves the confirm button insensitive.
  refresh();

  const std::optional<std::string> orgId = container.read(effectiveOrgIdProvider);
  std::shared_ptr<ConcreteRepository> repository = container.read(concreteRepositoryProvider);
  TruckQuery query{orgId.value_or(""), std::move(day), Glib::DateTime::create_now_utc(), std::nullopt};
  // The coroutine gets a token beside the bare pointer, because the sheet can be destroyed while
  // the request is still running.
  fw::spawn(loadTrucks(this, lifetime_.token(), repository->trucks(std::move(query), lifetime_.cancellable())),
            "quick delivery note trucks: ");
}

fw::Task<void> QuickBlSheet::loadTrucks(QuickBlSheet* self, fw::LifetimeToken alive,
                                        fw::Task<std::vector<TruckOption>> asking) {
  std::vector<TruckOption> trucks;
  bool failed = false;
  try {
    trucks = co_await std::move(asking);
  } catch (const fw::CancelledError&) {
    // A cancelled request is no failure to report, so it ends here without a log entry and without
    // touching the sheet.
    co_return;
  } catch (...) {
    fw::logFailure("quick delivery note: ", "the trucks did not load", std::current_exception());
    failed = true;
  }
  // `self` may dangle after the wait, so nothing above this line uses it; a failure is still
  // logged when the sheet is gone.
  if (!alive) co_return;
  if (failed)
    self->showFailure();
  else
    self->showTrucks(std::move(trucks));
}

void QuickBlSheet::showFailure() {
  truckPlace_.remove(loading_);
  truckPlace_.pack_start(failed_, Gtk::PACK_SHRINK);
  failed_.show();
  refresh();
}

void QuickBlSheet::showTrucks(std::vector<TruckOption> trucks) {
  truckPlace_.remove(loading_);
  offered_ = quickBlTrucks(trucks);
  if (offered_.empty()) {
    truckPlace_.pack_start(none_, Gtk::PACK_SHRINK);
    none_.show();
  } else {
    filling_ = true;
    for (const TruckOption& truck : offered_) trucks_.append(truck.id, quickBlTruckLabel(truck, language_));
    filling_ = false;
    truckPlace_.pack_start(trucks_, Gtk::PACK_SHRINK);
    trucks_.show();
  }
  refresh();
}

// Choosing a truck lowers the volume to its capacity but does not raise it: at 9.5 a truck of 8
// gives 8, while a truck of 10 leaves 9.5. A truck without a capacity leaves the volume alone, and
// an id that is not offered keeps the earlier choice.
void QuickBlSheet::chooseTruck(const std::string& id) {
  for (const TruckOption& truck : offered_)
    if (truck.id == id) {
      chosen_ = truck;
      if (truck.capacityM3 && volume_ > *truck.capacityM3) volume_ = *truck.capacityM3;
      break;
    }
  refresh();
}

void QuickBlSheet::step(double by) {
  const double next = volume_ + by;
  if (by < 0 ? volume_ <= 0.5 : volume_ >= quickBlCap(chosen_)) return;
  volume_ = next;
  refresh();
}

// Has to run after each change of volume_ or chosen_. The stepper buttons use the same comparisons
// as step, so a button is insensitive exactly when its click would do nothing; a new truck can
// move the upper one.
void QuickBlSheet::refresh() {
  minus_.set_sensitive(volume_ > 0.5);
  plus_.set_sensitive(volume_ < quickBlCap(chosen_));
  volumeText_.set_text(formatQuantity(volume_, "m³", language_, 1));
  confirm_.set_sensitive(chosen_.has_value());
}

// Not a coroutine itself: the sheet is built and passed on during the call, and only the wait for
// its answer is left to the returned task.
fw::Task<std::optional<QuickBlAnswer>> showQuickBlSheet(Gtk::Widget& context, fw::ProviderContainer& container,
                                                        BoardOrder order, std::string day, bool issue) {
  auto* sheet = Gtk::make_managed<QuickBlSheet>(container, std::move(order), std::move(day), issue);
  return sheetAnswer<QuickBlAnswer>(showOpsSheet(context, scrollingSheet(*sheet)));
}

}  // namespace app
