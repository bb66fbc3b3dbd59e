#include "map/map_view.h"

#include <async/animation_pace.h>

#include <gdk/gdkkeysyms.h>
#include <gdkmm/frameclock.h>
#include <gtkmm/tooltip.h>
#include <log/debug_log.h>
#include <ui/overlay_tooltips.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace fw::map {

namespace {

// A press that moves less than this is a tap, not a drag.
constexpr double dragThreshold = 4;
constexpr double keyPanStep = 64;
constexpr double wheelZoomStep = 0.5;

double seconds(guint32 eventTime) { return eventTime / 1000.0; }

}  // namespace

MapView::MapView() {
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK | Gdk::SCROLL_MASK |
             Gdk::SMOOTH_SCROLL_MASK | Gdk::KEY_PRESS_MASK);
  set_can_focus(true);
  set_has_tooltip(true);
  signal_query_tooltip().connect(sigc::mem_fun(*this, &MapView::onQueryTooltip), false);
  // The map has no natural size of its own; callers give it one or let it expand.
  set_hexpand(true);
  set_vexpand(true);
}

MapView::~MapView() {
  stopFling();
  animationStep_.disconnect();
}

void MapView::setTiles(std::shared_ptr<TileFetcher> fetcher) {
  if (tiles_ ? tiles_->fetcher() == fetcher : !fetcher) return;
  tileChanges_ = {};
  tiles_.reset();
  if (fetcher) {
    attribution_.set(fetcher->source().attributionText, fetcher->source().attributionUrl);
    tiles_ = std::make_shared<TileLayer>(std::move(fetcher));
    tileChanges_ = tiles_->onChanged([this] {
      kept_.valid = false;
      queue_draw();
    });
  }
  kept_.valid = false;
  queue_draw();
}

void MapView::addLayer(std::shared_ptr<MapLayer> layer) {
  if (!layer) return;
  layers_.push_back(std::move(layer));
  watch(layers_.back());
  kept_.valid = false;
  queue_draw();
}

void MapView::removeLayer(const std::shared_ptr<MapLayer>& layer) {
  auto it = std::find(layers_.begin(), layers_.end(), layer);
  if (it == layers_.end()) return;
  const auto index = static_cast<std::size_t>(it - layers_.begin());
  layers_.erase(it);
  layerChanges_.erase(layerChanges_.begin() + static_cast<std::ptrdiff_t>(index));
  kept_.valid = false;
  queue_draw();
}

void MapView::setLayers(std::vector<std::shared_ptr<MapLayer>> layers) {
  std::erase(layers, nullptr);
  if (layers == layers_) return;
  layerChanges_.clear();
  layers_ = std::move(layers);
  for (const auto& layer : layers_) watch(layer);
  kept_.valid = false;
  queue_draw();
}

void MapView::clearLayers() {
  layerChanges_.clear();
  layers_.clear();
  kept_.valid = false;
  queue_draw();
}

// A layer kept on the still image makes that image stale, and the whole view is drawn
// again; any other layer that says which boxes it touched has those alone drawn again.
void MapView::watch(const std::shared_ptr<MapLayer>& layer) {
  layerChanges_.push_back(layer->onChange([this, changed = layer.get()](const LayerChange& change) {
    const bool kept = std::find(kept_.layers.begin(), kept_.layers.end(), changed) != kept_.layers.end();
    if (kept) kept_.valid = false;
    if (kept || !change.boxes) {
      queue_draw();
      return;
    }
    std::vector<std::pair<PixelPoint, PixelSize>> areas;
    areas.reserve(change.boxes->size());
    for (const ChangedBox& box : *change.boxes) {
      const PixelPoint at = camera_.toScreen(box.position);
      areas.emplace_back(PixelPoint{at.x + box.offset.x, at.y + box.offset.y}, box.size);
    }
    queueDrawAreas(areas);
  }));
}

