/*
 * Shows one trip's delivery note and rebuilds its body whenever a watched provider changes: the
 * note, the language, the organisation or the right to allocate trips. Each build puts a spinner,
 * a failure line or a fresh view into the body, then sets the bar's title and buttons from the
 * last note that passed its shape check. The edit card outlives these rebuilds as a member and is
 * only lent to the view while editing, so it has to be detached before the body is cleared.
 * Printing runs as a separate task on a copy of the note.
 */
#include "features/delivery_notes/delivery_note_screen.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <exception>
#include <utility>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/history_widgets.h"
#include "components/ops_app_bar.h"
#include "data/concrete/service/delivery_note_provider.h"
#include "data/concrete/service/planning_rights.h"
#include "data/orgs/org_providers.h"
#include "data/printing/printing_provider.h"
#include "features/concrete_trips/trip_media_viewer.h"
#include "features/delivery_notes/delivery_note_view.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "delivery note: ";

Gtk::Widget& centred(Gtk::Widget& widget) {
  widget.set_halign(Gtk::ALIGN_CENTER);
  widget.set_valign(Gtk::ALIGN_CENTER);
  widget.set_vexpand(true);
  return widget;
}

}  // namespace

const fw::Provider<DeliveryNoteLayout> deliveryNoteLayoutProvider([](fw::Ref&) { return DeliveryNoteLayout(); });

DeliveryNoteScreen::DeliveryNoteScreen(fw::ProviderContainer& container, fw::Router& router, std::string tripId,
                                       bool client)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      scope_{std::move(tripId), client},
      print_(fw::ui::lucide::printer, tr("blPrint", container.read(localeProvider))),
      edit_(fw::ui::lucide::pencil, tr("blEditDraft", container.read(localeProvider))),
      media_(fw::ui::lucide::camera, tr("mediaTitle", container.read(localeProvider))),
      editCard_(container, scope_,
                [this] {
                  editing_ = false;
                  ref_.rebuild();
                }),
      ref_(container, [this] { build(); }) {
  set_name("bl-screen");
  const std::string language = container.read(localeProvider);
  print_.set_name("bl-print");
  edit_.set_name("bl-edit");
  media_.set_name("bl-media-action");
  print_.signal_clicked().connect([this] { print(); });
  edit_.signal_clicked().connect([this] { toggleEdit(); });
  media_.signal_clicked().connect([this] { openMedia(); });
  OpsAppBarParts parts;
  parts.actions = {&print_, &edit_, &media_};
  parts.backTooltip = tr("routeBack", language);
  bar_ = &opsAppBar("bl-bar", tr("blTitle", language), parts);
  bar_->showBack(offersBackStep(container_, router_));
  bar_->signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(*bar_, Gtk::PACK_SHRINK);
  body_.set_name("bl-body");
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(body_);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

// The card's parent is a managed view, while the card itself is a member of the screen, so it is
// taken out before the members are destroyed.
DeliveryNoteScreen::~DeliveryNoteScreen() {
  if (editCard_.get_parent()) editCard_.get_parent()->remove(editCard_);
}

std::string DeliveryNoteScreen::title() const { return bar_->title(); }

// The customer's side returns before the watch, so its builds never depend on the allocation
// right.
bool DeliveryNoteScreen::canEditDraft() {
  if (scope_.client) return false;
  return ref_.watch(canAllocateTripsProvider);
}

void DeliveryNoteScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  // The value is not used here; watching it makes a change of organisation build the screen again.
  ref_.watch(effectiveOrgIdProvider);
  mayEdit_ = canEditDraft();
  const auto note = ref_.watch(deliveryNoteProvider(scope_));
  // The card is kept across rebuilds: it holds the form.
  if (editCard_.get_parent()) editCard_.get_parent()->remove(editCard_);
  clearHistoryBox(body_);
  bool failed = note.hasError();
  if (!failed && note.hasValue()) {
    try {
      // Checked before the copy: a note that throws here counts as failed and `note_` keeps the
      // previous one, which the title and the print button still use.
      note.requireValue().checkShape();
      note_ = note.requireValue();
    } catch (...) {
      fw::logFailure(kLogPrefix, "the note has a broken shape", std::current_exception());
      failed = true;
    }
  }
  if (failed) {
    if (note.hasError()) fw::debugLog(kLogPrefix, "the note could not be loaded");
    auto& text = *Gtk::make_managed<Gtk::Label>(tr("mediaLoadFailed", language));
    text.set_name("bl-load-failed");
    body_.pack_start(centred(text), Gtk::PACK_EXPAND_WIDGET);
  } else if (!note.hasValue() || (note.isLoading() && !note.isRefreshing())) {
    // A first load or a full reload lands here; a refresh of a note already loaded goes on showing
    // the view.
    auto& spinner = *Gtk::make_managed<Gtk::Spinner>();
    spinner.set_name("bl-loading");
    spinner.set_size_request(32, 32);
    spinner.start();
    body_.pack_start(centred(spinner), Gtk::PACK_EXPAND_WIDGET);
  } else {
    // `note_` is set in this branch, since a note without a value or with a broken shape has been
    // dealt with above.
    body_.pack_start(*Gtk::make_managed<DeliveryNoteView>(
                         container_, *note_, scope_, editing_ ? &editCard_ : nullptr,
                         [this](const TripMediaItem& item) { openTripMediaViewer(container_, router_, scope_, item); }),
                     Gtk::PACK_SHRINK);
  }
  body_.show_all();

  const std::optional<std::string> number = note_ ? note_->number() : std::nullopt;
  bar_->setTitle(number ? *number : tr("blTitle", language));
  print_.set_visible(note_.has_value());
  const bool editable = note_ && note_->status() == "planned" && mayEdit_;
  if (!editable) editing_ = false;
  edit_.set_visible(editable);
  edit_.setGlyph(editing_ ? fw::ui::lucide::x : fw::ui::lucide::pencil);
  media_.set_visible(!scope_.client);
}

