#include "components/map_picker_sheet.h"

#include <async/callback_awaiter.h>
#include <async/spawn.h>
#include <gtkmm/window.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <stdexcept>

#include "components/fixed_style.h"
#include "components/map_attribution.h"
#include "components/map_colors.h"
#include "components/map_tile_sources.h"
#include "components/map_tiles_provider.h"
#include "components/position_source_provider.h"
#include "components/site_circles_layer_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/wire/decimal_text.h"

namespace app {

namespace {

constexpr char kTitleCss[] = "label { font-size: 16pt; font-weight: 800; }";
constexpr char kHintCss[] = "label { color: #6B7280; font-size: 12pt; }";
constexpr char kCoordinatesCss[] = "label { font-weight: bold; }";
constexpr char kConfirmCss[] =
    "button { background-image: none; background-color: #F79527; border: none; min-width: 120px; min-height: 48px; }"
    " button:disabled { opacity: 0.5; }";
constexpr char kWhiteCss[] = "label { color: #FFFFFF; }";
constexpr char kHandleCss[] =
    "box { background-color: rgba(107,114,128,0.45); border-radius: 2px; min-width: 40px; min-height: 4px; }";
constexpr double kPinBox = 46;
constexpr double kPinGlyph = 38;
constexpr double kSheetShare = 0.9;

std::string coordinatesText(fw::map::LatLng p) {
  return wire::fixedDecimals(p.latitude, 6) + ", " + wire::fixedDecimals(p.longitude, 6);
}


}  // namespace

MapPickerSheet::MapPickerSheet(fw::ProviderContainer& container, std::optional<fw::map::LatLng> start,
                               std::string title)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      title_(std::move(title)),
      pin_(start),
      locateIcon_(fw::ui::lucide::locateFixed),
      confirm_("", fw::ui::ActionButton::Kind::filled, fw::ui::lucide::check),
      ref_(container, [this] { build(); }) {
  set_margin_start(16);
  set_margin_end(16);
  set_margin_bottom(16);

  applyFixedStyle(handle_, kHandleCss);
  handle_.get_style_context()->add_class(fw::ui::style::sheetHandle);
  handle_.set_halign(Gtk::ALIGN_CENTER);
  handle_.set_margin_top(8);
  pack_start(handle_, Gtk::PACK_SHRINK);

  titleLabel_.set_name(kTitleKey);
  titleLabel_.set_text(title_);
  titleLabel_.set_xalign(0);
  titleLabel_.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(titleLabel_, kTitleCss);
  header_.pack_start(titleLabel_, Gtk::PACK_EXPAND_WIDGET);
  locate_.set_name(kLocateKey);
  locate_.get_style_context()->add_class(fw::ui::style::iconButton);
  locate_.set_relief(Gtk::RELIEF_NONE);
  locateContent_.pack_start(locateIcon_, Gtk::PACK_SHRINK);
  locateContent_.pack_start(locateSpinner_, Gtk::PACK_SHRINK);
  locate_.add(locateContent_);
  locate_.signal_clicked().connect([this] { useMyLocation(false); });
  header_.pack_end(locate_, Gtk::PACK_SHRINK);
  pack_start(header_, Gtk::PACK_SHRINK);

  hint_.set_name(kHintKey);
  hint_.set_xalign(0);
  hint_.set_line_wrap(true);
  applyFixedStyle(hint_, kHintCss);
  pack_start(hint_, Gtk::PACK_SHRINK);

  map_.set_name(kMapKey);
  map_.moveTo(pin_.value_or(kDefaultCenter), pin_ ? kZoomWithPoint : kZoomWithoutPoint);
  map_.setTiles(container.read(mapTilesProvider(MapTilesKey{false, kMapPickerTileClientId})));
  MapAttribution(false).applyTo(map_, container);
  if (auto circles = container.read(siteCirclesLayerProvider)) map_.addLayer(circles);
  pinLayer_ = std::make_shared<fw::map::MarkerLayer>();
  map_.addLayer(pinLayer_);
  map_.signalTap().connect([this](fw::map::LatLng point) { choose(point); });
  pack_start(map_, Gtk::PACK_EXPAND_WIDGET);

  coordinates_.set_name(kCoordinatesKey);
  coordinates_.set_no_show_all(true);  // shown only with a point
  // Numbers read left to right in Arabic too.
  coordinates_.set_direction(Gtk::TEXT_DIR_LTR);
  coordinates_.set_selectable(true);
  applyFixedStyle(coordinates_, kCoordinatesCss);
  footer_.pack_start(coordinates_, Gtk::PACK_SHRINK);
  confirm_.set_name(kConfirmKey);
  confirm_.set_size_request(120, 48);
  applyFixedStyle(confirm_, kConfirmCss);
  forEachLabel(confirm_, [](Gtk::Label& label) { applyFixedStyle(label, kWhiteCss); });
  confirm_.signal_clicked().connect([this] { confirm(); });
  footer_.pack_start(confirm_, Gtk::PACK_SHRINK);
  pack_start(footer_, Gtk::PACK_SHRINK);

  show_all_children();
  locateSpinner_.hide();
  ref_.rebuild();
}

MapPickerSheet::~MapPickerSheet() { finish(std::nullopt); }

void MapPickerSheet::attachTo(fw::ui::ModalLayer& layer) {
  layer_ = &layer;
  layer.signalClosed().connect(sigc::mem_fun(*this, &MapPickerSheet::onLayerClosed));
}

void MapPickerSheet::onLayerClosed(const std::any& value) {
  const auto* point = std::any_cast<fw::map::LatLng>(&value);
  finish(point ? std::optional(*point) : std::nullopt);
}

void MapPickerSheet::onFinished(std::function<void(std::optional<fw::map::LatLng>)> finished) {
  finished_ = std::move(finished);
}

void MapPickerSheet::finish(std::optional<fw::map::LatLng> result) {
  if (auto done = std::exchange(finished_, nullptr)) done(result);
}

bool MapPickerSheet::open() const { return !layer_ || !layer_->closed(); }

void MapPickerSheet::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::string locateTip = tr("mapPickMyLocation", language);
  locate_.set_tooltip_text(locateTip);
  locate_.get_accessible()->set_name(locateTip);
  hint_.set_text(tr("mapPickHint", language));
  confirm_.setLabel(tr("mapPickUse", language));
  refreshPin();
}

