/*
 * Shows one day's pump bookings with their rental notes and runs the actions on them. build()
 * reads the watched providers, drops the old widgets and draws everything anew, with the buttons
 * the user's permissions allow. The buttons start static coroutines that take the section as a
 * plain pointer, most with a lifetime token, because the section can be destroyed while a sheet or
 * a request is open. Approving, cancelling, starting and finishing all end in act(), which locks
 * the buttons through busy_, sends the request and reloads the day. New notes and requests are
 * written by their own sheets, after which the affected providers are invalidated.
 */
#include "features/rentals/pump_bookings_section.h"

#include <async/spawn.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <log/debug_log.h>
#include <text/trimmed_text.h>
#include <ui/action_button.h>
#include <ui/alert_dialog.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <any>
#include <memory>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/ops_chip.h"
#include "components/ops_palette.h"
#include "components/show_ops_sheet.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "data/production/production_format.h"
#include "data/rentals/pump_booking_rules.h"
#include "data/rentals/rental_money.h"
#include "features/rentals/pump_request_sheet.h"
#include "features/rentals/rental_feedback.h"
#include "features/rentals/rental_note_detail.h"
#include "features/rentals/rental_note_sheet.h"
#include "features/rentals/rental_sheet_parts.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "pump bookings: ";

// A status outside these four gets the grey of the last line.
fw::ui::Color statusColour(const std::string& status) {
  if (status == "pending") return fw::ui::Color::rgb(0xF59E0B);
  if (status == "approved") return fw::ui::Color::rgb(0x3987E5);
  if (status == "in_progress") return fw::ui::Color::rgb(0x14B8A6);
  if (status == "done") return fw::ui::Color::rgb(0x22C55E);
  return fw::ui::Color::rgb(0x9CA3AF);
}

// Makes a left-aligned, wrapping label owned by the container it is packed into. The caller's css
// follows the default colour, so a colour given there wins, as the muted subtitles need.
Gtk::Label& line(const std::string& name, const std::string& text, const std::string& css = "") {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name(name);
  label->set_xalign(0.0f);
  label->set_line_wrap(true);
  applyFixedStyle(*label, "* { color: " + OpsPalette::title.css() + "; " + css + " }");
  return *label;
}

}  // namespace

PumpBookingsSection::PumpBookingsSection(fw::ProviderContainer& container, std::string day, std::string zone)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      day_(std::move(day)),
      timezone_(std::move(zone)),
      ref_(container, [this] { build(); }) {
  set_name("pump-section");
  // The first drawing; ref_ runs build() through the callback given above.
  ref_.rebuild();
}

