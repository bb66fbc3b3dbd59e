/*
 * Builds small GTK widgets for the client screens and wraps two modal questions as coroutines. The
 * builders keep no state: each makes a fresh managed widget, names it and returns a pointer, and
 * the container it is packed into then owns it. Both coroutines wait on modalClosed and inspect
 * its std::any answer, so a modal that closes without a value of the expected type counts as no
 * time chosen, or as nothing sent.
 */
#include "features/client/client_eta_view.h"

#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <any>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"

namespace app {

// For a basis other than "live" or "plan" the box comes back named but empty, never null, so a
// caller can pack the result without a check.
Gtk::Widget* makeEtaBasisChip(const ClientEta& eta, const std::string& language) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  box->set_name("client-eta-basis");
  if (eta.basis != "live" && eta.basis != "plan") return box;
  const bool live = eta.basis == "live";
  const std::string colour = live ? "#0D9488" : "#64748B";
  auto* icon = Gtk::make_managed<fw::ui::Icon>(live ? fw::ui::lucide::navigation : fw::ui::lucide::clock);
  applyFixedStyle(*icon, "* { color: " + colour + "; font-size: 14px; }");
  auto* text = Gtk::make_managed<Gtk::Label>(tr(live ? "clientEtaLive" : "clientEtaPlan", language));
  text->set_name("client-eta-basis-text");
  applyFixedStyle(*text, "label { color: " + colour + "; font-size: 12px; }");
  box->pack_start(*icon, Gtk::PACK_SHRINK);
  box->pack_start(*text, Gtk::PACK_SHRINK);
  return box;
}

Gtk::Widget* makeClientStatusChip(const std::string& text, const std::string& name) {
  auto* chip = Gtk::make_managed<Gtk::Label>(text);
  chip->set_name(name);
  // Aligned to the start so that the tinted background hugs the text; with the default fill it
  // would stretch across a vertical parent.
  chip->set_halign(Gtk::ALIGN_START);
  applyFixedStyle(*chip,
                  "label { background-color: rgba(247,149,39,0.18); color: #F79527; border-radius: 10px; "
                  "padding: 2px 8px; font-size: 11px; font-weight: bold; }");
  return chip;
}

Gtk::Widget* makeClientErrorRetry(const std::string& key, const std::string& language, std::function<void()> retry) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  box->set_name(key);
  box->set_valign(Gtk::ALIGN_CENTER);
  box->set_halign(Gtk::ALIGN_CENTER);
  box->set_margin_top(32);
  auto* text = Gtk::make_managed<Gtk::Label>(tr("clientLoadFailed", language));
  text->set_name(key + "-text");
  text->set_line_wrap(true);
  text->set_justify(Gtk::JUSTIFY_CENTER);
  auto* button =
      Gtk::make_managed<fw::ui::ActionButton>(tr("clientRetry", language), fw::ui::ActionButton::Kind::outlined);
  button->set_name(key + "-retry");
  button->set_halign(Gtk::ALIGN_CENTER);
  // The button's signal takes over `retry`, so whatever it captures has to stay valid for as long
  // as the button can be clicked.
  button->signal_clicked().connect(std::move(retry));
  box->pack_start(*text, Gtk::PACK_SHRINK);
  box->pack_start(*button, Gtk::PACK_SHRINK);
  return box;
}

Gtk::Label* makeClientLine(const std::string& text, const std::string& name, const std::string& css) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name(name);
  label->set_xalign(0);
  label->set_line_wrap(true);
  if (!css.empty()) applyFixedStyle(*label, css);
  return label;
}

fw::Task<std::optional<fw::ui::TimeOfDay>> askClientTime(Gtk::Widget& context, std::string key, std::string title,
                                                         fw::ui::TimeOfDay initial, std::string language) {
  // `context` is used only to find the window, before the wait, so this coroutine does not touch
  // the asking widget again once the picker is open.
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(context);
  if (!host) co_return std::nullopt;
  auto& picker = *Gtk::make_managed<fw::ui::TimePicker>(key, title, initial, tr("supCancel", language),
                                                        tr("pickerChoose", language));
  host->openModal(picker);
  fw::Task<std::any> choosing = modalClosed(picker);
  const std::any answer = co_await std::move(choosing);
  // The pointer form of any_cast gives null for an empty answer or another type instead of
  // throwing, so a picker closed without a time falls through to nullopt.
  if (const auto* time = std::any_cast<fw::ui::TimeOfDay>(&answer)) co_return *time;
  co_return std::nullopt;
}

fw::Task<bool> sentFromSheet(fw::ui::ModalLayer& layer) {
  fw::Task<std::any> closing = modalClosed(layer);
  const std::any answer = co_await std::move(closing);
  // Three answers end in false: none at all, one that is not a bool, and false itself.
  const auto* sent = std::any_cast<bool>(&answer);
  co_return sent&&* sent;
}

}  // namespace app
