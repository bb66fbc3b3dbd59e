/*
 * Collects a receipt's photo, number, quantity and supplier in a modal and has sendRestock submit
 * them. Two coroutines do the slow work: picking fills photo_ and the preview, and sending waits
 * for the server; both hold a lifetime token and leave the dialog alone once it is gone or closed.
 * busy_ marks a running submission: setBusy locks the inputs for that time, and refresh brings the
 * hint and the send button in line with the fields. The dialog closes with a bool, which becomes
 * the result of showRestockDialog.
 */
#include "features/production/restock_dialog.h"

#include <async/spawn.h>
#include <files/file_bytes.h>
#include <gdk/gdkkeysyms.h>
#include <gdkmm/general.h>
#include <gdkmm/pixbufloader.h>
#include <log/debug_log.h>
#include <text/trimmed_text.h>
#include <ui/lucide.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <any>
#include <stdexcept>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/rounded_path.h"
#include "components/theme/ops_dark.h"
#include "components/trip_media_picker.h"
#include "data/orgs/org_providers.h"
#include "data/production/stock_movements.h"

namespace app {

namespace {

constexpr int kPreviewHeight = 180;
constexpr double kPreviewRadius = 12;
constexpr const char* kErrorColour = "#F87171";
constexpr const char* kHintColour = "#94A3B8";

// The pointer form of any_cast gives null for an empty value or another type instead of throwing,
// so a dialog closed without a bool counts as false, just like one closed with false.
fw::Task<bool> recorded(fw::Task<std::any> closing) {
  const std::any closed = co_await std::move(closing);
  const auto* done = std::any_cast<bool>(&closed);
  co_return done&&* done;
}

// showRestockDialog is a plain function that returns a task, so it needs this one to answer false
// when there is no dialog to wait for.
fw::Task<bool> nothingRecorded() { co_return false; }

}  // namespace

Glib::RefPtr<Gdk::Pixbuf> photoImage(const std::string& bytes) {
  try {
    auto loader = Gdk::PixbufLoader::create();
    loader->write(reinterpret_cast<const guint8*>(bytes.data()), bytes.size());
    // close() tells the loader that the data is complete and reports bytes that are cut short or
    // of no known format; the image is taken only after it.
    loader->close();
    if (Glib::RefPtr<Gdk::Pixbuf> image = loader->get_pixbuf()) return image;
  } catch (const Glib::Error& error) {
    // Rethrown as a standard exception, so a caller has one type to expect both for bytes that do
    // not decode and for a loader that ends without an image.
    throw std::runtime_error(error.what());
  }
  throw std::runtime_error("the photo holds no image");
}

ReceiptPreview::ReceiptPreview() {
  set_name("restock-photo");
  set_size_request(-1, kPreviewHeight);
  set_hexpand(true);
  // Keeps the dialog's show_all_children from showing an empty 180 pixel area; setImage alone
  // decides when the preview is visible.
  set_no_show_all(true);
}

void ReceiptPreview::setImage(Glib::RefPtr<Gdk::Pixbuf> image) {
  image_ = std::move(image);
  set_visible(static_cast<bool>(image_));
  queue_draw();
}

bool ReceiptPreview::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  // The sizes are divisors below, so an image with an empty side is not drawn.
  if (!image_ || image_->get_width() == 0 || image_->get_height() == 0) return true;
  const double width = get_allocated_width();
  const double height = get_allocated_height();
  // The larger ratio covers the whole area, and the centred overflow is cut off. An 800 by 600
  // photo in an area of 400 by 180 has ratios 0.5 and 0.3; at 0.5 it becomes 400 by 300 and starts
  // at y = -60, which hides 60 pixels above and 60 below.
  const double scale = std::max(width / image_->get_width(), height / image_->get_height());
  roundedRectanglePath(cr, 0, 0, width, height, kPreviewRadius);
  // The clip is set before the move and the scaling, so the corner radius stays in widget pixels
  // whatever the size of the photo.
  cr->clip();
  cr->translate((width - image_->get_width() * scale) / 2, (height - image_->get_height() * scale) / 2);
  cr->scale(scale, scale);
  Gdk::Cairo::set_source_pixbuf(cr, image_, 0, 0);
  cr->paint();
  return true;
}