void MapView::keepLayersBelow(const std::shared_ptr<MapLayer>& layer) {
  kept_.below = layer;
  kept_.valid = false;
  if (!layer) {
    kept_.image.clear();
    kept_.layers.clear();
  }
  queue_draw();
}

double MapView::clampZoom(double zoom) const { return std::clamp(zoom, minZoom_, maxZoom_); }

void MapView::setCamera(MapCamera camera) {
  camera = camera.withZoom(clampZoom(camera.zoom()));
  const bool moved = camera.center() != camera_.center() || camera.zoom() != camera_.zoom();
  const bool resized = camera.viewport() != camera_.viewport();
  camera_ = camera;
  if (!moved && !resized) return;
  queue_draw();
  if (moved) signalCameraChanged_.emit(camera_);
}

void MapView::moveTo(LatLng center, double zoom) {
  pendingFit_.reset();
  setCamera(MapCamera(center, zoom, camera_.viewport()));
}

void MapView::moveTo(LatLng center) { moveTo(center, camera_.zoom()); }

void MapView::setZoom(double zoom) { moveTo(camera_.center(), zoom); }

void MapView::zoomBy(double delta) { setZoom(camera_.zoom() + delta); }

void MapView::fitBounds(const LatLngBounds& bounds, const FitOptions& options) {
  if (camera_.viewport().empty()) {
    pendingFit_.emplace(bounds, options);
    return;
  }
  pendingFit_.reset();
  FitOptions limited = options;
  limited.minZoom = std::max(options.minZoom, minZoom_);
  limited.maxZoom = std::min(options.maxZoom, maxZoom_);
  setCamera(MapCamera::fitting(bounds, camera_.viewport(), limited));
}

void MapView::setZoomLimits(double minZoom, double maxZoom) {
  minZoom_ = std::min(minZoom, maxZoom);
  maxZoom_ = std::max(minZoom, maxZoom);
  setCamera(camera_);
}

void MapView::setGestures(MapGestures gestures) {
  gestures_ = gestures;
  set_can_focus(gestures_.keyboard);
  if (!gestures_.fling) stopFling();
}

void MapView::setBackground(Rgba color) {
  background_ = color;
  kept_.valid = false;
  queue_draw();
}

void MapView::setCornerRadius(double radius) {
  cornerRadius_ = std::max(0.0, radius);
  queue_draw();
}

void MapView::setAttribution(std::string text, std::string url) {
  if (text == attribution_.text() && url == attribution_.url()) return;
  attribution_.set(std::move(text), std::move(url));
  queue_draw();
}

void MapView::setAttributionVisible(bool visible) {
  if (visible == attribution_.wanted()) return;
  attribution_.setVisible(visible);
  queue_draw();
}

void MapView::setLinkOpener(std::function<void(const std::string&)> opener) { linkOpener_ = std::move(opener); }

std::optional<MapHit> MapView::hitTest(PixelPoint screen) const {
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
    if (!(*it)->visible()) continue;
    if (auto hit = (*it)->hitTest(camera_, screen)) return hit;
  }
  return std::nullopt;
}

std::optional<std::string> MapView::labelAt(PixelPoint screen) const {
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
    if (!(*it)->visible()) continue;
    if (auto label = (*it)->labelAt(camera_, screen)) return label;
  }
  return std::nullopt;
}

void MapView::tapAt(PixelPoint screen) {
  if (attribution_.contains(screen)) {
    if (linkOpener_ && !attribution_.url().empty()) linkOpener_(attribution_.url());
    return;
  }
  if (auto hit = hitTest(screen)) {
    // Copies: the tap may replace the layer's markers, and with them this hit's origin.
    const std::string id = hit->id;
    auto onTap = hit->onTap;
    if (onTap) onTap();
    signalMarkerTap_.emit(id);
    return;
  }
  signalTap_.emit(camera_.toLatLng(screen));
}

