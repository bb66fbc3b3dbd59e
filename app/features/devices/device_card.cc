/*
 * Draws one tracker as a tappable card and provides the text and label builders it is made of. The
 * constructor stores the router and the tracker and then starts the base card; fill packs the head
 * line, the summary and the mount line into the column. The identifier label and the status chip
 * are free functions, so other views can show a tracker in the same style.
 */
#include "features/devices/device_card.h"

#include <gtkmm/label.h>

#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/card_line.h"
#include "components/fixed_style.h"
#include "components/truck_link.h"
#include "features/devices/device_texts.h"

namespace app {

namespace {

constexpr char kGreyCss[] = "* { color: #94A3B8; font-size: 13px; }";

}  // namespace

std::string deviceSummaryLine(const GpsDevice& device) {
  // Each separator is written just before an item that has something in front of it, so none leads
  // the line. With no name, no manufacturer, model "X2" and protocol "p1", makeModel is "X2"
  // without a blank and the line is "X2 • p1".
  std::string makeModel = device.manufacturer.value_or("");
  if (device.model) makeModel += (makeModel.empty() ? "" : " ") + *device.model;
  std::string summary;
  for (const std::string& item : {device.name.value_or(""), makeModel, device.protocol.value_or("")}) {
    // An absent value has become "" above, so absent and empty texts are skipped alike; if all
    // three are empty the result is "" and fill leaves the line out.
    if (item.empty()) continue;
    if (!summary.empty()) summary += " • ";
    summary += item;
  }
  return summary;
}

Gtk::Widget& deviceStatusChip(const std::string& name, const std::string& language, const std::string& status) {
  const fw::ui::Color colour = deviceStatusColour(status);
  auto& chip = *Gtk::make_managed<Gtk::Label>(deviceStatusLabel(language, status));
  chip.set_name(name);
  chip.set_valign(Gtk::ALIGN_CENTER);
  // One colour serves text, border and fill, so a status needs a single colour of its own. The
  // radius is far larger than the chip's height, which rounds the ends fully whatever the text.
  applyFixedStyle(chip, "* { color: " + colour.css() + "; background-color: " + colour.withAlpha(28).css() +
                            "; border: 1px solid " + colour.css() +
                            "; border-radius: 999px; padding: 3px 8px; font-size: 11px; font-weight: 700; }");
  return chip;
}

Gtk::Widget& deviceIdentifierLabel(const std::string& name, const std::string& identifier, int size) {
  auto& label = *Gtk::make_managed<Gtk::Label>(identifier);
  label.set_name(name);
  label.set_xalign(0.0f);
  // A long identifier is cut at its end with an ellipsis, so it cannot push the status chip out of
  // the head line.
  label.set_ellipsize(Pango::ELLIPSIZE_END);
  label.set_selectable(false);
  applyFixedStyle(label, "* { color: #FFFFFF; font-family: monospace; font-weight: bold; font-size: " +
                             std::to_string(size) + "px; }");
  return label;
}

// The base class is initialised before the members, so `device.id` is read for the widget name
// before `device` is moved into device_.
DeviceCard::DeviceCard(fw::ProviderContainer& container, fw::Router& router, GpsDevice device,
                       std::function<void()> onTap)
    : TappableCard(container, "device-card-" + device.id, std::move(onTap)),
      router_(router),
      device_(std::move(device)) {
  // Comes last because fill reads device_ and router_; a call made from the base constructor could
  // not reach this class's fill.
  start();
}

void DeviceCard::fill(Gtk::Box& column, const std::string& language) {
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  head.pack_start(deviceIdentifierLabel("device-card-identifier", device_.identifier, 15), Gtk::PACK_EXPAND_WIDGET);
  head.pack_start(deviceStatusChip("device-card-status", language, device_.status), Gtk::PACK_SHRINK);
  column.pack_start(head, Gtk::PACK_SHRINK);
  const std::string summary = deviceSummaryLine(device_);
  if (!summary.empty())
    column.pack_start(cardLine("device-card-summary", summary, "* { color: #E2E8F0; font-size: 13px; }"),
                      Gtk::PACK_SHRINK);
  const std::string since = isolateLeftToRight(formatDeviceTime(ref_, device_.mountedSince));
  // There are three cases: no vehicle means the tracker is in stock; a vehicle with an id becomes
  // a link with the date on its own line; a vehicle without an id has nothing to link to, so label
  // and date share one grey line.
  if (!device_.currentVehicle) {
    column.pack_start(cardLine("device-card-stock", tr("devicesInStock", language), kGreyCss), Gtk::PACK_SHRINK);
  } else if (!device_.currentVehicle->id.empty()) {
    auto& link =
        *Gtk::make_managed<TruckLink>(container_, router_, device_.currentVehicle->id, device_.currentVehicle->label(),
                                      kDeviceMountTeal, tr("devicesMountedOn", language));
    link.set_halign(Gtk::ALIGN_START);
    column.pack_start(link, Gtk::PACK_SHRINK);
    column.pack_start(cardLine("device-card-mounted-since", since, kGreyCss), Gtk::PACK_SHRINK);
  } else {
    column.pack_start(
        cardLine("device-card-mount",
                 tr("devicesMountedOn", language) + " " + device_.currentVehicle->label() + " • " + since, kGreyCss),
        Gtk::PACK_SHRINK);
  }
}

}  // namespace app
