/*
 * Keeps a column of booking cards in step with clientPumpBookingsProvider. The request button
 * spawns requesting(), which opens the request sheet and, once a request was sent, invalidates
 * that provider; build() then reads the bookings again. build() compares a text key with shownKey_
 * and leaves the cards alone when it is unchanged, and setTimeZone() clears that key to force a
 * redraw.
 */
#include "features/client/client_pump_entry.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <state/state.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "data/client/client_display.h"
#include "data/client/client_request_rules.h"
#include "data/production/production_format.h"
#include "features/client/client_messages.h"
#include "features/client/client_pump_request_sheet.h"
#include "features/client/client_rental_notes_section.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "client pumps: ";

}  // namespace

// Start and hours are optional and are left out together with their separator, so a booking with a
// start but no hours reads as date and clock time only. The zone affects only the start; the date
// is shown as it was received.
std::string ClientPumpEntry::titleOf(const ClientPumpBooking& booking, const std::string& zone,
                                     const std::string& language) {
  std::string title = booking.date;
  if (booking.start) title += " · " + clockText(*booking.start, zone);
  if (booking.hours) title += " · " + formatQuantity(*booking.hours, "h", language, 1);
  return title;
}

// The button starts with an empty label because build() sets it in the current language.
ClientPumpEntry::ClientPumpEntry(fw::ProviderContainer& container, std::string timeZone)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      zone_(std::move(timeZone)),
      language_(container.read(localeProvider)),
      request_("", fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::truck),
      ref_(container, [this] { build(); }) {
  set_name("client-pump-entry");
  request_.set_name("client-request-pump");
  request_.set_size_request(-1, 52);
  request_.signal_clicked().connect([this] { fw::spawn(requesting(this, lifetime_.token()), kLogPrefix); });
  pack_start(request_, Gtk::PACK_SHRINK);
  pack_start(cards_, Gtk::PACK_SHRINK);
  // Packed beside cards_ and not into it, so clearing the cards leaves the rental notes in place.
  pack_start(*Gtk::make_managed<ClientRentalNotesSection>(container), Gtk::PACK_SHRINK);
  show_all_children();
  ref_.rebuild();
}

// The same zone again does nothing. For a new one the cards must be redrawn, as their titles show
// the start on the zone's clock.
void ClientPumpEntry::setTimeZone(std::string timeZone) {
  if (timeZone == zone_) return;
  zone_ = std::move(timeZone);
  shownKey_.clear();
  ref_.rebuild();
}

void ClientPumpEntry::build() {
  language_ = ref_.watch(localeProvider);
  // Set before the key is compared, so the label is current whether or not the cards are rebuilt.
  request_.setLabel(tr("clientPumpRequest", language_));
  // Bookings that are still loading or failed to load, with no value held, count as an empty list:
  // no cards and no error text.
  const std::vector<ClientPumpBooking> bookings =
      ref_.watch(clientPumpBookingsProvider).valueOrNull().value_or(std::vector<ClientPumpBooking>{});
  std::string key = language_ + zone_;
  // The title goes in as the finished text, so the key follows the date, start and hours as shown.
  // Inactive bookings are part of the key too, though they get no card below.
  for (const ClientPumpBooking& b : bookings) key += "|" + b.id + b.status + titleOf(b, zone_, language_);
  if (key == shownKey_) return;
  shownKey_ = key;
  fw::ui::releaseChildren(cards_);
  for (const ClientPumpBooking& booking : bookings)
    if (booking.isActive()) cards_.pack_start(*card(booking), Gtk::PACK_SHRINK);
  cards_.show_all();
}

Gtk::Widget* ClientPumpEntry::card(const ClientPumpBooking& booking) {
  const std::string key = "client-pump-" + booking.id;
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  card->set_name(key);
  applyFixedStyle(*card,
                  "box { background-color: #13213A; border: 1px solid #22324F; border-radius: 12px; "
                  "padding: 10px; }");
  auto* icon = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::truck);
  applyFixedStyle(*icon, "* { color: #F59E0B; }");
  card->pack_start(*icon, Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* title = Gtk::make_managed<Gtk::Label>(titleOf(booking, zone_, language_));
  title->set_name(key + "-title");
  title->set_xalign(0);
  applyFixedStyle(*title, "label { font-weight: bold; }");
  // A booking without a pump says so in words, while a missing site is passed on as an empty text.
  auto* subtitle = Gtk::make_managed<Gtk::Label>(
      clientJoined({booking.siteName.value_or(""), booking.pumpName.value_or(tr("pumpNotChosen", language_))}));
  subtitle->set_name(key + "-subtitle");
  subtitle->set_xalign(0);
  applyFixedStyle(*subtitle, "label { color: #94A3B8; }");
  texts->pack_start(*title, Gtk::PACK_SHRINK);
  texts->pack_start(*subtitle, Gtk::PACK_SHRINK);
  card->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  // The translation key is put together from the status: "pending" looks up "pumpStatus_pending".
  // Pending has its own colour and all other statuses share the second one.
  auto* status = Gtk::make_managed<Gtk::Label>(tr("pumpStatus_" + booking.status, language_));
  status->set_name(key + "-status");
  applyFixedStyle(*status, booking.status == "pending" ? "label { color: #F59E0B; font-weight: bold; }"
                                                       : "label { color: #F79527; font-weight: bold; }");
  card->pack_end(*status, Gtk::PACK_SHRINK);
  return card;
}

// The messages, the container and the language are taken before the sheet opens, because the block
// may be gone when it closes.
fw::Task<void> ClientPumpEntry::requesting(ClientPumpEntry* self, fw::LifetimeToken alive) {
  const ClientMessages messages(*self);
  fw::ProviderContainer* container = &self->container_;
  const std::string language = self->language_;
  fw::Task<bool> asking = showClientPumpRequest(*self, *container, self->zone_);
  const bool sent = co_await std::move(asking);
  if (!sent) co_return;
  // Done even if this block is gone, since the container outlives it and other views may read the
  // same bookings. Only the message depends on alive.
  container->invalidate(clientPumpBookingsProvider);
  if (alive) messages.say(tr("pumpRequested", language));
}

}  // namespace app