void MapView::render(const Cairo::RefPtr<Cairo::Context>& cr, PixelSize size) {
  const MapCamera camera = camera_.withViewport(size);
  cr->save();
  if (cornerRadius_ > 0) {
    const double r = std::min({cornerRadius_, size.width / 2, size.height / 2});
    cr->begin_new_sub_path();
    cr->arc(size.width - r, r, r, -std::numbers::pi / 2, 0);
    cr->arc(size.width - r, size.height - r, r, 0, std::numbers::pi / 2);
    cr->arc(r, size.height - r, r, std::numbers::pi / 2, std::numbers::pi);
    cr->arc(r, r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
    cr->close_path();
  } else {
    cr->rectangle(0, 0, size.width, size.height);
  }
  cr->clip();
  std::size_t from = 0;
  if (const auto kept = keptLayerCount(cr)) {
    paintKept(cr, camera, *kept);
    from = *kept;
  } else {
    drawUnder(cr, camera);
  }
  for (std::size_t i = from; i < layers_.size(); ++i)
    if (layers_[i]->visible()) layers_[i]->draw(cr, camera);
  attribution_.draw(cr, size);
  cr->restore();
}

void MapView::drawUnder(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera) {
  cr->set_source_rgba(background_.red, background_.green, background_.blue, background_.alpha);
  cr->paint();
  if (tiles_ && tiles_->visible()) tiles_->draw(cr, camera);
}

// How many layers lie on the kept image for a frame on `cr`, none when the frame draws
// everything: no layer to keep below, or a target that the image would not land on pixel
// for pixel.
std::optional<std::size_t> MapView::keptLayerCount(const Cairo::RefPtr<Cairo::Context>& cr) const {
  const auto below = kept_.below.lock();
  if (!below) return std::nullopt;
  const auto it = std::find(layers_.begin(), layers_.end(), below);
  if (it == layers_.end()) return std::nullopt;
  cairo_matrix_t m;
  cairo_get_matrix(cr->cobj(), &m);
  if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != std::round(m.x0) || m.y0 != std::round(m.y0))
    return std::nullopt;
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr->cobj()), &sx, &sy);
  if (sx != sy) return std::nullopt;
  const auto animatingLayer =
      std::find_if(layers_.begin(), it, [](const auto& layer) { return layer->visible() && layer->animating(); });
  return static_cast<std::size_t>(animatingLayer - layers_.begin());
}

// The background, the tiles and the first `count` layers, from the kept image; drawn
// there again first when anything they show changed since.
void MapView::paintKept(const Cairo::RefPtr<Cairo::Context>& cr, const MapCamera& camera, std::size_t count) {
  cairo_surface_t* target = cairo_get_target(cr->cobj());
  double scale = 1, unused = 1;
  cairo_surface_get_device_scale(target, &scale, &unused);
  const PixelSize size = camera.viewport();
  const int width = static_cast<int>(std::ceil(size.width * scale));
  const int height = static_cast<int>(std::ceil(size.height * scale));
  const auto below = layers_.begin() + static_cast<std::ptrdiff_t>(count);
  Kept& k = kept_;
  const bool same = k.valid && k.image && k.image->get_width() == width && k.image->get_height() == height &&
                    k.scale == scale && k.size == size && k.center == camera.center() && k.zoom == camera.zoom() &&
                    std::equal(k.layers.begin(), k.layers.end(), layers_.begin(), below,
                               [](const MapLayer* kept, const auto& layer) { return kept == layer.get(); });
  if (!same) {
    if (!k.image || k.image->get_width() != width || k.image->get_height() != height) {
      k.image = Cairo::RefPtr<Cairo::ImageSurface>(new Cairo::ImageSurface(
          cairo_surface_create_similar_image(target, CAIRO_FORMAT_ARGB32, width, height), true));
    }
    cairo_surface_set_device_scale(k.image->cobj(), scale, scale);
    auto under = Cairo::Context::create(k.image);
    under->set_operator(Cairo::OPERATOR_CLEAR);
    under->paint();
    under->set_operator(Cairo::OPERATOR_OVER);
    drawUnder(under, camera);
    for (std::size_t i = 0; i < count; ++i)
      if (layers_[i]->visible()) layers_[i]->draw(under, camera);
    k.image->flush();
    k.layers.clear();
    for (auto it = layers_.begin(); it != below; ++it) k.layers.push_back(it->get());
    k.scale = scale;
    k.size = size;
    k.center = camera.center();
    k.zoom = camera.zoom();
    k.valid = true;
    ++k.draws;
  }
  cr->save();
  // An opaque background leaves every pixel of the image opaque: copying it gives the
  // same pixels as blending it, for less.
  if (background_.alpha >= 1) cr->set_operator(Cairo::OPERATOR_SOURCE);
  cr->set_source(k.image, 0, 0);
  cr->paint();
  cr->restore();
}

