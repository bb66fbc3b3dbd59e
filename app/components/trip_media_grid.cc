/*
 * Shows a trip's photos and videos as square tiles in a wrapping grid. The grid makes one tile per
 * item and hands each its own copy of the scope and of the open callback. A tile sets up its fixed
 * parts once, the click area and the caption, and leaves the changing face to `build()`, which
 * runs again when the watched photo bytes change. Bytes pass through `squareOf()`, whose empty
 * result marks data that could not be decoded.
 */
#include "components/trip_media_grid.h"

#include <gdkmm/pixbufloader.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <algorithm>
#include <utility>

#include "components/decoded_image.h"
#include "components/fixed_style.h"
#include "components/history_widgets.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "trip media: ";

// The photo cropped to fill a square of `size`; none when the bytes are no image.
Glib::RefPtr<Gdk::Pixbuf> squareOf(const std::string& bytes, int size) {
  try {
    Glib::RefPtr<Gdk::Pixbuf> image = decodedImage(bytes);
    if (!image) return {};
    const int width = image->get_width();
    const int height = image->get_height();
    // The shorter side sets the square and the surplus is cut evenly from both ends. A 400 by 300
    // photo gives a side of 300 starting at x 50, y 0, which is then scaled to `size`; a photo
    // smaller than that is enlarged.
    const int side = std::min(width, height);
    // The sub-pixbuf shares its pixels with `image`; scaling then makes an independent copy, so
    // the full-size photo need not be kept.
    auto cropped = Gdk::Pixbuf::create_subpixbuf(image, (width - side) / 2, (height - side) / 2, side, side);
    return cropped->scale_simple(size, size, Gdk::INTERP_BILINEAR);
  } catch (const Glib::Error&) {
    return {};
  }
}

}  // namespace

// `ref_` is declared last in the class, so it is destroyed before the `face_` that its callback
// fills.
TripMediaTile::TripMediaTile(fw::ProviderContainer& container, TripMediaScope scope, TripMediaItem item,
                             OpenTripMedia open)
    : scope_(std::move(scope)), item_(std::move(item)), open_(std::move(open)), ref_(container, [this] { build(); }) {
  set_name("media-tile");
  set_size_request(kSize, kSize);
  applyFixedStyle(*this, "* { border-radius: 10px; background-color: rgba(0, 0, 0, 0.55); }");
  face_.set_size_request(kSize, kSize);
  // A `Gtk::Box` has no window of its own to receive button events, so the face sits inside an
  // event box.
  clicks_.add(face_);
  clicks_.add_events(Gdk::BUTTON_RELEASE_MASK);
  // Returning false for other buttons lets the event travel on to the parent widgets; true ends it
  // here.
  clicks_.signal_button_release_event().connect([this](GdkEventButton* event) {
    if (event->button != 1) return false;
    // `this->` is needed because the constructor's parameter `open` hides the method of the same
    // name.
    this->open();
    return true;
  });
  add(clicks_);
  if (item_.caption) {
    auto& caption = *Gtk::make_managed<Gtk::Label>(*item_.caption);
    caption.set_name("media-tile-caption");
    caption.set_line_wrap(true);
    // The line limit takes effect only together with wrapping and ellipsizing, so these three
    // settings belong together.
    caption.set_lines(2);
    caption.set_ellipsize(Pango::ELLIPSIZE_END);
    // Limits the natural width, so that a long caption does not ask for a tile wider than the
    // photo.
    caption.set_max_width_chars(24);
    caption.set_xalign(0.0f);
    caption.set_valign(Gtk::ALIGN_END);
    caption.set_halign(Gtk::ALIGN_FILL);
    applyFixedStyle(caption,
                    "* { font-size: 11px; color: #FFFFFF; background-color: rgba(0, 0, 0, 0.6); "
                    "padding: 4px 6px; }");
    add_overlay(caption);
  }
  show_all_children();
  ref_.rebuild();
}

void TripMediaTile::open() {
  if (open_) open_(item_);
}

void TripMediaTile::build() {
  // The face is emptied first, since otherwise each rebuild would stack another widget under the
  // last one.
  clearHistoryBox(face_);
  if (item_.isVideo()) {
    auto& play = *Gtk::make_managed<Gtk::Label>("\u25B6");
    play.set_name("media-tile-video");
    play.set_vexpand(true);
    applyFixedStyle(play, "* { font-size: 56px; color: #FFFFFF; }");
    face_.pack_start(play, Gtk::PACK_EXPAND_WIDGET);
  } else {
    // Watching from inside `build()` is what brings the tile back here when the bytes arrive or
    // fail.
    const auto bytes = ref_.watch(tripMediaPhotoBytesProvider(TripMediaFileKey{item_.id, scope_}));
    Glib::RefPtr<Gdk::Pixbuf> square;
    if (bytes.hasValue()) square = squareOf(bytes.requireValue(), kSize);
    // Bytes that arrive but do not decode get the same mark as a failed fetch, though only the
    // failed fetch is logged. With neither an error nor a value, the next branch shows the
    // spinner.
    if (bytes.hasError() || (bytes.hasValue() && !square)) {
      if (bytes.hasError()) fw::debugLog(kLogPrefix, "a photo could not be fetched");
      auto& broken = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::triangleAlert);
      broken.set_name("media-tile-broken");
      broken.set_vexpand(true);
      face_.pack_start(broken, Gtk::PACK_EXPAND_WIDGET);
    } else if (!square) {
      auto& loading = *Gtk::make_managed<Gtk::Spinner>();
      loading.set_name("media-tile-loading");
      loading.set_halign(Gtk::ALIGN_CENTER);
      loading.set_valign(Gtk::ALIGN_CENTER);
      loading.set_vexpand(true);
      loading.start();
      face_.pack_start(loading, Gtk::PACK_EXPAND_WIDGET);
    } else {
      auto& photo = *Gtk::make_managed<Gtk::Image>(square);
      photo.set_name("media-tile-photo");
      face_.pack_start(photo, Gtk::PACK_EXPAND_WIDGET);
    }
  }
  // Widgets made in this run start hidden, and the constructor's `show_all_children()` ran before
  // the first build.
  face_.show_all();
}

TripMediaGrid::TripMediaGrid(fw::ProviderContainer& container, TripMediaScope scope, std::vector<TripMediaItem> items,
                             bool embedded, OpenTripMedia open)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  set_name("media-grid");
  auto& flow = *Gtk::make_managed<Gtk::FlowBox>();
  flow.set_selection_mode(Gtk::SELECTION_NONE);
  flow.set_homogeneous(true);
  flow.set_row_spacing(8);
  flow.set_column_spacing(8);
  // Keeps the rows together at the top instead of stretching them over spare height.
  flow.set_valign(Gtk::ALIGN_START);
  flow.set_margin_start(12);
  flow.set_margin_end(12);
  flow.set_margin_top(12);
  flow.set_margin_bottom(12);
  for (TripMediaItem& item : items)
    flow.add(*Gtk::make_managed<TripMediaTile>(container, scope, std::move(item), open));
  if (embedded) {
    pack_start(flow, Gtk::PACK_SHRINK);
  } else {
    auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
    // With no sideways scrolling the flow box is held to the available width and wraps its tiles.
    scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller.add(flow);
    pack_start(scroller, Gtk::PACK_EXPAND_WIDGET);
  }
  show_all_children();
}

}  // namespace app
