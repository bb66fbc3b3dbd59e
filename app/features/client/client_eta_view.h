#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

#include "data/client/client_order.h"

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

}  // namespace app