// The frame is drawn into an image of our own and put on the window in one paint: the
// layers blend their kept images straight into an image's pixels, which a window's own
// surface (an X11 one, say) does not offer, and would go through cairo image by image.
// The image keeps the last frame, so only the part that GTK asks for (the moving boxes
// of an animation, say) is drawn again; a new image is drawn whole.
bool MapView::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const int width = get_allocated_width();
  const int height = get_allocated_height();
  if (width > 0 && height > 0) {
    const auto kept = frame_;
    auto image = frameImage(width, height, get_scale_factor());
    auto frame = Cairo::Context::create(image);
    if (image == kept) clipToAskedParts(cr, frame, width, height);
    frame->set_operator(Cairo::OPERATOR_CLEAR);
    frame->paint();
    frame->set_operator(Cairo::OPERATOR_OVER);
    render(frame, {static_cast<double>(width), static_cast<double>(height)});
    image->flush();
    cr->save();
    cr->set_source(image, 0, 0);
    cr->paint();
    cr->restore();
  }
  updateAnimation();
  return true;
}

// The kept frame is drawn again only where GTK asks: each of the rectangles it asks for
// (the boxes of the pulsing markers, spread over the map), not the one box around them
// all, which on a map of many live trucks is nearly the whole map.
void MapView::clipToAskedParts(const Cairo::RefPtr<Cairo::Context>& window, const Cairo::RefPtr<Cairo::Context>& frame,
                               int width, int height) {
  cairo_rectangle_list_t* asked = cairo_copy_clip_rectangle_list(window->cobj());
  const bool listed = asked->status == CAIRO_STATUS_SUCCESS;
  if (listed) {
    bool whole = false;
    for (int i = 0; i < asked->num_rectangles; ++i) {
      const cairo_rectangle_t& r = asked->rectangles[i];
      whole = whole || (r.x <= 0 && r.y <= 0 && r.x + r.width >= width && r.y + r.height >= height);
      frame->rectangle(std::floor(r.x), std::floor(r.y), std::ceil(r.x + r.width) - std::floor(r.x),
                       std::ceil(r.y + r.height) - std::floor(r.y));
    }
    if (whole) {
      frame->begin_new_path();
    } else {
      frame->clip();
    }
  }
  cairo_rectangle_list_destroy(asked);
  if (listed) return;
  // A clip that is no set of rectangles: the box around it.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  window->get_clip_extents(x1, y1, x2, y2);
  if (x1 > 0 || y1 > 0 || x2 < width || y2 < height) {
    frame->rectangle(std::floor(x1), std::floor(y1), std::ceil(x2) - std::floor(x1), std::ceil(y2) - std::floor(y1));
    frame->clip();
  }
}

Cairo::RefPtr<Cairo::ImageSurface> MapView::frameImage(int width, int height, int scale) {
  if (!frame_ || frame_->get_width() != width * scale || frame_->get_height() != height * scale) {
    frame_ = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width * scale, height * scale);
    cairo_surface_set_device_scale(frame_->cobj(), scale, scale);
  }
  return frame_;
}

