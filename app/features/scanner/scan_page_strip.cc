/*
 * Builds a sideways-scrolling row with one column of widgets for each scanned page. Each call to
 * display drops the whole row and builds it again from the list it is given, so the strip keeps no
 * pages of its own, only small pictures keyed by the JPEG bytes they came from. The buttons change
 * nothing here: they pass the page's position to the owner's callbacks, and the outcome shows once
 * display is called with the new list.
 */
#include "features/scanner/scan_page_strip.h"

#include <gdkmm/general.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <text/filled_text.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include <algorithm>
#include <cmath>

#include "base/i18n/tr.h"
#include "components/decoded_image.h"
#include "components/fixed_style.h"
#include "components/rounded_path.h"

namespace app {

namespace {

constexpr int kStripHeight = 118;
constexpr int kThumbSize = 64;
constexpr double kThumbRadius = 8;

}  // namespace

ScanPageStrip::ScanPageStrip(Actions actions) : actions_(std::move(actions)) {
  set_name("scan-strip");
  // With vertical scrolling off, the strip asks for at least the height of its content, so the
  // height requested below is a minimum: taller buttons or text make it grow rather than cut them
  // off.
  set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  set_size_request(-1, kStripHeight);
  row_.set_margin_start(12);
  row_.set_margin_end(12);
  row_.set_margin_top(4);
  row_.set_margin_bottom(4);
  add(row_);
  show_all_children();
  set_no_show_all(true);  // shown only while it holds a page
}

std::string ScanPageStrip::pageLabel(std::size_t index, const std::string& language) {
  if (index == 0) return tr("scanPageFront", language);
  if (index == 1) return tr("scanPageBack", language);
  return fw::filled(tr("scanPageNumber", language), "{n}", std::to_string(index + 1));
}

// Searches the kept pairs by comparing whole JPEG strings, so two identical pages share one entry.
// An image that cannot be decoded is kept as a null picture, which spares another attempt on the
// next display; the draw handler copes with null.
Glib::RefPtr<Gdk::Pixbuf> ScanPageStrip::thumbnailOf(const std::string& jpeg) {
  for (const auto& [bytes, thumb] : thumbnails_)
    if (bytes == jpeg) return thumb;
  Glib::RefPtr<Gdk::Pixbuf> thumb;
  if (Glib::RefPtr<Gdk::Pixbuf> image = decodedImage(jpeg)) {
    // Cropped to cover the square: the shorter side fills it.
    const double scale =
        static_cast<double>(kThumbSize) / std::min(image->get_width(), image->get_height());
    // A 1200 × 1600 scan has scale 64 / 1200, giving 64 × 85, and the crop below starts 10 px from
    // the top. The max guards against rounding down to 63, which would put the 64 px crop outside
    // the scaled image.
    const int width = std::max(kThumbSize, static_cast<int>(std::lround(image->get_width() * scale)));
    const int height = std::max(kThumbSize, static_cast<int>(std::lround(image->get_height() * scale)));
    Glib::RefPtr<Gdk::Pixbuf> scaled = image->scale_simple(width, height, Gdk::INTERP_BILINEAR);
    thumb = Gdk::Pixbuf::create_subpixbuf(scaled, (width - kThumbSize) / 2, (height - kThumbSize) / 2, kThumbSize,
                                          kThumbSize);
  }
  thumbnails_.emplace_back(jpeg, thumb);
  return thumb;
}

// Entries are matched by bytes, not by position, so a page that only moved keeps its thumbnail.
// They are dropped before the loop, which then adds those of new pages.
void ScanPageStrip::display(const std::vector<DocumentScanPage>& pages, const std::string& language) {
  fw::ui::releaseChildren(row_);
  // Forget the thumbnails of pages that are gone.
  std::erase_if(thumbnails_, [&](const auto& entry) {
    return std::none_of(pages.begin(), pages.end(), [&](const DocumentScanPage& p) { return p.jpeg == entry.first; });
  });
  const bool rightToLeft = get_direction() == Gtk::TEXT_DIR_RTL;
  const std::size_t count = pages.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string suffix = std::to_string(i);
    auto& item = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    item.set_name("scan-page-" + suffix);
    auto& label = *Gtk::make_managed<Gtk::Label>(pageLabel(i, language));
    label.set_name("scan-page-label-" + suffix);
    applyFixedStyle(label, "* { color: #FFFFFF; font-size: 12px; }");
    item.pack_start(label, Gtk::PACK_SHRINK);

    auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
    // The row flips in a right-to-left layout, and so do the chevrons pointing along it.
    auto& left = *Gtk::make_managed<fw::ui::IconButton>(
        rightToLeft ? fw::ui::lucide::chevronRight : fw::ui::lucide::chevronLeft, tr("scanMoveLeft", language));
    left.set_name("scan-move-left-" + suffix);
    left.set_sensitive(i > 0);
    // The position is caught by value and holds for this list only, which is enough because a new
    // list brings new buttons. Step -1 means one place earlier in the list in either reading
    // direction.
    left.signal_clicked().connect([this, i] { actions_.move(i, -1); });
    auto& thumb = *Gtk::make_managed<Gtk::DrawingArea>();
    thumb.set_name("scan-thumb-" + suffix);
    thumb.set_size_request(kThumbSize, kThumbSize);
    thumb.set_valign(Gtk::ALIGN_CENTER);
    Glib::RefPtr<Gdk::Pixbuf> picture = thumbnailOf(pages[i].jpeg);
    // The handler holds its own reference to the picture, so drawing does not depend on the entry
    // in thumbnails_ staying there.
    thumb.signal_draw().connect([picture](const Cairo::RefPtr<Cairo::Context>& cr) {
      roundedRectanglePath(cr, 0, 0, kThumbSize, kThumbSize, kThumbRadius);
      cr->clip();
      // This slate backdrop is what remains visible when there is no picture.
      cr->set_source_rgb(0.2, 0.25, 0.33);
      cr->paint();
      if (picture) {
        Gdk::Cairo::set_source_pixbuf(cr, picture, 0, 0);
        cr->paint();
      }
      return true;
    });
    auto& right = *Gtk::make_managed<fw::ui::IconButton>(
        rightToLeft ? fw::ui::lucide::chevronLeft : fw::ui::lucide::chevronRight, tr("scanMoveRight", language));
    right.set_name("scan-move-right-" + suffix);
    // Written as a sum because count is unsigned. A single page has both move buttons disabled.
    right.set_sensitive(i + 1 < count);
    right.signal_clicked().connect([this, i] { actions_.move(i, 1); });
    line.pack_start(left, Gtk::PACK_SHRINK);
    line.pack_start(thumb, Gtk::PACK_SHRINK);
    line.pack_start(right, Gtk::PACK_SHRINK);
    item.pack_start(line, Gtk::PACK_SHRINK);

    auto& remove = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::trash2, tr("scanDelete", language));
    remove.set_name("scan-delete-" + suffix);
    remove.set_halign(Gtk::ALIGN_CENTER);
    remove.signal_clicked().connect([this, i] { actions_.remove(i); });
    item.pack_start(remove, Gtk::PACK_SHRINK);
    row_.pack_start(item, Gtk::PACK_SHRINK);
  }
  row_.show_all();
  set_visible(count > 0);
}

}  // namespace app
