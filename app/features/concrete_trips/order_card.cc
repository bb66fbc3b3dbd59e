/*
 * Draws an order's card and decides which actions and texts that order gets. orderCard packs its
 * rows from top to bottom, leaves out optional rows whose field is absent, and words appointments
 * through appointmentText in the organisation's zone. The screen's build and body ask
 * waitsForApproval whether to offer new deliveries or approval, and buildMenu turns the values of
 * orderMenuValues into menu buttons. The free functions keep no state, while the card watches the
 * zone through ref_ and so belongs inside a rebuild.
 */
#include <glibmm/markup.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/card.h>
#include <ui/color.h>

#include <algorithm>
#include <array>

#include "base/i18n/tr.h"
#include "base/time/date_format.h"
#include "base/time/iso_date_time.h"
#include "base/time/org_time.h"
#include "components/call_button.h"
#include "components/history_widgets.h"
#include "components/ops_chip.h"
#include "data/concrete/concrete_labels.h"
#include "data/orgs/org_providers.h"
#include "features/concrete_trips/order_screen.h"

// The order card of the order screen and the rules it shows by.
namespace app {

namespace {

// An order in "confirmed" counts as waiting too: it still shows the approve button or the waiting
// note, and offers no new delivery.
constexpr std::array<std::string_view, 3> kApprovalStatuses = {"pending", "submitted", "confirmed"};

// Blank text counts as absent: a string of three spaces trims to nothing and gives false.
bool present(const std::optional<std::string>& text) { return text && !fw::trimmedText(*text).empty(); }

}  // namespace

bool waitsForApproval(std::string_view status) {
  return std::find(kApprovalStatuses.begin(), kApprovalStatuses.end(), status) != kApprovalStatuses.end();
}

// The values come in menu order, with "history" present for everyone. A closed order loses "edit"
// and "cancel" but can still be duplicated: with canManage it gives history, duplicate. An open
// order with canSchedule alone gives history, edit, cancel.
std::vector<std::string> orderMenuValues(const ConcreteOrder& order, bool canManage, bool canSchedule) {
  std::vector<std::string> values = {"history"};
  const bool mayChange = !order.isClosed() && (canManage || canSchedule);
  if (mayChange) values.push_back("edit");
  if (canManage) values.push_back("duplicate");
  if (mayChange) values.push_back("cancel");
  return values;
}

std::string appointmentText(const std::optional<std::string>& start, const std::optional<std::string>& date,
                            std::string_view zone, std::string_view language) {
  // The start is parsed before it is formatted, so an unreadable one falls through to the plain
  // date, and to the dash when that is blank as well.
  if (start && parseIsoDateTime(fw::trimmedText(*start)))
    return formatIsoDayTime(fw::trimmedText(*start), zone, language);
  if (present(date)) return formatIsoDay(fw::trimmedText(*date), zone, language);
  return "—";
}

Gtk::Widget& ConcreteOrderScreen::orderCard(const ConcreteOrder& order, const std::string& language) {
  std::string zone = ref_.watch(orgTimezoneProvider);
  // Replaced before any formatting, so that the accepted and requested times below are worded in
  // one and the same zone.
  if (zone.empty()) zone = "Africa/Algiers";
  auto& card = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 6);
  card.set_name("order-card");

  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // The mask keeps the low 24 bits, red, green and blue: 0xFF102030 would become 0x102030.
  auto& chip = *Gtk::make_managed<OpsChip>(orderStatusLabel(ref_, order.status),
                                           fw::ui::Color::rgb(orderStatusColor(order.status) & 0xFFFFFFu));
  chip.set_name("order-status");
  chip.set_ellipsize(Pango::ELLIPSIZE_END);
  head.pack_start(chip, Gtk::PACK_SHRINK);
  head.pack_start(
      historyLabel("order-number", order.requestNumber, "* { font-weight: 700; color: rgba(255, 255, 255, 0.72); }"),
      Gtk::PACK_SHRINK);
  card.pack_start(head, Gtk::PACK_SHRINK);

  auto& customer = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  const std::string name = order.customer && !order.customer->name.empty() ? order.customer->name : "—";
  customer.pack_start(historyLabel("order-customer", name, "* { font-size: 18px; font-weight: 800; }"),
                      Gtk::PACK_EXPAND_WIDGET);
  if (order.customer && present(order.customer->phone))
    customer.pack_start(*Gtk::make_managed<CallButton>(container_, fw::trimmedText(*order.customer->phone), true),
                        Gtk::PACK_SHRINK);
  card.pack_start(customer, Gtk::PACK_SHRINK);

  card.pack_start(
      historyLabel("order-summary", order.mixLabel() + " · " + planVolume(order.requestedVolumeM3, language) + " · " +
                                        formatPlanDate(order.deliveryDate)),
      Gtk::PACK_SHRINK);
  if (order.requesterName && !order.requesterName->empty())
    card.pack_start(historyLabel("order-requester", tr("planRequestedBy", language) + ": " + *order.requesterName,
                                 "* { font-size: 12px; color: rgba(255, 255, 255, 0.62); }"),
                    Gtk::PACK_SHRINK);
  // Either confirmed field is enough. An order accepted for a day without a start shows that day,
  // since appointmentText falls back to confirmedDate.
  const bool accepted = order.confirmedWindowStart.has_value() || order.confirmedDate.has_value();
  const std::string requested = appointmentText(order.requestedStartAt, order.deliveryDate, zone, language);
  if (accepted) {
    card.pack_start(historyLabel("order-appointment",
                                 tr("planAcceptedAt", language) + ": " +
                                     appointmentText(order.confirmedWindowStart, order.confirmedDate, zone, language),
                                 "* { font-weight: 700; color: #16A34A; }"),
                    Gtk::PACK_SHRINK);
  } else if (order.requestedStartAt) {
    // Before acceptance the line needs a requested start; a delivery date alone adds none, as the
    // summary row already shows it.
    card.pack_start(historyLabel("order-appointment", tr("planRequestedFor", language) + ": " + requested,
                                 "* { color: rgba(255, 255, 255, 0.72); }"),
                    Gtk::PACK_SHRINK);
  }
  // The worded texts are compared, not the raw fields, so two spellings of one moment that read
  // alike add no second line. If 09:00 was accepted and 08:00 requested on the same day, both
  // lines show. A confirmed date without a start never brings this line.
  if (order.confirmedWindowStart && order.requestedStartAt &&
      appointmentText(order.confirmedWindowStart, order.confirmedDate, zone, language) != requested)
    card.pack_start(historyLabel("order-requested-also", tr("planRequestedFor", language) + ": " + requested,
                                 "* { font-size: 12px; color: rgba(255, 255, 255, 0.55); }"),
                    Gtk::PACK_SHRINK);
  if (order.constructionSite && !order.constructionSite->name.empty())
    card.pack_start(historyLabel("order-site", order.constructionSite->name), Gtk::PACK_SHRINK);
  if (order.pumpRequired)
    card.pack_start(
        historyLabel("order-pump", tr("planPumpRequired", language) + (order.pumpLabel ? " · " + *order.pumpLabel : ""),
                     "* { font-weight: 700; color: #F59E0B; }"),
        Gtk::PACK_SHRINK);
  if (present(order.instructions))
    card.pack_start(historyLabel("order-instructions", *order.instructions), Gtk::PACK_SHRINK);
  return card;
}

}  // namespace app