bool MapView::anyLayerAnimating() const {
  return std::any_of(layers_.begin(), layers_.end(),
                     [](const auto& layer) { return layer->visible() && layer->animating(); });
}

// Six steps a second, not a frame at each tick of the display: a pulse of 1.2 s each way
// still reads as a pulse (seven looks on the way), and each step costs a paint of the
// window, however small its boxes. Measured on an idle live map of eighteen pulsing
// trucks (optimised build): eight steps a second took 0.77 % of a core, six 0.66 %, none
// 0.23 %.
// The steps are the window's pulse pace, so that other animations on screen paint in the
// same frames.
void MapView::updateAnimation() {
  if (get_mapped() && anyLayerAnimating()) {
    if (!animationStep_.connected())
      animationStep_ = AnimationPace::of(*this).join([this] {
        if (!onAnimationStep()) animationStep_.disconnect();
      });
  } else {
    animationStep_.disconnect();
  }
}

// The moving boxes of every layer are asked for at once, as one region: each ask of its
// own walks up the widget tree and through the window's invalid region again.
bool MapView::onAnimationStep() {
  if (!get_mapped() || !anyLayerAnimating()) return false;
  std::vector<std::pair<PixelPoint, PixelSize>> areas;
  for (const auto& layer : layers_) {
    if (!layer->visible()) continue;
    for (const auto& area : layer->animatedAreas(camera_)) areas.push_back(area);
  }
  queueDrawAreas(areas);
  return true;
}

// Made from all the boxes in one go: a union per box costs a walk of the region so far,
// which over a thousand live trucks is most of an animation step.
void MapView::queueDrawAreas(const std::vector<std::pair<PixelPoint, PixelSize>>& areas) {
  std::vector<Cairo::RectangleInt> boxes;
  boxes.reserve(areas.size());
  for (const auto& [origin, size] : areas)
    boxes.push_back(Cairo::RectangleInt{static_cast<int>(std::floor(origin.x)), static_cast<int>(std::floor(origin.y)),
                                        static_cast<int>(std::ceil(size.width)) + 1,
                                        static_cast<int>(std::ceil(size.height)) + 1});
  auto region = Cairo::Region::create(boxes);
  region->intersect(Cairo::RectangleInt{0, 0, get_allocated_width(), get_allocated_height()});
  if (!region->empty()) queue_draw_region(region);
}

void MapView::on_map() {
  Gtk::DrawingArea::on_map();
  updateAnimation();
}

void MapView::on_unmap() {
  animationStep_.disconnect();
  Gtk::DrawingArea::on_unmap();
}

void MapView::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::DrawingArea::on_size_allocate(allocation);
  setCamera(camera_.withViewport(
      {static_cast<double>(allocation.get_width()), static_cast<double>(allocation.get_height())}));
  if (camera_.viewport().empty()) return;
  if (pendingFit_) {
    auto [bounds, options] = *pendingFit_;
    fitBounds(bounds, options);
  }
  if (!ready_) {
    ready_ = true;
    signalReady_.emit();
  }
}

bool MapView::on_button_press_event(GdkEventButton* event) {
  if (event->button != GDK_BUTTON_PRIMARY) return false;
  stopFling();
  if (gestures_.keyboard) grab_focus();
  const PixelPoint at{event->x, event->y};
  if (event->type == GDK_2BUTTON_PRESS) {
    if (gestures_.doubleClickZoom) setCamera(camera_.zoomedAround(at, clampZoom(std::round(camera_.zoom()) + 1)));
    return true;
  }
  if (event->type != GDK_BUTTON_PRESS) return true;
  press_ = Press{at, at, false};
  fling_.resetTracking();
  fling_.track(at, seconds(event->time));
  return true;
}