void PumpBookingsSection::build() {
  // Kept in a field because the actions read it later, outside a build.
  language_ = ref_.watch(localeProvider);
  const auto loaded = ref_.watch(pumpBookingsProvider(day_));
  const bool mayRequest = ref_.watch(canRequestPumpProvider);
  const bool maySchedule = ref_.watch(hasOrgPermissionProvider("planning.schedule"));
  // The right to schedule includes the right to run, so the second permission is watched just when
  // the first is missing.
  const bool mayRun = maySchedule || ref_.watch(hasOrgPermissionProvider("plant.manage"));
  const auto notesLoaded = ref_.watch(rentalNotesProvider(rangeKey()));
  // Notes that are still loading or have failed count as none, so the bookings appear without
  // waiting for them.
  const std::vector<RentalNote> notes =
      notesLoaded.hasValue() ? notesLoaded.requireValue().notes : std::vector<RentalNote>();
  // Emptied at each build, so that vehicles do not remain after the permission to read them is
  // lost. bill() uses this list later.
  vehicles_.clear();
  const bool readsVehicles =
      ref_.watch(hasOrgPermissionProvider("vehicles.read")) || ref_.watch(hasOrgPermissionProvider("vehicles.update"));
  // The fleet is requested only for users who may read or update vehicles; for others the list
  // stays empty and the note sheet gets no vehicles.
  if (readsVehicles) {
    const auto fleet = ref_.watch(vehiclesProvider(ref_.watch(effectiveOrgIdProvider)));
    if (fleet.hasValue()) vehicles_ = fleet.requireValue();
  }
  const std::vector<RentalNote> loose = looseRentalNotes(notes);
  const std::optional<PumpBookingDay> answer = loaded.valueOrNull();

  // The old widgets go before the visibility check, so a hidden section holds no outdated cards. A
  // later build that passes the check shows it again through show_all() at the end.
  fw::ui::releaseChildren(*this);
  if (!pumpSectionShown(answer, maySchedule, mayRequest, !loose.empty())) {
    hide();
    return;
  }

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  Gtk::Label& title = line("pump-title", tr("pumpTitle", language_), "font-weight: 800; font-size: 16px;");
  header->pack_start(title, Gtk::PACK_EXPAND_WIDGET);
  if (maySchedule) {
    auto* hire =
        Gtk::make_managed<fw::ui::ActionButton>(tr("bonNoBooking", language_), fw::ui::ActionButton::Kind::text);
    hire->set_name("pump-bon-hire");
    // Disabled while act() has a request under way, so a second action cannot start from here.
    hire->set_sensitive(!busy_);
    // No booking is passed, which makes bill() offer the whole vehicle list.
    hire->signal_clicked().connect([this] { fw::spawn(bill(this, lifetime_.token(), std::nullopt), kLogPrefix); });
    header->pack_end(*hire, Gtk::PACK_SHRINK);
  }
  if (mayRequest) {
    auto* ask = Gtk::make_managed<fw::ui::ActionButton>(tr("pumpRequest", language_), fw::ui::ActionButton::Kind::text);
    ask->set_name("pump-request");
    ask->set_sensitive(!busy_);
    ask->signal_clicked().connect([this] { fw::spawn(request(this, lifetime_.token()), kLogPrefix); });
    header->pack_end(*ask, Gtk::PACK_SHRINK);
  }
  pack_start(*header, Gtk::PACK_SHRINK);

  // Shown only when there is no answer at all; if an error comes with a value, the bookings are
  // drawn from that value. While loading without a value, neither this line nor the empty-day line
  // appears.
  if (!answer && loaded.hasError())
    pack_start(line("pump-load-failed", tr("clientLoadFailed", language_)), Gtk::PACK_SHRINK);
  if (answer && answer->bookings.empty()) pack_start(line("pump-none", tr("pumpNone", language_)), Gtk::PACK_SHRINK);
  if (answer)
    for (const PumpBooking& booking : answer->bookings)
      addBooking(booking, pumpBonOf(booking, notes), answer->pumps, maySchedule, mayRun);

  if (!loose.empty()) {
    pack_start(line("bon-loose-title", tr("bonLooseTitle", language_), "font-weight: 700;"), Gtk::PACK_SHRINK);
    for (const RentalNote& note : loose) {
      auto* tile = Gtk::make_managed<Gtk::Button>();
      tile->set_name("pump-bon-hire-" + note.id);
      tile->set_relief(Gtk::RELIEF_NONE);
      auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      text->pack_start(
          line("pump-bon-hire-title",
               tr("bonTitle", language_) + " " + note.number + " · " + tr("bonStatus_" + note.status, language_),
               "font-weight: 700;"),
          Gtk::PACK_SHRINK);
      // Each present part brings its own separator: customer "A" without a vehicle gives "A · "
      // and then the amount, and with neither the amount stands alone.
      std::string subtitle;
      for (const auto& part : {note.customerName, note.vehicleName})
        if (part) subtitle += *part + " · ";
      subtitle += formatAmount(note.amountTtc, language_);
      text->pack_start(line("pump-bon-hire-subtitle", subtitle, "color: " + OpsPalette::muted.css() + ";"),
                       Gtk::PACK_SHRINK);
      tile->add(*text);
      // Copied for the handler, since the note belongs to a local list that is gone when the
      // button is clicked.
      const std::string id = note.id;
      tile->signal_clicked().connect([this, id] { fw::spawn(openNote(this, id), kLogPrefix); });
      pack_start(*tile, Gtk::PACK_SHRINK);
    }
  }
  show_all();
}

