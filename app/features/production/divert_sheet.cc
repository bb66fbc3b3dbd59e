/*
 * Lets the user put together a diversion: a target order, a reason and, for some trips, a volume
 * that stays behind. The handlers store a choice in target_, reason_, partial_ or kept_, while a
 * typed reason stays in its entry, and then refresh() redraws the marks, rows and buttons from
 * that state. answer() alone decides whether the choices are complete: refresh() asks it to enable
 * the send button, and the send handler asks it again for the value that closes the modal.
 */
#include "features/production/divert_sheet.h"

#include <ui/find_widget.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>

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
#include "components/theme/ops_dark.h"
#include "data/production/production_format.h"
#include "features/production/sheet_answer.h"

namespace app {

namespace {

constexpr const char* kAmber = "#F59E0B";

}  // namespace

// The targets are worked out from trip_, not from the parameter, which has been moved from by
// then; trip_ must stay declared before targets_.
DivertSheet::DivertSheet(fw::ProviderContainer& container, BoardTrip trip, std::vector<BoardOrder> orders)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      trip_(std::move(trip)),
      targets_(divertTargets(trip_, orders)),
      language_(container.read(localeProvider)) {
  set_name("divert-sheet");
  set_border_width(16);

  auto* title = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  title->pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::route), Gtk::PACK_SHRINK);
  title->pack_start(*sheetText(tr("divTitle", language_), "font-weight: 800; font-size: 16px;"), Gtk::PACK_SHRINK);
  pack_start(*title, Gtk::PACK_SHRINK);

  // A trip without a vehicle starts its line with the mix, and one without a site name ends it
  // with the customer.
  std::string line = trip_.vehicleName ? *trip_.vehicleName + " \u00B7 " : "";
  line += trip_.mixCode + " \u00B7 " + formatQuantity(trip_.volumeM3, "m³", language_, 1) + " \u00B7 " +
          trip_.siteName.value_or(trip_.customer);
  auto* tripLine = sheetText(line);
  tripLine->set_name("div-trip");
  pack_start(*tripLine, Gtk::PACK_SHRINK);

  pack_start(*sheetText(tr("divTarget", language_), "font-weight: 700;"), Gtk::PACK_SHRINK);
  if (targets_.empty()) {
    auto* none = sheetText(filledText("divNoTarget", language_, {{"mix", trip_.mixCode}}));
    none->set_name("div-no-target");
    pack_start(*none, Gtk::PACK_SHRINK);
  }
  for (const BoardOrder& order : targets_) {
    auto* card = Gtk::make_managed<Gtk::Button>();
    card->set_name("div-to-" + order.id);
    card->set_relief(Gtk::RELIEF_NONE);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* mark = Gtk::make_managed<Gtk::Label>("\u25CB");
    // The mark has the same name in every card; refresh() searches inside one card at a time, so
    // the names do not clash.
    mark->set_name("div-mark");
    row->pack_start(*mark, Gtk::PACK_SHRINK);
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    // Inside a flat button the theme would paint the text as an action: the overlay's
    // own text colours keep a card readable.
    const std::string title = "color: " + OpsDark::values().onSurface.css() + ";";
    const std::string detail = "color: " + OpsDark::values().onSurfaceVariant.css() + "; font-size: 12px;";
    text->pack_start(*sheetText(order.site.value_or(order.customer), title + " font-weight: 700;"), Gtk::PACK_SHRINK);
    text->pack_start(
        *sheetText(order.customer + " \u00B7 " + order.requestNumber + " \u00B7 " + order.mixCode + " \u00B7 " +
                       withUnit(plainDecimal(order.deliveredM3, 1, language_) + "/" +
                                    plainDecimal(order.requestedVolumeM3, 1, language_),
                                "m³", language_),
                   detail),
        Gtk::PACK_SHRINK);
    row->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
    card->add(*row);
    const std::string id = order.id;
    card->signal_clicked().connect([this, id] { chooseTarget(id); });
    targetCards_.emplace_back(id, card);
    pack_start(*card, Gtk::PACK_SHRINK);
  }

  pack_start(*sheetText(tr("divReason", language_), "font-weight: 700;"), Gtk::PACK_SHRINK);
  auto* chips = Gtk::make_managed<Gtk::FlowBox>();
  chips->set_selection_mode(Gtk::SELECTION_NONE);
  chips->set_column_spacing(6);
  chips->set_row_spacing(6);
  for (std::string_view key : kDivertReasons) {
    // Only "other" needs a translation key of its own; the remaining reason keys serve as
    // translation keys themselves.
    const std::string labelKey = key == "other" ? "divReasonOther" : std::string(key);
    auto* chip = Gtk::make_managed<Gtk::ToggleButton>(tr(labelKey, language_));
    chip->set_name("div-reason-" + std::string(key));
    const std::string chosen(key);
    // The signal comes from a press and also from set_active() in refresh(); the flag lets only
    // the press through. Pressing the active chip turns it off, but the refresh that follows turns
    // it on again, so a reason can be replaced and not cleared.
    chip->signal_toggled().connect([this, chosen] {
      if (!refreshing_) chooseReason(chosen);
    });
    reasonChips_.emplace_back(chosen, chip);
    chips->add(*chip);
  }
  pack_start(*chips, Gtk::PACK_SHRINK);
  reasonText_.set_name("div-reason-text");
  reasonText_.set_placeholder_text(tr("divReason", language_));
  reasonText_.set_no_show_all(true);
  reasonText_.signal_changed().connect([this] { refresh(); });
  pack_start(reasonText_, Gtk::PACK_SHRINK);

  partialSwitch_.set_name("div-partial");
  partialSwitch_.property_active().signal_changed().connect([this] { setPartial(partialSwitch_.get_active()); });
  partialRow_.pack_start(*sheetText(tr("divPartial", language_)), Gtk::PACK_EXPAND_WIDGET);
  partialRow_.pack_end(partialSwitch_, Gtk::PACK_SHRINK);
  partialRow_.set_no_show_all(true);
  pack_start(partialRow_, Gtk::PACK_SHRINK);
  minus_.set_name("div-kept-minus");
  plus_.set_name("div-kept-plus");
  keptLine_.set_name("div-kept-line");
  minus_.signal_clicked().connect([this] { step(-0.5); });
  plus_.signal_clicked().connect([this] { step(0.5); });
  stepper_.pack_start(minus_, Gtk::PACK_SHRINK);
  stepper_.pack_start(keptLine_, Gtk::PACK_EXPAND_WIDGET);
  stepper_.pack_start(plus_, Gtk::PACK_SHRINK);
  stepper_.set_no_show_all(true);
  pack_start(stepper_, Gtk::PACK_SHRINK);

  auto* buttons =
      sheetActionRow(cancel_, send_, "div", "send", language_, fw::ui::lucide::route, tr("divAction", language_));
  send_.signal_clicked().connect([this] {
    const std::optional<DivertAnswer> answered = answer();
    if (!answered) return;
    if (auto* layer = enclosingModal(*this)) layer->close(std::any(*answered));
  });
  pack_start(*buttons, Gtk::PACK_SHRINK);

  // Widgets marked no-show-all are skipped here together with everything in them. That is why the
  // switch row and the stepper show their own children below; otherwise they would appear empty
  // once made visible.
  show_all_children();
  partialRow_.set_visible(offersPartialPour(trip_));
  if (offersPartialPour(trip_)) partialRow_.show_all_children();
  stepper_.show_all_children();
  // The first refresh hides the reason entry and the stepper and sets the send button from the
  // still empty choices.
  refresh();
}

