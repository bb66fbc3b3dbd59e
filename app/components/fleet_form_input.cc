/*
 * Builds one of four inputs by the field's kind and gives them a common face. The constructor
 * calls one `build...` method, which sets the pointers of its own parts; the others stay null, and
 * the later methods tell the kinds apart by that. Text lives in the widget itself, while a day or
 * a choice lives in `chosen_`, from which `showDay` refreshes the picker. Starting values go in
 * before the change handlers are connected, so filling the input is not reported as a change.
 */
#include "components/fleet_form_input.h"
#include "components/day_picker_texts.h"

#include <glib.h>
#include <ui/date_picker.h>
#include <ui/dropdown.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/phone_field.h>
#include <ui/style_class.h>
#include <ui/text_field.h>

#include <memory>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/fleet_values.h"

namespace app {

namespace {

constexpr int kAreaLineHeight = 22;
constexpr char kAreaCss[] = "* { border: 1px solid rgba(148,163,184,0.5); border-radius: 8px; padding: 6px; }";

std::string areaText(Gtk::TextView& area) {
  const auto buffer = area.get_buffer();
  return buffer->get_text(buffer->begin(), buffer->end());
}

}  // namespace

Glib::Date FleetFormInput::firstDay() { return Glib::Date(1, Glib::Date::JANUARY, 1950); }

// On any day of 2025 this gives 1 January 2055.
Glib::Date FleetFormInput::lastDay() {
  Glib::Date today;
  today.set_time_current();
  return Glib::Date(1, Glib::Date::JANUARY, static_cast<Glib::Date::Year>(today.get_year() + 30));
}

// Parses with the desktop's zone as the default, then takes the date in UTC:
// "2024-05-01T23:30:00-02:00" is 01:30 UTC on the next day, so the result is 2 May. Text that does
// not parse gives none.
std::optional<Glib::Date> FleetFormInput::dayOf(const std::string& iso) {
  GTimeZone* local = g_time_zone_new_local();
  GDateTime* parsed = g_date_time_new_from_iso8601(iso.c_str(), local);
  // The parsed time holds its own reference to the zone, so ours can go at once, also when parsing
  // failed.
  g_time_zone_unref(local);
  if (!parsed) return std::nullopt;
  GDateTime* utc = g_date_time_to_utc(parsed);
  g_date_time_unref(parsed);
  const Glib::Date day(static_cast<Glib::Date::Day>(g_date_time_get_day_of_month(utc)),
                       static_cast<Glib::Date::Month>(g_date_time_get_month(utc)),
                       static_cast<Glib::Date::Year>(g_date_time_get_year(utc)));
  g_date_time_unref(utc);
  return day;
}

FleetFormInput::FleetFormInput(const FleetField& field, const std::string& language)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), field_(field) {
  set_name(key() + "-input");
  set_margin_bottom(10);
  // For the text-like kinds `chosen_` stays empty; their value is read with `text`.
  if (!isTextLike(field_.kind)) chosen_ = field_.initial;
  switch (field_.kind) {
    case FleetFieldKind::text:
    case FleetFieldKind::number:
    case FleetFieldKind::phone:
      buildText(language);
      break;
    case FleetFieldKind::multiline:
      buildArea();
      break;
    case FleetFieldKind::date:
      buildDate(language);
      break;
    case FleetFieldKind::choice:
      buildChoice();
      break;
  }
  // The other kinds are served already: a text field shows its own error, and `buildArea` puts
  // `errorLine_` in its footer.
  if (field_.kind == FleetFieldKind::date || field_.kind == FleetFieldKind::choice) {
    // A day or a choice that is missing is said right under its input.
    errorLine_.set_name(key() + "-error");
    errorLine_.set_xalign(0.0f);
    errorLine_.set_no_show_all(true);
    errorLine_.get_style_context()->add_class(fw::ui::style::fieldError);
    pack_start(errorLine_, Gtk::PACK_SHRINK);
  }
  show_all_children();
}