// Draws one card. `bon` is null when the booking has no note, and it is used during this call
// alone, as the notes it comes from belong to build().
void PumpBookingsSection::addBooking(const PumpBooking& booking, const RentalNote* bon,
                                     const std::vector<PumpOption>& pumps, bool maySchedule, bool mayRun) {
  const fw::ui::Color colour = statusColour(booking.status);
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  card->set_name("pump-booking-" + booking.id);
  applyFixedStyle(*card, "* { border: 1px solid " + colour.css() + "; border-radius: 10px; padding: 10px; }");
  auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* icon = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::truck);
  applyFixedStyle(*icon, "* { color: " + colour.css() + "; border: none; padding: 0; }");
  heading->pack_start(*icon, Gtk::PACK_SHRINK);
  auto* chip = Gtk::make_managed<OpsChip>(tr("pumpStatus_" + booking.status, language_), colour);
  chip->set_name("pump-status-" + booking.id);
  heading->pack_start(*chip, Gtk::PACK_SHRINK);
  std::string who = booking.customerName;
  if (booking.siteName) who += " · " + *booking.siteName;
  heading->pack_start(line("pump-customer-" + booking.id, who, "font-weight: 700; border: none; padding: 0;"),
                      Gtk::PACK_EXPAND_WIDGET);
  card->pack_start(*heading, Gtk::PACK_SHRINK);
  const std::string plain = "border: none; padding: 0;";
  card->pack_start(line("pump-details-" + booking.id, pumpBookingDetails(booking, timezone_), plain), Gtk::PACK_SHRINK);
  // A booking may have no vehicle yet, since approval allows the choice to be left for later; the
  // card then says so.
  card->pack_start(
      line("pump-vehicle-" + booking.id, booking.vehicleName.value_or(tr("pumpNotChosen", language_)), plain),
      Gtk::PACK_SHRINK);
  if (booking.notes) card->pack_start(line("pump-notes-" + booking.id, *booking.notes, plain), Gtk::PACK_SHRINK);
  if (bon) {
    auto* open = Gtk::make_managed<fw::ui::ActionButton>(tr("bonTitle", language_) + " " + bon->number + " · " +
                                                             tr("bonStatus_" + bon->status, language_) + " · " +
                                                             formatAmount(bon->amountTtc, language_),
                                                         fw::ui::ActionButton::Kind::text);
    open->set_name("pump-bon-" + booking.id);
    open->set_halign(Gtk::ALIGN_START);
    // The id is copied out because the pointer does not outlive the build.
    const std::string id = bon->id;
    open->signal_clicked().connect([this, id] { fw::spawn(openNote(this, id), kLogPrefix); });
    card->pack_start(*open, Gtk::PACK_SHRINK);
  }
  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  actions->set_halign(Gtk::ALIGN_END);
  // Each key names an action and also starts the button's name: "pump-start-" with booking "b7"
  // gives "pump-start-b7". A key that matches none of the four tested below gets the label and
  // handler of cancelling, so a new key needs a branch both in the label choice and in the
  // handlers.
  for (const std::string& key : pumpBookingActions(booking, bon, maySchedule, mayRun)) {
    const bool cancels = key == "pump-cancel-";
    const char* label = key == "pump-approve-"   ? "prodApprove"
                        : key == "pump-start-"   ? "pumpStart"
                        : key == "pump-done-"    ? "pumpDone"
                        : key == "pump-bon-new-" ? "bonCreate"
                                                 : "pumpCancel";
    auto* button = Gtk::make_managed<fw::ui::ActionButton>(
        tr(label, language_), cancels ? fw::ui::ActionButton::Kind::text : fw::ui::ActionButton::Kind::filled);
    button->set_name(key + booking.id);
    button->set_sensitive(!busy_);
    const std::string id = booking.id;
    // Approving and writing a note need the whole booking, so those handlers copy it; the others
    // copy just the id. Nothing refers to build()'s data, which is gone by the time of a click.
    if (key == "pump-approve-")
      button->signal_clicked().connect(
          [this, booking, pumps] { fw::spawn(approve(this, lifetime_.token(), booking, pumps), kLogPrefix); });
    else if (key == "pump-start-")
      button->signal_clicked().connect(
          [this, id] { fw::spawn(act(this, lifetime_.token(), Act::start, id, std::nullopt), kLogPrefix); });
    else if (key == "pump-done-")
      button->signal_clicked().connect(
          [this, id] { fw::spawn(act(this, lifetime_.token(), Act::done, id, std::nullopt), kLogPrefix); });
    else if (key == "pump-bon-new-")
      button->signal_clicked().connect(
          [this, booking] { fw::spawn(bill(this, lifetime_.token(), booking), kLogPrefix); });
    else
      button->signal_clicked().connect([this, id] { fw::spawn(cancel(this, lifetime_.token(), id), kLogPrefix); });
    actions->pack_start(*button, Gtk::PACK_SHRINK);
  }
  card->pack_start(*actions, Gtk::PACK_SHRINK);
  pack_start(*card, Gtk::PACK_SHRINK);
}

