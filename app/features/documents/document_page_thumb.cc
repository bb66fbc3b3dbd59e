/*
 * Draws one page as a square picture with a caption and, on request, a delete button. Loading
 * starts in the constructor; bytes_, failed_ and loading_ hold its state, and showState() turns
 * them into the single child of the tap button. A tap zooms loaded bytes or retries a failed load.
 */
#include "features/documents/document_page_thumb.h"

#include <async/spawn.h>
#include <gtkmm/image.h>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/decoded_image.h"
#include "components/fixed_style.h"
#include "features/documents/document_detail_sheet.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "documents: ";

// The image scaled to cover the square and cut to it; nothing at full size stays around.
Glib::RefPtr<Gdk::Pixbuf> covering(const Glib::RefPtr<Gdk::Pixbuf>& image, int size) {
  // The larger ratio makes both sides reach the square. For 400x200 and size 100 the ratios are
  // 0.25 and 0.5; 0.5 gives 200x100, and the cut starts at x 50, y 0.
  const double scale = std::max(static_cast<double>(size) / image->get_width(),
                                static_cast<double>(size) / image->get_height());
  // Rounded to the nearest pixel but not below size, or the cut would reach outside the scaled
  // image.
  const int width = std::max(size, static_cast<int>(image->get_width() * scale + 0.5));
  const int height = std::max(size, static_cast<int>(image->get_height() * scale + 0.5));
  Glib::RefPtr<Gdk::Pixbuf> scaled = image->scale_simple(width, height, Gdk::INTERP_BILINEAR);
  return Gdk::Pixbuf::create_subpixbuf(scaled, (width - size) / 2, (height - size) / 2, size, size);
}

}  // namespace

DocumentPageThumb::DocumentPageThumb(fw::ProviderContainer& container, std::string key, std::string label,
                                     Loader loader)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), container_(container), label_(std::move(label)), loader_(std::move(loader)) {
  set_name(key);
  // The width is fixed; the height is left to the square and the caption.
  set_size_request(kSize, -1);
  tap_.set_name(key + "-tap");
  tap_.set_size_request(kSize, kSize);
  tap_.set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(tap_, "* { background-color: #0F172A; background-image: none; border-radius: 10px; padding: 0; }");
  tap_.signal_clicked().connect([this] { onTap(); });
  square_.add(tap_);
  delete_.set_name("docs-page-delete-" + label_);
  delete_.set_image_from_icon_name("window-close-symbolic");
  delete_.set_tooltip_text(tr("docsPageDelete", container_.read(localeProvider)));
  delete_.set_halign(Gtk::ALIGN_END);
  delete_.set_valign(Gtk::ALIGN_START);
  applyFixedStyle(delete_, "* { border-radius: 12px; padding: 0; min-width: 22px; min-height: 22px; }");
  // Stays hidden through show_all_children until setDelete() gives it an action.
  delete_.set_no_show_all(true);
  delete_.signal_clicked().connect([this] {
    if (onDelete_) onDelete_();
  });
  square_.add_overlay(delete_);
  caption_.set_text(label_);
  caption_.set_ellipsize(Pango::ELLIPSIZE_END);
  caption_.set_max_width_chars(10);
  applyFixedStyle(caption_, "* { color: #CBD5E1; font-size: 12px; }");
  pack_start(square_, Gtk::PACK_SHRINK);
  pack_start(caption_, Gtk::PACK_SHRINK);
  show_all_children();
  showState();
  fw::spawn(load(this), kLogPrefix);
}

// An empty function hides the button again.
void DocumentPageThumb::setDelete(std::function<void()> onDelete) {
  onDelete_ = std::move(onDelete);
  delete_.set_visible(static_cast<bool>(onDelete_));
}

// Serves the first load and the retries. failed_ is not cleared until bytes arrive.
fw::Task<void> DocumentPageThumb::load(DocumentPageThumb* self) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  self->loading_ = true;
  self->showState();
  try {
    fw::Task<std::string> loading = self->loader_();
    std::string bytes = co_await std::move(loading);
    // The thumb may be gone after the wait, so no member is touched before this test.
    if (!alive) co_return;
    self->bytes_ = std::move(bytes);
    self->failed_ = false;
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "a page did not load", std::current_exception());
    if (!alive) co_return;
    self->failed_ = true;
  }
  self->loading_ = false;
  self->showState();
}

void DocumentPageThumb::showState() {
  Gtk::Widget* content = nullptr;
  // Bytes come first, then failure, then the spinner. Bytes that do not decode to an image get a
  // generic file icon and can still be tapped.
  if (bytes_) {
    if (Glib::RefPtr<Gdk::Pixbuf> image = decodedImage(*bytes_))
      content = Gtk::make_managed<Gtk::Image>(covering(image, kSize));
    else
      content = Gtk::make_managed<Gtk::Image>("text-x-generic-symbolic", Gtk::ICON_SIZE_DIALOG);
  } else if (failed_) {
    content = Gtk::make_managed<Gtk::Image>("image-missing-symbolic", Gtk::ICON_SIZE_DIALOG);
  } else {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    content = spinner;
  }
  // A button holds one child, so the old one must leave before the new one is added.
  if (tap_.get_child()) tap_.remove();
  tap_.add(*content);
  content->show();
}

void DocumentPageThumb::onTap() {
  if (bytes_) return showDocumentZoom(*this, container_, *bytes_);
  // loading_ keeps repeated taps from starting a second load beside a running one.
  if (failed_ && !loading_) fw::spawn(load(this), kLogPrefix);  // the broken icon stays until the bytes come
}

}  // namespace app
