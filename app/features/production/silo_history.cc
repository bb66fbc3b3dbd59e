/*
 * Shows a silo's stock movements in a modal, and the photo of a receipt in a second modal above
 * it. Both classes give their ref_ a callback to build(), which watches the providers it needs,
 * empties slot_ and fills it again with the state at hand: failure, loading or content, and for
 * the history also an empty list. A row's receipt button leads through openReceipt to
 * ReceiptPhoto, which decodes the bytes with photoImage.
 */
#include "features/production/silo_history.h"

#include <gtkmm/spinner.h>
#include <log/debug_log.h>
#include <ui/icon_button.h>
#include <ui/list_row.h>
#include <ui/lucide.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <vector>

#include "components/modal_closed.h"
#include <ui/pan_zoom_image.h>
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/theme/ops_dark.h"
#include "data/orgs/org_providers.h"
#include "data/production/stock_movements.h"
#include "features/production/lazy_rows.h"
#include "features/production/restock_dialog.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "silo history: ";

// get_children returns a separate list, so removing while looping is sound. A managed child that
// nothing else holds is destroyed on removal, so no pointer to a slot's content may be kept across
// builds.
void emptySlot(Gtk::Box& slot) {
  for (Gtk::Widget* child : slot.get_children()) slot.remove(*child);
}

// Returns the widget it was given, so that a new one can be named, centred and packed in a single
// expression.
Gtk::Widget& centred(Gtk::Widget& widget, const std::string& name) {
  widget.set_name(name);
  widget.set_halign(Gtk::ALIGN_CENTER);
  widget.set_valign(Gtk::ALIGN_CENTER);
  widget.set_vexpand(true);
  return widget;
}

Gtk::Widget& spinning(const std::string& name) {
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->set_size_request(32, 32);
  spinner->start();
  return centred(*spinner, name);
}

// Waits for the modal and drops its closing value, as the history has no result to give.
fw::Task<void> untilClosed(fw::Task<std::any> closing) { co_await std::move(closing); }

fw::Task<void> noHistory() { co_return; }

}  // namespace

// The button needs a label as soon as it is made, so the locale is read once here; build() sets
// the label again from the watched locale.
SiloHistory::SiloHistory(fw::ProviderContainer& container, BoardMaterial silo)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      container_(container),
      silo_(std::move(silo)),
      back_(tr("stockBack", container.read(localeProvider)), fw::ui::ActionButton::Kind::text),
      ref_(container, [this] { build(); }) {
  set_name("silo-history");
  title_.set_name("silo-history-title");
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);
  slot_.set_size_request(560, 480);
  back_.set_name("silo-history-back");
  back_.set_halign(Gtk::ALIGN_END);
  back_.signal_clicked().connect([this] { close(); });
  body().set_spacing(12);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  body().pack_start(slot_, Gtk::PACK_EXPAND_WIDGET);
  body().pack_start(back_, Gtk::PACK_SHRINK);
  show_all_children();
  // Comes after the packing, because build() fills the title, the slot and the button's label.
  ref_.rebuild();
  focusPanel();
}

