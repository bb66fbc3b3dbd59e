/*
 * Collects a new tracker's fields, checks them and sends them to the inventory service. The save
 * button spawns save, which takes a draft of the fields, stops with a message if one is wrong, and
 * otherwise awaits the service. While that wait lasts the sheet may be destroyed, so save keeps a
 * lifetime token and tests it before it touches the sheet again. The button's busy flag keeps a
 * second click from sending the same tracker twice.
 */
#include "features/devices/device_create_sheet.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <log/debug_log.h>
#include <text/trimmed_text.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <charconv>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/ops_sheet.h"
#include "components/show_ops_sheet.h"
#include "data/devices/device_failure.h"
#include "data/devices/device_inventory_providers.h"
#include "features/devices/device_texts.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "devices: ";

// Drops the dialog's std::any result so that spawn gets a task without a value. The task is taken
// by value because it must live in this coroutine's frame while it is awaited.
fw::Task<void> waitClosed(fw::Task<std::any> closing) { co_await std::move(closing); }

// An empty field gives an optional holding "", not an empty optional.
std::optional<std::string> typed(const fw::ui::TextField& field) { return std::string(field.text().raw()); }

}  // namespace

std::optional<std::int64_t> typedTraccarId(const std::string& text) {
  const std::string trimmed = fw::trimmedText(text);
  if (trimmed.empty()) return std::nullopt;
  const char* begin = trimmed.data();
  const char* end = begin + trimmed.size();
  if (*begin == '+') ++begin;  // from_chars takes "-" but not "+"
  std::int64_t value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // All of the text must be consumed: "+42" gives 42, while "12a" stops at the "a" and gives none.
  // Twenty nines exceed 64 bits, so from_chars reports an error and the result is none too.
  if (error != std::errc() || stop != end || begin == end) return std::nullopt;
  return value;
}

DeviceCreateSheet::DeviceCreateSheet(fw::ProviderContainer& container, std::string orgId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      container_(container),
      orgId_(std::move(orgId)),
      identifier_("device-identifier", tr("devicesIdentifier", container.read(localeProvider))),
      name_("device-name", tr("devicesName", container.read(localeProvider))),
      traccar_("device-traccar", tr("devicesTraccarId", container.read(localeProvider))),
      sim_("device-sim", tr("devicesSim", container.read(localeProvider))) {
  const std::string language = container.read(localeProvider);
  set_name("device-create");
  identifier_.setMaxLength(40);
  identifier_.showCounter(true);
  applyFixedStyle(identifier_.entry(), "* { font-family: monospace; font-weight: bold; }");
  pack_start(identifier_, Gtk::PACK_SHRINK);
  auto& hint = *Gtk::make_managed<Gtk::Label>(tr("devicesIdentifierHint", language));
  hint.set_name("device-identifier-hint");
  hint.set_xalign(0.0f);
  hint.set_line_wrap(true);
  applyFixedStyle(hint, "* { color: #94A3B8; font-size: 12px; }");
  pack_start(hint, Gtk::PACK_SHRINK);
  name_.setMaxLength(120);
  pack_start(name_, Gtk::PACK_SHRINK);
  traccar_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  sim_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
  sim_.setMaxLength(30);
  pair_.pack_start(traccar_, Gtk::PACK_EXPAND_WIDGET);
  pair_.pack_start(sim_, Gtk::PACK_EXPAND_WIDGET);
  pair_.set_homogeneous(true);
  pack_start(pair_, Gtk::PACK_SHRINK);
  save_.setLabel(tr("devicesSave", language));
  save_.signal_clicked().connect([this] {
    if (!save_.busy()) fw::spawn(save(this), kLogPrefix);
  });
  pack_start(save_, Gtk::PACK_SHRINK);
  show_all_children();
}

// A tracking-server id that is not a number becomes none here, the same as an empty field, so save
// has to look at the raw text to tell the two apart.
DeviceDraft DeviceCreateSheet::draft() const {
  DeviceDraft draft;
  draft.orgId = orgId_;
  draft.identifier = identifier_.text().raw();
  draft.name = typed(name_);
  draft.simPhoneNumber = typed(sim_);
  draft.traccarDeviceId = typedTraccarId(traccar_.text().raw());
  return draft;
}

// Static with an explicit pointer, since the sheet can go while the coroutine is suspended. What
// is needed after the wait is copied to locals first; the container may be held by pointer because
// it outlives the sheet.
fw::Task<void> DeviceCreateSheet::save(DeviceCreateSheet* self) {
  fw::ProviderContainer* container = &self->container_;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = container->read(localeProvider);
  const DeviceDraft draft = self->draft();
  std::optional<std::string> wrong;
  // With "abc" typed, the draft holds no id although the field is not blank, and that is refused
  // here; a blank field goes on to the draft's own check.
  if (!fw::trimmedText(self->traccar_.text().raw()).empty() && !draft.traccarDeviceId)
    wrong = "traccarDeviceId";  // letters are no number, before the draft is judged
  else
    wrong = draft.validationError();
  if (wrong) {
    tellDevices(*self, tr(*wrong == "identifier" ? "devicesIdentifierReq" : "devicesTraccarIdReq", language));
    co_return;
  }
  self->save_.setBusy(true);
  std::exception_ptr failure;
  try {
    fw::Task<GpsDevice> creating = container->read(deviceInventoryServiceProvider)->create(draft);
    co_await std::move(creating);
  } catch (...) {
    // The failure is kept instead of handled in place, so that the lifetime check below comes
    // before any use of the sheet.
    failure = std::current_exception();
  }
  // Comes before the lifetime check: the tracker now exists, so the list must be read again even
  // if the sheet was closed meanwhile.
  if (!failure) container->invalidate(devicesProvider);
  if (!alive) co_return;
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the tracker was not saved", failure);
    // Frees the button for another try. After a success it stays busy, since the sheet is about to
    // close.
    self->save_.setBusy(false);
    const auto refused = failureAs<DeviceFailure>(failure);
    // A refusal's own message is preferred, then the general save text; any other failure is
    // worded by its kind.
    tellDevices(*self, refused ? refused->message().value_or(tr("devicesSaveFailed", language))
                               : failureText(language, failure, "devicesSaveFailed"));
    co_return;
  }
  // The host is looked up while the sheet still sits in its window; once the modal is closed that
  // path may be gone.
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self);
  if (fw::ui::ModalLayer* modal = enclosingModal(*self)) modal->close();
  if (host) host->snackBars().showMessage(tr("devicesSaved", language));
}

void showDeviceCreateSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId) {
  const std::string language = container.read(localeProvider);
  auto& form = *Gtk::make_managed<DeviceCreateSheet>(container, std::move(orgId));
  auto& frame = *Gtk::make_managed<OpsSheet>(container, tr("devicesAdd", language), std::vector<Gtk::Widget*>{&form});
  frame.show_all();
  // This catches what showOpsSheet throws while opening. A failure that comes later, while waiting
  // for the close, belongs to the spawned task.
  try {
    fw::spawn(waitClosed(showOpsSheet(context, frame)), kLogPrefix);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the create sheet did not open: ") + e.what());
  }
}

}  // namespace app