bool MapView::on_motion_notify_event(GdkEventMotion* event) {
  if (!press_) return false;
  const PixelPoint at{event->x, event->y};
  if (!press_->dragging && std::hypot(at.x - press_->at.x, at.y - press_->at.y) < dragThreshold) return true;
  press_->dragging = true;
  if (!gestures_.drag) return true;
  setCamera(camera_.pannedBy(at.x - press_->last.x, at.y - press_->last.y));
  press_->last = at;
  fling_.track(at, seconds(event->time));
  return true;
}

bool MapView::on_button_release_event(GdkEventButton* event) {
  if (event->button != GDK_BUTTON_PRIMARY || !press_) return false;
  const Press press = *press_;
  press_.reset();
  if (!press.dragging) {
    // The tap runs the application's callbacks; nothing they throw may cross into GTK.
    try {
      tapAt(press.at);
    } catch (const std::exception& e) {
      debugLog("map: ", std::string("a tap failed: ") + e.what());
    }
    return true;
  }
  if (gestures_.drag && gestures_.fling) {
    fling_.track({event->x, event->y}, seconds(event->time));
    startFling();
  }
  return true;
}

bool MapView::on_scroll_event(GdkEventScroll* event) {
  if (!gestures_.wheelZoom) return false;
  double steps = 0;
  switch (event->direction) {
    case GDK_SCROLL_UP:
      steps = 1;
      break;
    case GDK_SCROLL_DOWN:
      steps = -1;
      break;
    case GDK_SCROLL_SMOOTH:
      steps = -event->delta_y;
      break;
    default:
      return false;
  }
  if (steps == 0) return true;
  stopFling();
  setCamera(camera_.zoomedAround({event->x, event->y}, clampZoom(camera_.zoom() + steps * wheelZoomStep)));
  return true;
}

bool MapView::on_key_press_event(GdkEventKey* event) {
  if (!gestures_.keyboard) return false;
  switch (event->keyval) {
    case GDK_KEY_Left:
      setCamera(camera_.pannedBy(keyPanStep, 0));
      return true;
    case GDK_KEY_Right:
      setCamera(camera_.pannedBy(-keyPanStep, 0));
      return true;
    case GDK_KEY_Up:
      setCamera(camera_.pannedBy(0, keyPanStep));
      return true;
    case GDK_KEY_Down:
      setCamera(camera_.pannedBy(0, -keyPanStep));
      return true;
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
      zoomBy(1);
      return true;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
      zoomBy(-1);
      return true;
    default:
      return Gtk::DrawingArea::on_key_press_event(event);
  }
}

bool MapView::onQueryTooltip(int x, int y, bool keyboardTooltip, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
  // A button floating over the map tells of itself, not of the pin beneath it.
  if (keyboardTooltip || ui::coveredByLayerTooltip(*this, x, y)) return false;
  const PixelPoint at{static_cast<double>(x), static_cast<double>(y)};
  if (attribution_.contains(at) && !attribution_.url().empty()) {
    tooltip->set_text(attribution_.url());
    return true;
  }
  if (auto label = labelAt(at)) {
    tooltip->set_text(*label);
    return true;
  }
  return false;
}

void MapView::startFling() {
  if (!fling_.start()) return;
  flingLastFrame_ = 0;
  if (!flingTick_) flingTick_ = add_tick_callback(sigc::mem_fun(*this, &MapView::onFlingTick));
}

void MapView::stopFling() {
  fling_.stop();
  if (flingTick_) {
    remove_tick_callback(flingTick_);
    flingTick_ = 0;
  }
}

bool MapView::onFlingTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  const gint64 now = clock->get_frame_time();
  const double dt = flingLastFrame_ ? (now - flingLastFrame_) / 1e6 : 0;
  flingLastFrame_ = now;
  std::optional<PixelPoint> offset = fling_.step(dt);
  if (!offset) {
    flingTick_ = 0;
    return false;  // GTK removes the callback
  }
  setCamera(camera_.pannedBy(offset->x, offset->y));
  return true;
}

}  // namespace fw::map
