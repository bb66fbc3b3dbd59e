/*
 * Holds the shared parts of the alert sheets: opening and closing them, rows, chips, texts and
 * failure messages. A sheet is opened through showAlertSheet and later finds its own modal layer
 * by walking up its parents, so it stores no pointer to it. Code that resumes after a wait asks
 * onTop before it calls closeSheet. The chips take their wire name, label key and colour from the
 * enum value and leave the styling to one base class.
 */
#include "features/alerts/alert_sheet_kit.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/chip.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <any>
#include <exception>

#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/show_ops_sheet.h"
#include "data/alerts/alert_failure.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "alerts: ";
constexpr int kSeverityFill = 28;
constexpr int kStatusFill = 24;

// Takes the task by value so that the coroutine's frame owns it until the sheet closes, then drops
// the result.
fw::Task<void> waitClosed(fw::Task<std::any> closing) { co_await std::move(closing); }

// Returns the nearest layer above the widget, or null when the widget has not been placed in one.
fw::ui::ModalLayer* enclosingLayer(Gtk::Widget& widget) {
  for (Gtk::Widget* at = widget.get_parent(); at; at = at->get_parent()) {
    if (auto* layer = dynamic_cast<fw::ui::ModalLayer*>(at)) return layer;
  }
  return nullptr;
}

fw::ui::Color alertStatusColour(AlertStatus status) {
  switch (status) {
    case AlertStatus::open:
      return fw::ui::Color::rgb(0xF79527);
    case AlertStatus::acknowledged:
      return fw::ui::Color::rgb(0xF59E0B);
    case AlertStatus::resolved:
      break;
  }
  // Resolved breaks out of the switch to this return, which also gives a value outside the enum a
  // colour.
  return fw::ui::Color::rgb(0x5EEAD4);
}

}  // namespace

void showAlertSheet(Gtk::Widget& context, Gtk::Widget& sheet) {
  // Catches what is thrown while the sheet opens, so a click handler can call this without a
  // handler of its own. A failure during the later wait belongs to the spawned task and does not
  // arrive here.
  try {
    fw::spawn(waitClosed(showOpsSheet(context, sheet)), kLogPrefix);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the alert sheet did not open: ") + e.what());
  }
}

AlertSheet::AlertSheet(fw::ProviderContainer& container, const Glib::ustring& title,
                       const std::vector<Gtk::Widget*>& children)
    : OpsSheet(container, title, children) {}

// False when the sheet is in no layer, when its layer has closed, and when another modal lies over
// it, since topModal is then a different layer.
bool AlertSheet::onTop() {
  fw::ui::ModalLayer* layer = enclosingLayer(*this);
  if (!layer || layer->closed()) return false;
  auto* host = fw::ui::WindowHost::of(*this);
  return host && host->topModal() == layer;
}

// Closes the sheet's own layer even if another lies above it, which is why onTop is asked first
// after a wait. A second call finds the layer closed and does nothing.
void AlertSheet::closeSheet() {
  if (fw::ui::ModalLayer* layer = enclosingLayer(*this); layer && !layer->closed()) layer->close();
}

AlertDetailField::AlertDetailField(const std::string& key, const std::string& label, const std::string& value)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8), label_(label), value_(value), shown_(!value.empty()) {
  set_name(key);
  value_.set_name(key + "-value");
  // Keeps a parent's show_all from revealing an empty row. It also stops show_all from reaching a
  // filled row, so the labels and the row are shown one by one at the end.
  set_no_show_all(true);
  if (!shown_) {
    hide();
    return;
  }
  set_margin_top(4);
  set_margin_bottom(4);
  label_.set_size_request(140, -1);
  label_.set_xalign(0.0f);
  label_.set_yalign(0.0f);
  label_.set_line_wrap(true);
  // Keeps the label's natural width tiny, so that the 140 requested above decides the column and a
  // long label wraps instead of widening it.
  label_.set_max_width_chars(1);
  applyFixedStyle(label_, "* { color: #94A3B8; font-size: 13px; }");
  value_.set_xalign(0.0f);
  value_.set_yalign(0.0f);
  value_.set_line_wrap(true);
  value_.set_hexpand(true);
  value_.set_selectable(true);
  applyFixedStyle(value_, "* { color: white; font-size: 14px; font-weight: 600; }");
  pack_start(label_, Gtk::PACK_SHRINK);
  pack_start(value_, Gtk::PACK_EXPAND_WIDGET);
  label_.show();
  value_.show();
  show();
}