void SiloHistory::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const auto movements = ref_.watch(stockMovementsProvider(silo_.id));
  title_.set_text(tr("stockHistory", language) + " \u2014 " + silo_.name);
  back_.setLabel(tr("stockBack", language));
  emptySlot(slot_);
  // The error is tested first, so it wins over a value that may still be present; requireValue is
  // reached only once a value is known to exist.
  if (movements.hasError()) {
    fw::logFailure(kLogPrefix, "the movements did not load", movements.exception());
    slot_.pack_start(centred(*Gtk::make_managed<Gtk::Label>(tr("prodActionFailed", language)), "silo-history-failed"),
                     Gtk::PACK_EXPAND_WIDGET);
  } else if (!movements.hasValue()) {
    slot_.pack_start(spinning("silo-history-loading"), Gtk::PACK_EXPAND_WIDGET);
  } else if (movements.requireValue().empty()) {
    slot_.pack_start(centred(*Gtk::make_managed<Gtk::Label>(tr("stockHistoryEmpty", language)), "silo-history-empty"),
                     Gtk::PACK_EXPAND_WIDGET);
  } else {
    // The row builder stays with the list after this function has returned, so it shares ownership
    // of the movements instead of pointing into the local result.
    auto shown = std::make_shared<const std::vector<StockMovement>>(movements.requireValue());
    const std::string unit = silo_.unit;
    auto row = [this, shown, unit, zone, language](std::size_t index) -> fw::ui::ListRow* {
      const StockMovement& movement = (*shown)[index];
      const MovementLines lines = movementLines(movement, unit, zone, language);
      // The time and the levels are present in each row; a receipt and a note add a line each, so
      // a movement with both has four parts and one with neither has two.
      std::string subtitle = lines.when + "\n" + lines.levels;
      if (lines.receipt) subtitle += "\n" + *lines.receipt;
      if (lines.note) subtitle += "\n" + *lines.note;
      const std::string key = "silo-move-" + std::to_string(index);
      auto* line = Gtk::make_managed<fw::ui::ListRow>(key, lines.title, subtitle);
      // The movement's id is the key by which the photo is fetched, so a row without one gets no
      // button even when a photo is reported.
      if (movement.hasReceiptPhoto && !movement.id.empty()) {
        auto* receipt =
            Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::fileText, tr("stockReceiptPhoto", language));
        receipt->set_name(key + "-receipt");
        receipt->set_valign(Gtk::ALIGN_CENTER);
        // The handler keeps its own copy of the id and does not depend on the movement it came
        // from.
        const std::string id = movement.id;
        receipt->signal_clicked().connect([this, id] { openReceipt(id); });
        line->setTrailing(*receipt);
      }
      return line;
    };
    auto& list = *Gtk::make_managed<LazyRows>("silo-history-list", shown->size(), row);
    list.divideRows();
    slot_.pack_start(list, Gtk::PACK_EXPAND_WIDGET);
  }
  // Needed on each build, since the constructor's show_all_children reached only the widgets that
  // existed then.
  slot_.show_all();
}

// The photo opens in the window that holds this dialog, and the history stays open beneath it.
void SiloHistory::openReceipt(const std::string& movementId) {
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*this);
  if (!host) {
    fw::logFailure(kLogPrefix, "no window for the receipt photo",
                   std::make_exception_ptr(std::logic_error("no window host")));
    return;
  }
  auto& photo = *Gtk::make_managed<ReceiptPhoto>(container_, movementId);
  opsDark(photo);
  host->openModal(photo);
}

ReceiptPhoto::ReceiptPhoto(fw::ProviderContainer& container, std::string movementId)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      movementId_(std::move(movementId)),
      ref_(container, [this] { build(); }) {
  set_name("receipt-photo");
  body().pack_start(slot_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

void ReceiptPhoto::build() {
  const std::string language = ref_.watch(localeProvider);
  const auto bytes = ref_.watch(receiptPhotoProvider(movementId_));
  emptySlot(slot_);
  // Drops the size set by an earlier build, so a failure text does not keep the spinner's 320 by
  // 200.
  slot_.set_size_request(-1, -1);
  Glib::RefPtr<Gdk::Pixbuf> image;
  std::exception_ptr failure = bytes.hasError() ? bytes.exception() : nullptr;
  if (bytes.hasValue()) {
    try {
      // photoImage throws rather than return an empty image, so below, no failure and no image can
      // only mean that the bytes have not arrived.
      image = photoImage(bytes.requireValue());
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // Failed loading and failed decoding meet here and show the same text; the log keeps the actual
  // cause.
  if (failure) {
    fw::logFailure(kLogPrefix, "the receipt photo did not load", failure);
    slot_.pack_start(centred(*Gtk::make_managed<Gtk::Label>(tr("prodActionFailed", language)), "receipt-photo-failed"),
                     Gtk::PACK_EXPAND_WIDGET);
  } else if (!image) {
    slot_.set_size_request(320, 200);
    slot_.pack_start(spinning("receipt-photo-loading"), Gtk::PACK_EXPAND_WIDGET);
  } else {
    slot_.set_size_request(720, 540);
    slot_.pack_start(*Gtk::make_managed<fw::ui::PanZoomImage>(image, "media-viewer-image"), Gtk::PACK_EXPAND_WIDGET);
  }
  slot_.show_all();
}

// The dialog takes its own copy of the silo during the call, so the reference need not outlive it;
// the returned task ends when the modal closes, or at once when there is no window host.
fw::Task<void> showSiloHistory(Gtk::Widget& context, fw::ProviderContainer& container, const BoardMaterial& silo) {
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(context);
  if (!host) {
    fw::logFailure(kLogPrefix, "no window to show the history in",
                   std::make_exception_ptr(std::logic_error("no window host")));
    return noHistory();
  }
  auto& history = *Gtk::make_managed<SiloHistory>(container, silo);
  opsDark(history);
  host->openModal(history);
  return untilClosed(modalClosed(history));
}

}  // namespace app
