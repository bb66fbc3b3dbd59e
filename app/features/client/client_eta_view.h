#pragma once

#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <ui/time_picker.h>

#include <functional>
#include <optional>
#include <string>

#include "data/client/client_order.h"

namespace fw::ui {
class ModalLayer;
}

// The small pieces the portal's home, order and track screens share.
namespace app {

// The basis of an estimate: a teal GPS mark with "clientEtaLive" for a live one, a
// blue-grey clock with "clientEtaPlan" for one from the schedule, nothing otherwise.
// Widget names: client-eta-basis (its -text).
Gtk::Widget* makeEtaBasisChip(const ClientEta& eta, const std::string& language);

// A compact chip showing `text`. Widget name: `name`.
Gtk::Widget* makeClientStatusChip(const std::string& text, const std::string& name);

// "clientLoadFailed" above the outlined button "clientRetry" that runs `retry`, centred.
// Widget names: `key` (the box), `key`-text, `key`-retry.
Gtk::Widget* makeClientErrorRetry(const std::string& key, const std::string& language, std::function<void()> retry);

// A left-aligned, wrapping label named `name`, with `css` when given.
Gtk::Label* makeClientLine(const std::string& text, const std::string& name, const std::string& css = {});

// A time of day asked in the kit's time picker over the window of `context`; none when it
// closed without one or `context` is in no window.
fw::Task<std::optional<fw::ui::TimeOfDay>> askClientTime(Gtk::Widget& context, std::string key, std::string title,
                                                         fw::ui::TimeOfDay initial, std::string language);

// Completes when `layer` (a request sheet) closes: true only when it closed with true,
// after a sent request.
fw::Task<bool> sentFromSheet(fw::ui::ModalLayer& layer);

}  // namespace app