// language_ is declared ahead of the buttons and fields, whose initialisers already need it for
// their texts.
RestockDialog::RestockDialog(fw::ProviderContainer& container, BoardMaterial silo)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      container_(container),
      silo_(std::move(silo)),
      language_(container.read(localeProvider)),
      choose_(tr("stockChoosePhoto", language_), fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::image),
      number_("restock-number", tr("stockReceiptNumber", language_)),
      qty_("restock-qty", tr("stockReceiptQty", language_)),
      supplier_("restock-supplier", tr("stockSupplier", language_)),
      back_(tr("stockBack", language_), fw::ui::ActionButton::Kind::text),
      send_(tr("prodRestock", language_), fw::ui::ActionButton::Kind::filled) {
  set_name("restock-dialog");
  setDismissible(false);
  title_.set_name("restock-title");
  title_.set_text(tr("prodRestock", language_) + " \u2014 " + silo_.name);
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);
  title_.set_line_wrap(true);

  photoHeading_.set_text(tr("stockReceiptPhoto", language_));
  photoHeading_.set_xalign(0.0f);
  photoHeading_.get_style_context()->add_class(fw::ui::style::fieldLabel);
  choose_.set_name("restock-choose");
  choose_.set_halign(Gtk::ALIGN_START);
  choose_.signal_clicked().connect([this] { pickPhoto(); });

  number_.entry().signal_activate().connect([this] { qty_.entry().grab_focus(); });
  // The number and the quantity refresh on each change because readyToSend depends on both; the
  // supplier has no such handler, as neither the hint nor the send button looks at it.
  number_.signalChanged().connect([this] { refresh(); });
  qty_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  qty_.signalChanged().connect([this] { refresh(); });
  auto* qtyRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* unit = Gtk::make_managed<Gtk::Label>(silo_.unit);
  unit->set_name("restock-unit");
  qty_.set_hexpand(true);
  qtyRow->pack_start(qty_, Gtk::PACK_EXPAND_WIDGET);
  qtyRow->pack_start(*unit, Gtk::PACK_SHRINK);

  hint_.set_name("restock-hint");
  hint_.set_xalign(0.0f);
  hint_.set_line_wrap(true);
  hint_.set_max_width_chars(48);
  applyFixedStyle(hint_, std::string("* { color: ") + kHintColour + "; font-size: 12px; }");
  error_.set_name("restock-error");
  error_.set_xalign(0.0f);
  error_.set_line_wrap(true);
  error_.set_max_width_chars(48);
  applyFixedStyle(error_, std::string("* { color: ") + kErrorColour + "; }");
  // Without this, show_all_children below would show the empty error line; showError switches it
  // on and off.
  error_.set_no_show_all(true);

  content_.pack_start(photoHeading_, Gtk::PACK_SHRINK);
  content_.pack_start(preview_, Gtk::PACK_SHRINK);
  content_.pack_start(choose_, Gtk::PACK_SHRINK);
  content_.pack_start(number_, Gtk::PACK_SHRINK);
  content_.pack_start(*qtyRow, Gtk::PACK_SHRINK);
  content_.pack_start(supplier_, Gtk::PACK_SHRINK);
  content_.pack_start(hint_, Gtk::PACK_SHRINK);
  content_.pack_start(error_, Gtk::PACK_SHRINK);
  content_.set_size_request(400, -1);

  back_.set_name("restock-back");
  send_.set_name("restock-send");
  send_.set_size_request(120, 48);
  // The spinner goes inside the button, next to the label it replaces while a request runs. If the
  // button's child is not a Box, the spinner is left out.
  if (auto* inside = dynamic_cast<Gtk::Box*>(send_.get_child())) inside->pack_start(spinner_, Gtk::PACK_SHRINK);
  spinner_.set_no_show_all(true);
  back_.signal_clicked().connect([this] {
    if (!busy_) close(std::any(false));
  });
  send_.signal_clicked().connect([this] { sendReceipt(); });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(back_, Gtk::PACK_SHRINK);
  actions_.pack_start(send_, Gtk::PACK_SHRINK);
  body().set_spacing(16);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  body().pack_start(content_, Gtk::PACK_EXPAND_WIDGET);
  body().pack_start(actions_, Gtk::PACK_SHRINK);
  show_all_children();
  refresh();
  focusPanel();
}

std::optional<double> RestockDialog::quantity() const { return restockQuantity(qty_.text().raw()); }

bool RestockDialog::readyToSend() const {
  const std::optional<double> qty = quantity();
  // The number is trimmed first, so one made of spaces alone counts as missing.
  return photo_ && !fw::trimmedText(number_.text().raw()).empty() && qty && *qty > 0 && !busy_;
}

void RestockDialog::pickPhoto() {
  if (busy_) return;
  fw::spawn(picking(this, lifetime_.token()), "restock photo: ");
}