// Sends one action and reloads the day. `value` is the chosen pump for an approval and the reason
// for a cancellation; starting and finishing ignore it.
fw::Task<void> PumpBookingsSection::act(PumpBookingsSection* self, fw::LifetimeToken alive, Act what,
                                        std::string bookingId, std::optional<std::string> value) {
  // What is needed after the wait is copied first, because the section may be gone by then. The
  // container is reached through its own pointer for the same reason.
  fw::ProviderContainer* container = &self->container_;
  const std::string day = self->day_;
  const std::string language = self->language_;
  // Set before the rebuild, which then draws the action buttons disabled until the answer comes.
  self->busy_ = true;
  self->ref_.rebuild();
  std::exception_ptr failure;
  try {
    const auto api = container->read(pumpBookingApiProvider);
    if (what == Act::approve) {
      // An empty value approves the booking with the pump still to be chosen.
      auto sending = api->approve(bookingId, value);
      co_await sending;
    } else if (what == Act::cancel) {
      auto sending = api->cancel(bookingId, value.value_or(""));
      co_await sending;
    } else {
      // Two actions remain here: start moves the booking to "in_progress", done to "done".
      auto sending = api->move(bookingId, what == Act::start ? "in_progress" : "done");
      co_await sending;
    }
  } catch (...) {
    // Carried out of the handler so that failure and success share the reload and unlocking below.
    failure = std::current_exception();
  }
  if (failure) {
    fw::logFailure(kLogPrefix, "action", failure);
    showRentalSnack(self, alive, rentalActionFailureText(language, failure, "prodActionFailed"));
  }
  // Invalidated after a failure too, since the booking may have changed on the server. It comes
  // before the lifetime check, so the day's data is renewed even when this section no longer
  // exists.
  container->invalidate(pumpBookingsProvider(day));
  // From here on the section itself is touched, which is allowed only while it lives.
  if (!alive) co_return;
  self->busy_ = false;
  self->ref_.rebuild();
}

// Asks for a pump in a sheet and then sends the approval. The sheet can end in three ways: a pump
// was picked, the choice was put off, or it was closed without an answer, and the last sends
// nothing.
fw::Task<void> PumpBookingsSection::approve(PumpBookingsSection* self, fw::LifetimeToken alive, PumpBooking booking,
                                            std::vector<PumpOption> pumps) {
  const std::string language = self->language_;
  auto* sheet = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  sheet->set_name("pump-choose");
  sheet->set_border_width(16);
  sheet->pack_start(line("pump-choose-title", tr("pumpChoose", language), "font-weight: 800; font-size: 16px;"),
                    Gtk::PACK_SHRINK);
  // Builds one choice. It captures the surrounding locals by reference, which works because it is
  // called only before the first wait; the click handler inside outlives the call and so copies
  // what it needs.
  const auto row = [&](const std::string& name, char32_t glyph, const std::string& title,
                       const std::optional<std::string>& subtitle, bool selected, std::optional<std::string> answer) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_name(name);
    button->set_relief(Gtk::RELIEF_NONE);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    content->pack_start(*Gtk::make_managed<fw::ui::Icon>(glyph), Gtk::PACK_SHRINK);
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    text->pack_start(line(name + "-name", title, "font-weight: 700;"), Gtk::PACK_SHRINK);
    if (subtitle) text->pack_start(line(name + "-plate", *subtitle, "color: " + OpsPalette::muted.css() + ";"));
    content->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
    if (selected) content->pack_end(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::check), Gtk::PACK_SHRINK);
    button->add(*content);
    button->signal_clicked().connect([button, answer] {
      // The answer is wrapped as an optional string even when empty, so that putting off the
      // choice differs from closing the sheet. Picking pump "p3" closes with an optional holding
      // "p3", and the later row with an empty optional.
      if (auto* layer = enclosingModal(*button)) layer->close(std::any(answer));
    });
    sheet->pack_start(*button, Gtk::PACK_SHRINK);
  };
  // The pump already set on the booking gets the check mark; a booking without a vehicle marks
  // none.
  for (const PumpOption& pump : pumps)
    row("pump-pick-" + pump.id, fw::ui::lucide::truck, pump.name, pump.plate, booking.vehicleId == pump.id, pump.id);
  row("pump-choose-later", fw::ui::lucide::info, tr("pumpChooseLater", language), std::nullopt, false, std::nullopt);
  sheet->show_all();
  fw::Task<std::any> showing = showOpsSheet(*self, *sheet);
  const std::any closed = co_await std::move(showing);
  // The cast gives null when the sheet closed with another type or with no value at all, which
  // counts as a dismissal. The type must match the one wrapped in the row's handler exactly.
  const auto* chosen = std::any_cast<std::optional<std::string>>(&closed);
  if (!chosen || !alive) co_return;
  auto acting = act(self, alive, Act::approve, booking.id, *chosen);
  co_await acting;
}