// Closing only hides the card. Opening tests the conditions again, because the method is public
// and does not depend on the button being visible.
void DeliveryNoteScreen::toggleEdit() {
  if (editing_) {
    editing_ = false;
    ref_.rebuild();
    return;
  }
  if (!note_ || note_->status() != "planned" || !mayEdit_) return;
  startEdit(*note_);
}

// The card is filled before the rebuild that puts it on screen, so values left from an earlier,
// unsaved edit are replaced by the note's.
void DeliveryNoteScreen::startEdit(const DeliveryNoteData& note) {
  editCard_.start(note);
  editing_ = true;
  ref_.rebuild();
}

void DeliveryNoteScreen::openMedia() {
  if (scope_.client) return;
  if (const std::string route = recordRoute("/more/plan/trip/", scope_.tripId, "/media"); !route.empty())
    router_.push(route);
}

void DeliveryNoteScreen::print() {
  if (!note_) return;
  fw::spawn(printing(this, lifetime_.token(), *note_), kLogPrefix);
}

// Static, because the screen may be destroyed while the dialog is open: `self` is used before the
// first wait and then only after `alive` has been tested. The note is a copy in the coroutine's
// own frame, so a reload meanwhile does not change what is printed.
fw::Task<void> DeliveryNoteScreen::printing(DeliveryNoteScreen* self, fw::LifetimeToken alive, DeliveryNoteData note) {
  fw::ProviderContainer& container = self->container_;
  const std::string language = container.read(localeProvider);
  std::exception_ptr failure;
  try {
    const DeliveryNotePrintLabels labels{tr("blTitle", language)};
    const std::shared_ptr<const fw::PrintingClient> client = container.read(printingClientProvider);
    const DeliveryNoteLayout layout = container.read(deliveryNoteLayoutProvider);
    fw::Task<void> dialog = printDeliveryNote(labels, std::move(note), client, layout);
    co_await std::move(dialog);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // Logged before the lifetime test, so a failure is recorded even when the screen has gone and no
  // snack bar can be shown.
  fw::logFailure(kLogPrefix, "the note could not be printed", failure);
  if (!alive) co_return;
  if (auto* host = fw::ui::WindowHost::of(*self))
    host->snackBars().showMessage(failureText(language, failure, "blPrintFailed"));
}

}  // namespace app