// The reason text is worked out first because completeness is judged on the final text. Reading
// *target_ afterwards relies on divertComplete() refusing an unset target. The kept volume goes
// along only while the switch is on, so one left over from a switch turned off again is not part
// of the answer.
std::optional<DivertAnswer> DivertSheet::answer() const {
  const std::string reason = divertReasonText(reason_, std::string(reasonText_.get_text()), language_);
  if (!divertComplete(target_, reason, partial_, kept_, trip_.volumeM3)) return std::nullopt;
  return DivertAnswer{*target_, reason, partial_ ? std::optional<double>(kept_) : std::nullopt};
}

void DivertSheet::chooseTarget(const std::string& orderId) {
  target_ = orderId;
  refresh();
}

void DivertSheet::chooseReason(const std::string& key) {
  reason_ = key;
  refresh();
  // The focus comes after refresh(), which makes the entry visible; a hidden entry cannot take it.
  if (key == "other") reasonText_.grab_focus();
}

void DivertSheet::setPartial(bool on) {
  if (refreshing_ || !offersPartialPour(trip_)) return;
  partial_ = on;
  // Zero stands for a volume not set yet. Any other value survives turning the switch off and on
  // again, so the user's earlier steps are not lost.
  if (on && kept_ == 0) kept_ = startKeptVolume(trip_.volumeM3);
  refresh();
}