void MapPickerSheet::refreshPin() {
  const std::string language = container_.read(localeProvider);
  std::vector<fw::map::MapMarker> markers;
  if (pin_) {
    fw::map::MapMarker m;
    m.id = "pin";
    m.position = *pin_;
    m.size = {kPinBox, kPinBox};
    m.glyph = fw::ui::lucide::mapPin;
    m.glyphSize = kPinGlyph;
    m.glyphColor = MapColors::accentOrange;
    m.label = tr("mapPickPin", language);
    markers.push_back(std::move(m));
  }
  pinLayer_->setMarkers(std::move(markers));
  coordinates_.set_text(pin_ ? coordinatesText(*pin_) : "");
  coordinates_.set_visible(pin_.has_value());
  confirm_.set_sensitive(pin_.has_value());
}

void MapPickerSheet::choose(fw::map::LatLng point) {
  pin_ = point;
  refreshPin();
}

void MapPickerSheet::confirm() {
  if (!pin_ || !layer_) return;
  layer_->close(*pin_);
}

void MapPickerSheet::on_map() {
  Gtk::Box::on_map();
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel()))
    set_size_request(-1, static_cast<int>(window->get_allocated_height() * kSheetShare));
  if (pin_ || quietAttemptScheduled_) return;
  quietAttemptScheduled_ = true;
  // After the first frame, and only if the sheet is still open and still has no point.
  Glib::signal_idle().connect_once(
      [this, alive = lifetime_.token()] {
        if (alive && open() && !pin_) useMyLocation(true);
      },
      Glib::PRIORITY_LOW);
}

void MapPickerSheet::useMyLocation(bool quiet) {
  if (locating_) return;
  locating_ = true;
  locate_.set_sensitive(false);
  locateIcon_.hide();
  locateSpinner_.show();
  locateSpinner_.start();
  fw::spawn(locate(this, quiet, lifetime_.token()), "map picker: ");
}

fw::Task<void> MapPickerSheet::locate(MapPickerSheet* self, bool quiet, fw::LifetimeToken alive) {
  bool failed = false;
  try {
    const PositionSource source = self->container_.read(positionSourceProvider);
    const bool granted = co_await source.requestPermission();
    if (!alive) co_return;
    if (!granted) throw std::runtime_error("location permission refused");
    const fw::map::LatLng position = co_await source.currentPosition();
    if (!alive) co_return;
    if (self->open()) {
      self->choose(position);
      self->map_.moveTo(position, kZoomWithPoint);
    }
  } catch (const std::exception& e) {
    fw::debugLog("map picker: ", std::string("no position: ") + e.what());
    failed = true;
  }
  if (!alive || !self->open()) co_return;
  if (failed && !quiet)
    if (auto* host = fw::ui::WindowHost::of(*self))
      host->snackBars().showMessage(tr("mapPickLocationFailed", self->container_.read(localeProvider)));
  self->locating_ = false;
  self->locate_.set_sensitive(true);
  self->locateSpinner_.stop();
  self->locateSpinner_.hide();
  self->locateIcon_.show();
}

fw::Task<std::optional<fw::map::LatLng>> pickLocationOnMap(Gtk::Widget& context, fw::ProviderContainer& container,
                                                           std::optional<fw::map::LatLng> start, std::string title) {
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(context);
  if (!host) throw std::logic_error("the map picker needs a window with a WindowHost");
  auto* sheet = Gtk::make_managed<MapPickerSheet>(container, start, std::move(title));
  auto picking = fw::awaitCallback<std::optional<fw::map::LatLng>>(
      [host, sheet](fw::Resolver<std::optional<fw::map::LatLng>> resolver) {
        sheet->onFinished([resolver](std::optional<fw::map::LatLng> point) { resolver.resolve(point); });
        sheet->attachTo(host->openSheet(*sheet));
      });
  co_return co_await picking;
}

}  // namespace app
