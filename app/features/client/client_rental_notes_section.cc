/*
 * Lists the customer's rental notes as cards and shares one of them on request. build() runs
 * whenever a watched provider changes, reduces what it got to a text key, and replaces the widgets
 * only when that key differs from the last one shown. Each card's button starts the coroutine
 * sharing(), which loads the note again by its id together with its plant and hands both to the
 * PDF code. That coroutine may outlast the section, so it works from local copies once it has
 * begun to wait.
 */
#include "features/client/client_rental_notes_section.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <state/state.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include <exception>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "data/client/client_display.h"
#include "data/client/client_providers.h"
#include "data/client/client_pumps.h"
#include "data/client/client_request_rules.h"
#include "data/printing/printing_provider.h"
#include "data/rentals/rental_money.h"
#include "features/client/client_messages.h"
#include "features/rentals/rental_note_pdf.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "client rental note: ";

}  // namespace

ClientRentalNotesSection::ClientRentalNotesSection(fw::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      language_(container.read(localeProvider)),
      ref_(container, [this] { build(); }) {
  set_name("client-bons");
  // Keeps a show_all() on a parent from revealing the empty section; build() alone decides when it
  // shows.
  set_no_show_all(true);
  ref_.rebuild();
}

void ClientRentalNotesSection::build() {
  language_ = ref_.watch(localeProvider);
  const auto notes = ref_.watch(clientRentalNotesProvider).valueOrNull();
  if (!notes || notes->notes.empty()) {
    // Loading, failed or without notes: nothing at all.
    shownKey_.clear();
    // The key is cleared together with the cards, so the same notes coming back later no longer
    // match it and are drawn again instead of leaving an empty section.
    fw::ui::releaseChildren(*this);
    hide();
    return;
  }
  // The key joins the language, the total and, for each note, its id, number, status and day. Two
  // notes give the language and total followed by two parts that each start with "|". A refresh
  // with equal values returns early and keeps the existing widgets.
  std::string key = language_ + std::to_string(notes->amountTtc);
  for (const RentalNote& note : notes->notes) key += "|" + note.id + note.number + note.status + note.day();
  if (key == shownKey_) return;
  shownKey_ = key;
  fw::ui::releaseChildren(*this);
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* title = Gtk::make_managed<Gtk::Label>(tr("bonTitle", language_));
  title->set_xalign(0);
  applyFixedStyle(*title, "label { font-weight: bold; font-size: 12pt; }");
  auto* total = Gtk::make_managed<Gtk::Label>(formatAmount(notes->amountTtc, language_));
  total->set_name("client-bons-total");
  applyFixedStyle(*total, "label { font-weight: bold; }");
  head->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  head->pack_end(*total, Gtk::PACK_SHRINK);
  pack_start(*head, Gtk::PACK_SHRINK);
  for (const RentalNote& note : notes->notes) pack_start(*card(note), Gtk::PACK_SHRINK);
  // show_all_children() does not show the section itself, hence the separate show(), which undoes
  // the hide() of an earlier empty state.
  show_all_children();
  show();
}

// Returns a managed widget that has no parent yet: the caller must pack it, as build() does, and
// the container then owns it.
Gtk::Widget* ClientRentalNotesSection::card(const RentalNote& note) {
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  card->set_name("client-bon-" + note.id);
  applyFixedStyle(*card,
                  "box { background-color: #13213A; border: 1px solid #22324F; border-radius: 12px; "
                  "padding: 10px; }");
  const bool cancelled = note.status == "cancelled";
  auto* icon = Gtk::make_managed<fw::ui::Icon>(cancelled ? fw::ui::lucide::clipboardList : fw::ui::lucide::fileText);
  applyFixedStyle(*icon, cancelled ? "* { color: #94A3B8; }" : "* { color: #F59E0B; }");
  card->pack_start(*icon, Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  // The number is isolated as left-to-right text so that it keeps its order inside an Arabic line;
  // an empty number is passed on without isolation.
  const std::string title = clientJoined({note.number.empty() ? "" : isolateLeftToRight(note.number), note.day(),
                                          tr("bonStatus_" + note.status, language_)});
  auto* titleLabel = Gtk::make_managed<Gtk::Label>(title);
  titleLabel->set_name("client-bon-" + note.id + "-title");
  titleLabel->set_xalign(0);
  applyFixedStyle(*titleLabel, "label { font-weight: bold; }");
  // Only the basis "volume" shows cubic metres; every other basis shows days. A missing figure
  // counts as 0, so a note by day without a day count reads as zero days.
  const std::string quantity = note.basis == "volume" ? formatQuantity(note.volumeM3.value_or(0), "m³", language_, 1)
                                                      : pluralText("bonDayCount", note.days.value_or(0), language_);
  auto* subtitle = Gtk::make_managed<Gtk::Label>(
      clientJoined({note.vehicleName.value_or(""), quantity, formatAmount(note.amountTtc, language_)}));
  subtitle->set_name("client-bon-" + note.id + "-subtitle");
  subtitle->set_xalign(0);
  applyFixedStyle(*subtitle, "label { color: #94A3B8; }");
  texts->pack_start(*titleLabel, Gtk::PACK_SHRINK);
  texts->pack_start(*subtitle, Gtk::PACK_SHRINK);
  card->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  auto* share = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::share2, tr("bonShare", language_));
  share->set_name("client-bon-share-" + note.id);
  // The id is copied because `note` refers into a list that is gone by the time of a click.
  share->signal_clicked().connect([this, id = note.id] { fw::spawn(sharing(this, id), kLogPrefix); });
  card->pack_end(*share, Gtk::PACK_SHRINK);
  return card;
}

fw::Task<void> ClientRentalNotesSection::sharing(ClientRentalNotesSection* self, std::string id) {
  const ClientMessages messages(*self);
  // The container outlives the section by the constructor's contract, so this pointer stays usable
  // after the waits, as does the copied language.
  fw::ProviderContainer* container = &self->container_;
  const std::string language = self->language_;
  std::exception_ptr failure;
  try {
    // The shared pointer keeps the client alive while the request is under way.
    std::shared_ptr<ClientApi> api = container->read(clientApiProvider);
    fw::Task<RentalNoteWithPlant> loading = api->rentalNote(std::move(id));
    const RentalNoteWithPlant paper = co_await std::move(loading);
    fw::Task<std::optional<std::string>> handing =
        shareRentalNote(RentalNotePrintLabels::of(language), paper.note, paper.plant, language == "ar",
                        container->read(printingClientProvider), container->read(rentalNoteFontDirProvider));
    // A returned value is where the note was saved, and the customer is told. An empty one ends
    // the coroutine without a message, through the check after the try block.
    if (const std::optional<std::string> savedAt = co_await std::move(handing)) {
      messages.say(rentalNoteSavedText(language, *savedAt));
      co_return;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  logUnlessCancelled(kLogPrefix, "the note was not shared", failure);
  messages.say(tr("clientLoadFailed", language));
}

}  // namespace app