void DivertSheet::step(double by) {
  // The limit is asked before the change, with the same two rules that enable the buttons in
  // refresh(). If the rule allows it, a press on plus takes 3.0 to 3.5.
  if (by < 0 ? !keptMayDecrease(kept_) : !keptMayIncrease(kept_, trip_.volumeM3)) return;
  kept_ += by;
  refresh();
}

void DivertSheet::refresh() {
  refreshing_ = true;
  for (auto& [id, card] : targetCards_) {
    // An unset target equals no id, so at first no card is marked.
    const bool chosen = target_ == id;
    applyFixedStyle(*card, chosen ? std::string("* { background: rgba(245,158,11,0.18); border-radius: 10px; }")
                                  : std::string("* { border-radius: 10px; }"));
    Gtk::Widget* markWidget = fw::ui::findWidget(*card, "div-mark");
    if (auto* mark = dynamic_cast<Gtk::Label*>(markWidget)) {
      mark->set_text(chosen ? "\u25C9" : "\u25CB");
      applyFixedStyle(*mark, chosen ? std::string("* { color: ") + kAmber + "; }" : std::string("* { }"));
    }
  }
  // The chips are independent toggle buttons; setting each one here makes them act as a single
  // choice. Each change fires signal_toggled, which is why refreshing_ must be true during this
  // loop.
  for (auto& [key, chip] : reasonChips_) chip->set_active(key == reason_);
  // Hiding the entry does not empty it, so text typed earlier is there again when "other" is
  // chosen once more.
  reasonText_.set_visible(reason_ == "other");
  stepper_.set_visible(partial_);
  minus_.set_sensitive(keptMayDecrease(kept_));
  plus_.set_sensitive(keptMayIncrease(kept_, trip_.volumeM3));
  // Both figures come from one value and add up to the trip's volume: with 8 m³ and 3 kept, the
  // rest is 5.
  keptLine_.set_text(filledText("divKeptLine", language_,
                                {{"kept", formatQuantity(kept_, "m³", language_, 1)},
                                 {"rest", formatQuantity(trip_.volumeM3 - kept_, "m³", language_, 1)}}));
  send_.set_sensitive(answer().has_value());
  refreshing_ = false;
}

fw::Task<std::optional<DivertAnswer>> showDivertSheet(Gtk::Widget& context, fw::ProviderContainer& container,
                                                      BoardTrip trip, std::vector<BoardOrder> orders) {
  auto* sheet = Gtk::make_managed<DivertSheet>(container, std::move(trip), std::move(orders));
  // The type asked for here has to be the one the send handler puts into std::any, because an any
  // gives its value back only under its exact type.
  return sheetAnswer<DivertAnswer>(showOpsSheet(context, scrollingSheet(*sheet)));
}

}  // namespace app