fw::Task<void> RestockDialog::picking(RestockDialog* self, fw::LifetimeToken alive) {
  const std::string language = self->language_;
  std::optional<std::string> path;
  std::string bytes;
  Glib::RefPtr<Gdk::Pixbuf> image;
  std::exception_ptr failure;
  try {
    const TripMediaPicker pick = self->container_.read(tripMediaPickerProvider);
    fw::Task<std::optional<std::string>> choosing = pick(fw::ImageSource::gallery, false);
    path = co_await std::move(choosing);
    // The dialog may have closed during the choice; the file is then not read. After the reading,
    // the same check spares the decoding.
    if (path && alive && !self->closed()) {
      fw::Task<std::string> reading = fw::fileBytesOffLoop(*path);
      bytes = co_await std::move(reading);
      // Decoding comes before anything is stored, so a file that is no image leaves the earlier
      // photo and its preview in place.
      if (alive && !self->closed()) image = photoImage(bytes);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) logUnlessCancelled("restock: ", "the photo could not be opened", failure);
  if (!alive || self->closed()) co_return;
  if (failure) {
    self->showError(failureText(language, failure, "stockPhotoFailed"));
    co_return;
  }
  // No path means that nothing was picked, and an earlier photo stays.
  if (!path) co_return;
  // The path, the bytes and the preview change together, with no wait in between, so what is shown
  // is what will be sent. The refresh at the end can then enable the send button.
  self->photo_ = *path;
  self->photoBytes_ = std::move(bytes);
  self->preview_.setImage(image);
  self->showError("");
  self->refresh();
}

void RestockDialog::sendReceipt() {
  const std::optional<double> qty = quantity();
  if (busy_ || !qty || *qty <= 0 || !photo_) return;
  // Set before the request is started, so a second click during it returns at the check above.
  setBusy(true);
  showError("");
  fw::spawn(sending(this, lifetime_.token(),
                    sendRestock(container_, silo_.id, *photo_, number_.text().raw(), supplier_.text().raw(), *qty)),
            "restock: ");
}

// Keeps a refusal apart from other failures, because only a refusal carries the server's reason
// and the existing receipt that the message may need.
fw::Task<void> RestockDialog::sending(RestockDialog* self, fw::LifetimeToken alive, fw::Task<void> restocking) {
  std::optional<RestockRefused> refused;
  std::exception_ptr failure;
  try {
    co_await std::move(restocking);
  } catch (const RestockRefused& refusal) {
    refused = refusal;
  } catch (...) {
    failure = std::current_exception();
  }
  // Both outcomes are logged before the check for a closed dialog, so they are recorded even when
  // nobody is left to see the message.
  if (refused) fw::logFailure("restock: ", "the server refused the receipt", std::make_exception_ptr(*refused));
  if (failure) logUnlessCancelled("restock: ", "the receipt was not sent", failure);
  if (!alive || self->closed()) co_return;
  if (!refused && !failure) {
    self->close(std::any(true));
    co_return;
  }
  const std::string language = self->language_;
  // The general text stands unless the refusal names one of the two known reasons; for a receipt
  // already used, the message is built from the existing one, in the organisation's time zone.
  std::string text = tr("prodActionFailed", language);
  if (refused && refused->error() == "receipt_already_used")
    text = alreadyUsedText(refused->existing(), self->container_.read(orgTimezoneProvider), language);
  else if (refused && refused->error() == "receipt_photo_required")
    text = tr("stockPhotoRequired", language);
  // Unlocks the fields with their contents untouched, so the user can correct the input and send
  // again.
  self->setBusy(false);
  self->showError(text);
}

// The send button is missing from the list because refresh sets its state through readyToSend,
// which reads busy_; that is why busy_ changes first and refresh comes last. The button's minimum
// size of 120 by 48 keeps it from collapsing while its label is hidden.
void RestockDialog::setBusy(bool busy) {
  busy_ = busy;
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&choose_, &number_, &qty_, &supplier_, &back_})
    part->set_sensitive(!busy);
  forEachLabel(send_, [busy](Gtk::Label& label) { label.set_visible(!busy); });
  spinner_.set_visible(busy);
  refresh();
}

// An empty text hides the line, which is how the other methods clear an old error.
void RestockDialog::showError(const std::string& text) {
  error_.set_text(text);
  error_.set_visible(!text.empty());
}

void RestockDialog::refresh() {
  hint_.set_text(restockHint(silo_.level, quantity(), silo_.unit, language_));
  send_.set_sensitive(readyToSend());
}

bool RestockDialog::on_key_press_event(GdkEventKey* event) {
  if (event->keyval == GDK_KEY_Escape) {
    if (!busy_) close(std::any(false));
    // Escape counts as handled even during a request, so the base class does not get to act on it.
    return true;
  }
  return fw::ui::ModalLayer::on_key_press_event(event);
}

// Without a window host the answer is false, the same as for a cancelled dialog, and only the log
// tells the two apart.
fw::Task<bool> showRestockDialog(Gtk::Widget& context, fw::ProviderContainer& container, const BoardMaterial& silo) {
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(context);
  if (!host) {
    fw::logFailure("restock: ", "no window to show the dialog in",
                   std::make_exception_ptr(std::logic_error("no window host")));
    return nothingRecorded();
  }
  auto& dialog = *Gtk::make_managed<RestockDialog>(container, silo);
  opsDark(dialog);
  host->openModal(dialog);
  return recorded(modalClosed(dialog));
}

}  // namespace app