void FleetFormInput::buildText(const std::string& language) {
  if (field_.kind == FleetFieldKind::phone) {
    textField_ = Gtk::make_managed<fw::ui::PhoneField>(key(), field_.shownLabel());
    textField_->entry().set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
    import_ = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::contact, tr("phoneImportTitle", language));
    import_->set_name(key() + "-import");
    import_->signal_clicked().connect([this] { signalImport_.emit(); });
  } else {
    textField_ = Gtk::make_managed<fw::ui::TextField>(key(), field_.shownLabel());
    if (field_.kind == FleetFieldKind::number) textField_->entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  }
  if (field_.maxLength) {
    textField_->setMaxLength(*field_.maxLength);
    textField_->showCounter(true);
  }
  textField_->setText(field_.initial.value_or(""));
  textField_->signalChanged().connect([this] { signalChanged_.emit(); });
  // Only a phone field has an import button, and only then is a row needed to hold the two side by
  // side.
  if (!import_) {
    pack_start(*textField_, Gtk::PACK_SHRINK);
    return;
  }
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  row->pack_start(*textField_, Gtk::PACK_EXPAND_WIDGET);
  import_->set_valign(Gtk::ALIGN_CENTER);
  row->pack_end(*import_, Gtk::PACK_SHRINK);
  pack_start(*row, Gtk::PACK_SHRINK);
}

void FleetFormInput::buildArea() {
  auto* label = Gtk::make_managed<Gtk::Label>(field_.shownLabel());
  label->set_xalign(0.0f);
  label->get_style_context()->add_class(fw::ui::style::fieldLabel);
  pack_start(*label, Gtk::PACK_SHRINK);
  area_ = Gtk::make_managed<Gtk::TextView>();
  area_->set_name(key() + "-area");
  area_->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  // Tab moves on to the next input instead of being typed into the text.
  area_->set_accepts_tab(false);
  area_->set_input_purpose(Gtk::INPUT_PURPOSE_FREE_FORM);
  area_->get_buffer()->set_text(field_.initial.value_or(""));
  label->set_mnemonic_widget(*area_);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // From 2 * 22 = 44 to 4 * 22 = 88 pixels: the area grows with its text between the two and
  // scrolls beyond that.
  scroller->set_min_content_height(2 * kAreaLineHeight);
  scroller->set_max_content_height(4 * kAreaLineHeight);
  scroller->set_propagate_natural_height(true);
  applyFixedStyle(*scroller, kAreaCss);
  scroller->add(*area_);
  pack_start(*scroller, Gtk::PACK_SHRINK);
  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  errorLine_.set_name(key() + "-error");
  errorLine_.set_xalign(0.0f);
  errorLine_.get_style_context()->add_class(fw::ui::style::fieldError);
  footer->pack_start(errorLine_, Gtk::PACK_EXPAND_WIDGET);
  if (field_.maxLength) {
    areaCounter_ = Gtk::make_managed<Gtk::Label>();
    areaCounter_->set_name(key() + "-counter");
    areaCounter_->get_style_context()->add_class(fw::ui::style::fieldCounter);
    footer->pack_end(*areaCounter_, Gtk::PACK_SHRINK);
  }
  pack_start(*footer, Gtk::PACK_SHRINK);
  area_->get_buffer()->signal_changed().connect([this] {
    limitArea();
    signalChanged_.emit();
  });
  // The starting text was set before the handler was connected, so it is cut and counted here.
  limitArea();
}

// Cuts the text to the limit in characters, as the one-line fields do.
void FleetFormInput::limitArea() {
  if (!field_.maxLength) return;
  const auto buffer = area_->get_buffer();
  const int limit = *field_.maxLength;
  // Counts characters, not bytes. With a limit of 10, a text of 12 loses its last two; the erasing
  // runs the handler again, and that inner call writes "10/10". The counter exists whenever there
  // is a limit.
  if (buffer->get_char_count() > limit) {
    buffer->erase(buffer->get_iter_at_offset(limit), buffer->end());
    return;  // erasing emits changed again
  }
  areaCounter_->set_text(std::to_string(buffer->get_char_count()) + "/" + std::to_string(limit));
}

