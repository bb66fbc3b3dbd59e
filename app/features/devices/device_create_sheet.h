#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <ui/text_field.h>

#include <cstdint>
#include <optional>
#include <string>

#include "components/busy_button.h"
#include "data/devices/device_draft.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// The whole number in a typed tracking-server id (trimmed): none when the field is empty
// or holds anything but an optional sign and ASCII digits that fit 64 bits.
std::optional<std::int64_t> typedTraccarId(const std::string& text);

// A new tracker: identifier (4 to 40 characters, monospace), name, tracking-server id
// and SIM number, then "Save". A field that keeps the draft from being sent says so in a
// short message and nothing is sent; saving invalidates the whole list family, closes the
// sheet and says "devicesSaved"; a refusal keeps the sheet open with what was typed.
// Widget names: device-create, device-identifier, device-name, device-traccar, device-sim
// (each with the text field's -entry, -label, -counter), device-identifier-hint,
// device-save.
class DeviceCreateSheet : public Gtk::Box {
 public:
  // The container must outlive the sheet.
  DeviceCreateSheet(fw::ProviderContainer& container, std::string orgId);

  // The draft of the fields as they stand.
  DeviceDraft draft() const;
  bool saving() const { return save_.busy(); }

  static fw::Task<void> save(DeviceCreateSheet* self);

 private:
  fw::ProviderContainer& container_;
  std::string orgId_;
  fw::ui::TextField identifier_;
  fw::ui::TextField name_;
  fw::ui::TextField traccar_;
  fw::ui::TextField sim_;
  Gtk::Box pair_{Gtk::ORIENTATION_HORIZONTAL, 12};
  BusyButton save_{"device-save"};
  fw::Lifetime lifetime_;
};

// Opens the create sheet over `context` at once; logs when it cannot.
void showDeviceCreateSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId);

}  // namespace app
