/*
 * Builds the small display pieces of the quality screens, with their looks fixed in inline styles.
 * Colours come from the quality vocabulary for chips and from one shared grey for secondary text.
 * The factory functions return managed widgets by reference, so the caller has to pack them into a
 * container, which then owns them. The submit button and the error view differ in that they choose
 * what to show: the button each time its busy state changes, the error view once, when it is
 * built.
 */
#include "features/quality/qm_widgets.h"

#include <ui/lucide.h>

#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "components/forbidden_error.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "data/quality/qm_text.h"
#include "data/quality/quality_vocabulary.h"

namespace app {

namespace {

constexpr fw::ui::Color kGrey = fw::ui::Color::rgb(0x6B7280);

}  // namespace

QmChip::QmChip(const Glib::ustring& label, fw::ui::Color colour) : Gtk::Label(label), colour_(colour) {
  set_name("qm-chip");
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_CENTER);
  // Text, fill and border all derive from the one colour, so a caller picks a single value and the
  // three stay matched.
  applyFixedStyle(*this, "* { color: " + colour.css() + "; background-color: " + colour.withAlpha(12).css() +
                             "; border: 1px solid " + colour.withAlpha(55).css() +
                             "; border-radius: 999px; padding: 2px 10px; font-size: 12pt; font-weight: bold; }");
}

// The label is only shown; the colour is looked up from the raw status value, so a translated text
// must not be passed as the status.
QmChip& QmChip::status(const Glib::ustring& label, const std::string& status) {
  return *Gtk::make_managed<QmChip>(label, fw::ui::Color::rgb(qmStatusColour(status)));
}

QmChip& QmChip::severity(const Glib::ustring& label, const std::string& severity) {
  return *Gtk::make_managed<QmChip>(label, fw::ui::Color::rgb(qmSeverityColour(severity)));
}

QmField::QmField(const Glib::ustring& label, const Glib::ustring& value)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2), label_(label), value_(value) {
  set_name("qm-field");
  label_.set_name("qm-field-label");
  value_.set_name("qm-field-value");
  for (Gtk::Label* line : {&label_, &value_}) {
    line->set_xalign(0.0f);
    line->set_line_wrap(true);
    line->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    // Only the value can be selected, so that it can be copied without its label.
    line->set_selectable(line == &value_);
  }
  applyFixedStyle(label_, "* { font-size: 12pt; font-weight: bold; color: " + kGrey.css() + "; }");
  applyFixedStyle(value_, "* { font-size: 15pt; }");
  set_margin_bottom(14);
  pack_start(label_, Gtk::PACK_SHRINK);
  pack_start(value_, Gtk::PACK_SHRINK);
  show_all_children();
}

QmSubmitButton::QmSubmitButton(const std::string& key, const std::string& language)
    : language_(language), icon_(fw::ui::lucide::send) {
  set_name(key);
  label_.set_name(key + "-label");
  get_style_context()->add_class("suggested-action");
  set_size_request(-1, 52);
  set_hexpand(true);
  content_.set_halign(Gtk::ALIGN_CENTER);
  content_.pack_start(icon_, Gtk::PACK_SHRINK);
  content_.pack_start(spinner_, Gtk::PACK_SHRINK);
  content_.pack_start(label_, Gtk::PACK_SHRINK);
  // Without this the show_all below, or a later one on a parent, would show the spinner on an idle
  // button.
  spinner_.set_no_show_all(true);
  add(content_);
  content_.show_all();
  // Sets the label, the icon and the sensitivity through the same path as later changes, so the
  // idle look is defined in one place.
  setBusy(false);
}

void QmSubmitButton::setBusy(bool busy) {
  busy_ = busy;
  label_.set_text(tr(busy ? "qmSending" : "qmSubmit", language_));
  icon_.set_visible(!busy);
  spinner_.set_visible(busy);
  if (busy)
    spinner_.start();
  else
    spinner_.stop();
  set_sensitive(!busy);
}

QmErrorView::QmErrorView(fw::ProviderContainer& container, const std::exception_ptr& error, std::function<void()> retry)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  set_name("qm-error-view");
  Gtk::Widget* view = nullptr;
  // A refusal for lack of rights would not change on a second try, so retry is dropped in this
  // branch and moved into the view only in the other.
  if (isForbiddenError(error))
    view = Gtk::make_managed<LiveEmpty>(container, "qmForbidden");
  else
    view = Gtk::make_managed<LiveError>(container, std::move(retry));
  pack_start(*view, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
}

std::optional<std::string> qmShownDay(const std::optional<std::string>& text, const std::string& zone,
                                      const std::string& language) {
  const std::optional<std::string> day = qmDay(text, zone, language);
  // No day stays no value instead of becoming a pair of isolates around nothing, so callers can
  // still test for it.
  if (!day) return std::nullopt;
  return isolateLeftToRight(*day);
}

Gtk::Label& qmGreyLine(const Glib::ustring& text, const std::string& name) {
  auto& line = *Gtk::make_managed<Gtk::Label>(text);
  // An empty name leaves the widget's default name in place.
  if (!name.empty()) line.set_name(name);
  line.set_xalign(0.0f);
  line.set_line_wrap(true);
  applyFixedStyle(line, "* { color: " + kGrey.css() + "; }");
  return line;
}

}  // namespace app