void FleetFormInput::buildDate(const std::string& language) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  date_ = Gtk::make_managed<fw::ui::DatePicker>(key(), field_.shownLabel(), tr("ffPickDay", language), "—");
  date_->setTexts(dayPickerTexts(language));
  // The stored text, not the picker's day: a value that does not parse is shown as it is.
  date_->setFormat([this](const Glib::Date&) { return Glib::ustring(fleetDay(chosen_)); });
  date_->signalChanged().connect([this] {
    if (const auto day = date_->date()) pickDay(*day);
  });
  row->pack_start(*date_, Gtk::PACK_EXPAND_WIDGET);
  clear_ = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::x, tr("ffClear", language));
  clear_->set_name(key() + "-clear");
  clear_->set_valign(Gtk::ALIGN_END);
  // Otherwise the constructor's `show_all_children` would undo what `showDay` decides about this
  // button.
  clear_->set_no_show_all(true);
  clear_->signal_clicked().connect([this] { clearDay(); });
  row->pack_end(*clear_, Gtk::PACK_SHRINK);
  pack_start(*row, Gtk::PACK_SHRINK);
  showDay();
}

void FleetFormInput::showDay() {
  if (!date_) return;
  const bool chosen = chosen_.has_value();
  // The picker opens on the stored day, or on today when there is none or it does not parse.
  std::optional<Glib::Date> day = chosen ? dayOf(*chosen_) : std::nullopt;
  if (chosen && !day) {
    day.emplace();
    day->set_time_current();
  }
  date_->setDate(day);
  // A required day can be replaced but not cleared, so its button stays hidden.
  clear_->set_visible(chosen && !field_.required);
}

void FleetFormInput::pickDay(const Glib::Date& day) {
  if (field_.kind != FleetFieldKind::date) return;
  // Both limits are allowed days. For a day outside them `chosen_` stays, and `showDay` puts the
  // picker back on it. A picked 5 March is stored as midnight UTC and `dayOf` reads it in UTC, so
  // it is 5 March again in any desktop zone.
  if (day >= firstDay() && day <= lastDay()) chosen_ = fleetDayToIso(day);
  showDay();
  signalChanged_.emit();
}

void FleetFormInput::clearDay() {
  // Checks `busy_` as well, since a call from code does not pass through the insensitive button.
  if (field_.kind != FleetFieldKind::date || busy_) return;
  chosen_.reset();
  showDay();
  signalChanged_.emit();
}

void FleetFormInput::buildChoice() {
  choice_ = Gtk::make_managed<fw::ui::Dropdown>(key(), field_.shownLabel());
  for (const auto& [value, label] : field_.choices) choice_->addOption(value, label);
  if (chosen_) choice_->setSelected(*chosen_);
  choice_->combo().set_hexpand(true);
  choice_->signalChanged().connect([this] {
    const std::string picked = choice_->selected();
    // No selection is not a choice: a stored value outside the options remains in `chosen_`.
    if (picked.empty()) return;
    chosen_ = picked;
    signalChanged_.emit();
  });
  pack_start(*choice_, Gtk::PACK_SHRINK);
}

// Empty for a date or a choice, whose value `chosen` gives; `setText` does nothing for them.
std::string FleetFormInput::text() const {
  if (textField_) return textField_->text();
  if (area_) return areaText(*area_);
  return {};
}

void FleetFormInput::setText(const std::string& text) {
  if (textField_) textField_->setText(text);
  if (area_) area_->get_buffer()->set_text(text);
}

void FleetFormInput::setError(const std::string& message) {
  if (textField_) textField_->setError(message);
  errorLine_.set_text(message);
  // The area's line stays visible in its footer even when empty; under a day or a choice the line
  // takes room only while it has a message.
  if (!area_) errorLine_.set_visible(!message.empty());
}

std::string FleetFormInput::error() const {
  return textField_ ? std::string(textField_->error()) : std::string(errorLine_.get_text());
}

void FleetFormInput::setBusy(bool busy) {
  busy_ = busy;
  // Parts that this kind does not have are null and skipped. The error line is left out, so a
  // message stays readable while saving.
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{textField_, area_, date_, clear_, choice_, import_})
    if (part) part->set_sensitive(!busy);
}

}  // namespace app