fw::Task<void> PumpBookingsSection::cancel(PumpBookingsSection* self, fw::LifetimeToken alive, std::string bookingId) {
  const std::string language = self->language_;
  auto asking = askRentalReason(
      *self, {"pump-cancel-dialog", "pump-cancel-reason", "pump-cancel-confirm", tr("pumpCancelTitle", language),
              tr("divReason", language), tr("prodCancel", language), tr("pumpCancel", language)});
  const std::optional<std::string> typed = co_await asking;
  // Nothing is sent when the dialog gave no text, the reason fails the booking rules, or the
  // section has gone meanwhile.
  if (!typed || !pumpCancelReasonOk(*typed) || !alive) co_return;
  auto acting = act(self, alive, Act::cancel, std::move(bookingId), fw::trimmedText(*typed));
  co_await acting;
}

// Opens the sheet for a new rental note, either for a booking or, without one, for a free hire.
fw::Task<void> PumpBookingsSection::bill(PumpBookingsSection* self, fw::LifetimeToken alive,
                                         std::optional<PumpBooking> booking) {
  fw::ProviderContainer* container = &self->container_;
  const std::string day = self->day_;
  // Taken before the sheet opens, so the range reloaded afterwards is the one the note was written
  // for.
  const std::string range = self->rangeKey();
  const std::string language = self->language_;
  std::optional<ApiVehicle> pump;
  std::vector<ApiVehicle> offered;
  if (booking) {
    // Finds the booking's own vehicle. `pump` stays empty when the booking has none or the vehicle
    // is not in the loaded list, which is also the case for users who may not read vehicles.
    for (const ApiVehicle& vehicle : self->vehicles_)
      if (booking->vehicleId && vehicle.id == *booking->vehicleId) {
        pump = vehicle;
        break;
      }
  } else {
    offered = self->vehicles_;
  }
  // Remembered now because the booking is moved into the call below; a moved-from optional still
  // reports a value, but its contents are no longer dependable.
  const bool forBooking = booking.has_value();
  auto writing = showRentalNoteSheet(*self, *container, range, std::move(booking), std::move(pump), std::move(offered));
  const bool written = co_await writing;
  // No note was written, so there is nothing to reload or announce.
  if (!written) co_return;
  container->invalidate(rentalNotesProvider(range));
  // The bookings are reloaded only when the note belongs to one; a free hire changes just the list
  // of notes.
  if (forBooking) container->invalidate(pumpBookingsProvider(day));
  showRentalSnack(self, alive, tr("bonWritten", language));
}

// Opens the request sheet for this day. The values used after the wait are copied first, as in
// act(), and the day is reloaded only when a request was sent.
fw::Task<void> PumpBookingsSection::request(PumpBookingsSection* self, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  const std::string day = self->day_;
  const std::string language = self->language_;
  auto asking = showPumpRequestSheet(*self, *container, day);
  const bool sent = co_await asking;
  if (!sent) co_return;
  container->invalidate(pumpBookingsProvider(day));
  showRentalSnack(self, alive, tr("pumpRequested", language));
}

// Takes no lifetime token because the section is not touched after the wait; all that is read from
// it is read before.
fw::Task<void> PumpBookingsSection::openNote(PumpBookingsSection* self, std::string noteId) {
  auto opening = showRentalNoteDetail(*self, self->container_, std::move(noteId), self->rangeKey());
  co_await opening;
}

}  // namespace app