AlertValueChip::AlertValueChip(const std::string& wire, const std::string& text, fw::ui::Color colour, int fillPercent)
    : Gtk::Label(text), colour_(colour) {
  set_name("alert-chip-" + wire);
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_CENTER);
  // The fill uses the colour at fillPercent opacity and the border uses it in full; a severity
  // chip passes 28, so its fill is at 28 %.
  applyFixedStyle(*this, "* { color: white; background-color: " + colour.withAlpha(fillPercent).css() +
                             "; border: 1px solid " + colour.css() +
                             "; border-radius: 999px; padding: 3px 10px; font-size: 12px; }");
}

// The inbox rows keep the same three colours as plain numbers in severityColour, so a change here
// has to be made there too. A value outside the enum comes out as critical here but as info there.
fw::ui::Color alertSeverityColour(AlertSeverity severity) {
  switch (severity) {
    case AlertSeverity::info:
      return fw::ui::Color::rgb(0x38BDF8);
    case AlertSeverity::warning:
      return fw::ui::Color::rgb(0xF59E0B);
    case AlertSeverity::critical:
      break;
  }
  return fw::ui::Color::rgb(0xDC3545);
}

AlertSeverityChip::AlertSeverityChip(AlertSeverity severity, const std::string& language)
    : AlertValueChip(std::string(alertSeverityWire(severity)), tr(alertSeverityLabelKey(severity), language),
                     alertSeverityColour(severity), kSeverityFill) {}

AlertStatusChip::AlertStatusChip(AlertStatus status, const std::string& language)
    : AlertValueChip(std::string(alertStatusWire(status)), tr(alertStatusLabelKey(status), language),
                     alertStatusColour(status), kStatusFill) {}

Gtk::Label& alertText(const std::string& name, const std::string& text, const std::string& css) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  // Lets a long word without spaces break inside, where wrapping at words alone would force the
  // label wider.
  label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  applyFixedStyle(label, css);
  return label;
}

Gtk::Widget& alertChoiceChip(const std::string& name, const std::string& label, bool selected,
                             std::function<void()> onPick) {
  auto& chip =
      *Gtk::make_managed<fw::ui::Chip>(label, selected ? std::optional<char32_t>(fw::ui::lucide::check) : std::nullopt);
  chip.set_name(name);
  chip.setSelected(selected);
  // A tap reports the value; the owner then builds the chips again with their states.
  chip.signal_clicked().connect(std::move(onPick));
  return chip;
}

std::string alertWriteFailureText(const std::string& language, const std::exception_ptr& error,
                                  const std::string& failKey, bool roleAware) {
  if (roleAware) return refusalOrFailureText(language, error, failKey);
  const ClassifiedFailure failure = classifyFailure(error);
  // Both conditions must hold: a message from another source is not shown, and a feature refusal
  // without a message gets the text of failKey.
  return failure.source == FailureSource::featureRefusal && failure.message ? *failure.message : tr(failKey, language);
}

void logAlertFailure(const std::string& what, const std::exception_ptr& error) {
  fw::logFailure(kLogPrefix, what, error);
}

std::string formatAlertTime(fw::Ref& ref, const std::optional<std::string>& value) {
  // Both providers are watched before the early return, so the caller depends on the same things
  // whether or not there is a time to show.
  const std::string zone = ref.watch(orgTimezoneProvider);
  const std::string language = ref.watch(localeProvider);
  if (!value || value->empty()) return "—";
  return formatOrgIsolated(*value, zone, language);
}

}  // namespace app
