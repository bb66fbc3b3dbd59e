#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <state/provider_container.h>
#include <ui/action_button.h>
#include <ui/loading_spinner.h>
#include <ui/modal_layer.h>
#include <ui/text_field.h>

#include <optional>
#include <string>

#include "data/production/production_data.h"

namespace app {

// The image of a photo's bytes; a std::runtime_error for bytes that hold no image.
Glib::RefPtr<Gdk::Pixbuf> photoImage(const std::string& bytes);

// A picked photo filling 180 pixels of height, cropped to fill its width, with rounded
// corners. Widget name: restock-photo.
class ReceiptPreview : public Gtk::DrawingArea {
 public:
  ReceiptPreview();
  void setImage(Glib::RefPtr<Gdk::Pixbuf> image);
  bool hasImage() const { return static_cast<bool>(image_); }

 private:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  Glib::RefPtr<Gdk::Pixbuf> image_;
};

// Records one supplier delivery into a silo: the photo of the delivery note (the trip
// media picker's gallery: a JPEG of at most 2400 pixels wide at quality 80), its number,
// the quantity written on it and the supplier, sent by sendRestock. A click beside it
// never closes it; Escape and "stockBack" close it with false unless a request runs. It
// closes with true once the server took the receipt; a refusal or a failure stays in the
// dialog with the input kept. Every wait is followed by a check that it is still open.
// Widget names: restock-dialog, restock-title, restock-photo, restock-choose,
// restock-number, restock-qty, restock-supplier (with their TextField parts), restock-hint,
// restock-error, restock-back, restock-send.
class RestockDialog : public fw::ui::ModalLayer {
 public:
  // The container must outlive the dialog.
  RestockDialog(fw::ProviderContainer& container, BoardMaterial silo);

  // The quantity typed, "," read as "."; none when it does not read.
  std::optional<double> quantity() const;
  // A photo, a receipt number, a quantity above 0, and no request running.
  bool readyToSend() const;
  bool busy() const { return busy_; }
  std::string errorText() const { return error_.get_visible() ? std::string(error_.get_text()) : std::string(); }
  const std::optional<std::string>& photo() const { return photo_; }

  void pickPhoto();
  void sendReceipt();

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  static fw::Task<void> picking(RestockDialog* self, fw::LifetimeToken alive);
  static fw::Task<void> sending(RestockDialog* self, fw::LifetimeToken alive, fw::Task<void> restocking);
  void setBusy(bool busy);
  void showError(const std::string& text);
  void refresh();

  fw::ProviderContainer& container_;
  BoardMaterial silo_;
  std::string language_;
  std::optional<std::string> photo_;
  std::optional<std::string> photoBytes_;
  bool busy_ = false;

  Gtk::Label title_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 10};
  Gtk::Label photoHeading_;
  ReceiptPreview preview_;
  fw::ui::ActionButton choose_;
  fw::ui::TextField number_;
  fw::ui::TextField qty_;
  fw::ui::TextField supplier_;
  Gtk::Label hint_;
  Gtk::Label error_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton back_;
  fw::ui::ActionButton send_;
  fw::ui::LoadingSpinner spinner_{18};
  fw::Lifetime lifetime_;
};

// Opens the restock dialog for `silo` over the window of `context`; true when a receipt
// was recorded.
fw::Task<bool> showRestockDialog(Gtk::Widget& context, fw::ProviderContainer& container, const BoardMaterial& silo);

}  // namespace app
