/*
 * Builds the form on which one CRM activity is logged and keeps it in step with a
 * CrmLogSheetState. Input goes one way, from widget signals into the state's setters and tasks;
 * results come back through the `changed` hook, which runs refresh() to copy the state onto the
 * widgets. The syncing_ flag marks writes made by the code, so that they are not taken for typing.
 * A save ends in the `close` hook, which closes the modal with the activity, and activityOf()
 * unpacks that answer for whoever opened the sheet.
 */
#include "features/crm/crm_log_sheet.h"

#include <async/spawn.h>
#include <glibmm/main.h>
#include <log/debug_log.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <any>
#include <exception>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/day_time_dialogs.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/pick_phone_number.h"
#include "components/show_ops_sheet.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_text.h"
#include "features/crm/crm_kinds.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm log sheet: ";
// Each number is handed to pickFollowUp() and also ends the chip's widget name, so changing one
// here renames a widget too.
constexpr int kPresets[] = {1, 3, 7};

namespace icons = fw::ui::lucide;

Gtk::Label& caption(const std::string& text) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_xalign(0);
  applyFixedStyle(label, "label { color: #94A3B8; font-size: 12px; font-weight: 700; }");
  return label;
}

// Selection is off because the chips draw their own selected state; the flow box would otherwise
// mark cells as well. Cells may differ in width, and a line takes at most 12 of them.
void wrapRow(Gtk::FlowBox& row) {
  row.set_selection_mode(Gtk::SELECTION_NONE);
  row.set_homogeneous(false);
  row.set_column_spacing(6);
  row.set_row_spacing(6);
  row.set_max_children_per_line(12);
}

// What a field accepts: the number takes digits, "+" and blanks; the duration digits.
std::string keptChars(const std::string& text, bool phone) {
  // Works byte by byte: the bytes of a character outside ASCII never match, so such a character is
  // dropped whole. As a phone "+12 (34)x" becomes "+12 34", and as a duration "15 min" becomes
  // "15".
  std::string kept;
  for (char c : text)
    if ((c >= '0' && c <= '9') || (phone && (c == '+' || c == ' '))) kept += c;
  return kept;
}

// The pointer form of any_cast gives null for an empty answer or one of another type, so a sheet
// closed without an activity ends as nullopt and throws nothing.
fw::Task<std::optional<CrmActivity>> activityOf(fw::Task<std::any> showing) {
  const std::any answer = co_await std::move(showing);
  if (const auto* activity = std::any_cast<CrmActivity>(&answer)) co_return *activity;
  co_return std::nullopt;
}

// The language and the dates are taken by value so that they live in the coroutine while the
// dialog is open. `context` is a bare pointer and must stay valid by itself.
fw::Task<std::optional<Glib::Date>> askFollowUpDay(Gtk::Widget* context, std::string language, Glib::Date start,
                                                   Glib::Date first, Glib::Date last) {
  co_return co_await askDay(context, "crm-follow-day", language, tr("crmPickDate", language), start, first, last);
}

}  // namespace

// Where the outcome of a save is told: the window's snack bar, found when the save
// starts, while the window is there.
struct CrmLogSheet::SnackTarget {
  // To be used only after `alive` has been checked, since the window can go while a save is
  // running. Null until the first save starts, and then notify shows nothing.
  fw::ui::WindowHost* host = nullptr;
  fw::LifetimeToken alive;
};

CrmLogSheet::CrmLogSheet(fw::ProviderContainer& container, CrmLogSheetArgs args)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      language_(container.read(localeProvider)),
      snack_(std::make_shared<SnackTarget>()),
      close_(icons::x, tr("opsSheetClose", language_)),
      nameIcon_(icons::user),
      import_(icons::contact, tr("phoneImportTitle", language_)),
      durationIcon_(icons::timer),
      saveIcon_(icons::check) {
  // The order below is fixed: the hooks are moved into the state, build() reads its starting
  // values from the state, and refresh() uses the chip pointers that build() sets.
  CrmLogSheetState::Hooks hooks;
  hooks.pickPhone = [this] { return pickPhoneNumberFromDevice(*this, container_); };
  hooks.pickDate = [this](Glib::Date start, Glib::Date first, Glib::Date last) {
    return askFollowUpDay(this, language_, start, first, last);
  };
  // Holds the shared target and not the sheet, so the message can still be shown in the window
  // when the sheet itself is gone.
  hooks.notify = [target = snack_](const std::string& text) {
    if (target->host && target->alive) target->host->snackBars().showMessage(text);
  };
  hooks.close = [this](const CrmActivity& activity) { closeWith(activity); };
  hooks.changed = [this] { refresh(); };
  // state_ is declared before the widgets, so by member order alone it would be destroyed after
  // them. That is why the destructor resets it by hand: three of the hooks above use the widgets
  // through `this`, and so does pickDate through the language.
  state_ = std::make_unique<CrmLogSheetState>(container, std::move(args), std::move(hooks));
  build();
  refresh();
}

// The state goes first, so that nothing it tells reaches widgets being taken down.
CrmLogSheet::~CrmLogSheet() { state_.reset(); }

// Runs once, from the constructor. The form's parts appear in the order they are packed here; only
// the header and the save button are packed outside the scrolled form.
void CrmLogSheet::build() {
  set_name(kKey);
  set_border_width(16);
  const CrmClient& client = state_->args().client;

  title_.set_name("crm-log-title");
  title_.set_text(tr("crmLogTitle", language_));
  title_.set_xalign(0);
  applyFixedStyle(title_, "label { color: #FFFFFF; font-size: 18px; font-weight: 800; }");
  std::string line = client.name;
  // The contact's number is used only when the client's own phone is not set. Both choices are
  // existing fields, so the reference binds to one of them without a copy.
  const std::optional<std::string>& number = client.phone ? client.phone : client.contactPhone;
  // U+2066 opens a left-to-right isolate and U+2069 closes it, which keeps a leading "+" in front
  // of the digits without affecting the direction of the name.
  if (number && !number->empty()) line += " · \u2066" + *number + "\u2069";  // left to right in Arabic too
  subtitle_.set_name("crm-log-subtitle");
  subtitle_.set_text(line);
  subtitle_.set_xalign(0);
  subtitle_.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(subtitle_, "label { color: #94A3B8; }");
  heading_.pack_start(title_, Gtk::PACK_SHRINK);
  heading_.pack_start(subtitle_, Gtk::PACK_SHRINK);
  close_.set_name("crm-log-close");
  close_.set_valign(Gtk::ALIGN_START);
  // Closes without an activity, so the opener gets none.
  close_.signal_clicked().connect([this] {
    if (auto* modal = enclosingModal(*this)) modal->close();
  });
  header_.pack_start(heading_, Gtk::PACK_EXPAND_WIDGET);
  header_.pack_end(close_, Gtk::PACK_SHRINK);
  pack_start(header_, Gtk::PACK_SHRINK);

  buildChipRow(kinds_, tr("crmChannel", language_), kindChips_, true,
               [this](const std::string& v) { state_->pickKind(v); });
  buildChipRow(directions_, tr("crmDirection", language_), directionChips_, false,
               [this](const std::string& v) { state_->pickDirection(v); });
  buildChipRow(outcomes_, tr("crmOutcome", language_), outcomeChips_, false,
               [this](const std::string& v) { state_->pickOutcome(v); });

  summary_.set_name("crm-summary");
  // The entry enforces this limit itself; the text view below has no such setting and is cut by
  // hand.
  summary_.set_max_length(static_cast<int>(CrmLogSheetState::kSummaryMax));
  // refresh() never writes the summary back, so its text flows only from the field to the state.
  summary_.signal_changed().connect([this] {
    if (!syncing_) state_->setSummary(summary_.get_text());
  });
  summary_.signal_activate().connect([this] { body_.grab_focus(); });
  form_.pack_start(caption(tr("crmSummaryLabel", language_)), Gtk::PACK_SHRINK);
  form_.pack_start(summary_, Gtk::PACK_SHRINK);

  body_.set_name("crm-body");
  body_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  body_.set_size_request(-1, 72);
  body_.set_left_margin(8);
  body_.set_top_margin(6);
  applyFixedStyle(body_, "textview, textview text { background: #111A2C; color: #FFFFFF; }");
  body_.get_buffer()->signal_changed().connect([this] {
    if (syncing_) return;
    Glib::ustring text = body_.get_buffer()->get_text();
    // ustring counts characters and not bytes, so the limit is the same for every script and the
    // cut cannot split a character.
    if (text.size() > CrmLogSheetState::kBodyMax) {
      // Typing past the limit keeps the first characters.
      text = text.substr(0, CrmLogSheetState::kBodyMax);
      // set_text emits the changed signal again at once; with the flag up that inner call returns
      // early, and the state is told a single time, below, with the cut text.
      syncing_ = true;
      body_.get_buffer()->set_text(text);
      syncing_ = false;
    }
    state_->setBody(text.raw());
  });
  form_.pack_start(caption(tr("crmBodyLabel", language_)), Gtk::PACK_SHRINK);
  form_.pack_start(body_, Gtk::PACK_SHRINK);
  mentions_.set_name("crm-mentions");
  wrapRow(mentions_);
  form_.pack_start(mentions_, Gtk::PACK_SHRINK);

  contactName_.set_name("crm-contact-name");
  // The prefill is set before the handler is connected, so it does not come back to the state as
  // if it had been typed. The phone field and the check box follow the same order.
  contactName_.set_text(state_->contactName());
  contactName_.signal_changed().connect([this] {
    if (!syncing_) state_->setContactName(contactName_.get_text());
  });
  nameRow_.pack_start(nameIcon_, Gtk::PACK_SHRINK);
  nameRow_.pack_start(contactName_, Gtk::PACK_EXPAND_WIDGET);
  form_.pack_start(caption(tr("crmContactName", language_)), Gtk::PACK_SHRINK);
  form_.pack_start(nameRow_, Gtk::PACK_SHRINK);

  contactPhone_.set_name("crm-contact-phone");
  contactPhone_.set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
  contactPhone_.set_text(state_->contactPhone());
  contactPhone_.signal_changed().connect([this] {
    if (syncing_) return;
    const std::string typed = contactPhone_.get_text();
    const std::string kept = keptChars(typed, true);
    // Writing only when something was dropped leaves the cursor alone during normal typing. Typing
    // "07a" gives "07" in the field with the cursor at its end, and the state then receives "07"
    // as well.
    if (kept != typed) syncText(contactPhone_, kept);
    state_->setContactPhone(kept);
  });
  import_.set_name("crm-contact-import");
  // A click handler cannot await, so the task is started on its own. What it changes shows when
  // the state runs the `changed` hook.
  import_.signal_clicked().connect([this] { fw::spawn(state_->importContactPhone(), kLogPrefix); });
  phoneRow_.pack_start(contactPhone_, Gtk::PACK_EXPAND_WIDGET);
  phoneRow_.pack_start(import_, Gtk::PACK_SHRINK);
  form_.pack_start(caption(tr("crmContactPhone", language_)), Gtk::PACK_SHRINK);
  form_.pack_start(phoneRow_, Gtk::PACK_SHRINK);

  duration_.set_name("crm-duration");
  duration_.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  duration_.signal_changed().connect([this] {
    if (syncing_) return;
    const std::string typed = duration_.get_text();
    // As with the phone, but blanks and "+" go too. Emptying the field passes an empty string on
    // to the state.
    const std::string kept = keptChars(typed, false);
    if (kept != typed) syncText(duration_, kept);
    state_->setDuration(kept);
  });
  durationLine_.pack_start(durationIcon_, Gtk::PACK_SHRINK);
  durationLine_.pack_start(duration_, Gtk::PACK_EXPAND_WIDGET);
  durationRow_.pack_start(caption(tr("crmDurationMin", language_)), Gtk::PACK_SHRINK);
  durationRow_.pack_start(durationLine_, Gtk::PACK_SHRINK);
  form_.pack_start(durationRow_, Gtk::PACK_SHRINK);

  form_.pack_start(caption(tr("crmFollowUp", language_)), Gtk::PACK_SHRINK);
  wrapRow(follow_);
  // 1 gets a text of its own, while 3 and 7 fill the "n" of "crmInDays". The number is captured by
  // value, so each chip keeps its own after the loop.
  for (int n : kPresets) {
    const std::string label =
        n == 1 ? tr("crmTomorrow", language_) : crmFill("crmInDays", {{"n", std::to_string(n)}}, language_);
    auto& chip =
        *Gtk::make_managed<crm_ui::Chip>(label, false, [this, n] { fw::spawn(state_->pickFollowUp(n), kLogPrefix); });
    chip.set_name("crm-follow-" + std::to_string(n));
    presetChips_[n] = &chip;
    follow_.add(chip);
  }
  // The flow box owns the managed chips and these members only point at them, so none may be taken
  // out of follow_ while refresh() still uses the pointers.
  pickChip_ = Gtk::make_managed<crm_ui::Chip>(tr("crmPickDate", language_), false,
                                              [this] { fw::spawn(state_->pickFollowUp(), kLogPrefix); });
  pickChip_->set_name("crm-follow-pick");
  // The colours are ARGB: FF is full opacity, and F79527 is the orange of the save button.
  pickChip_->setIcon(icons::calendar, 0xFFF79527);
  follow_.add(*pickChip_);
  clearChip_ =
      Gtk::make_managed<crm_ui::Chip>(tr("crmNoFollowUp", language_), false, [this] { state_->clearFollowUp(); });
  clearChip_->set_name("crm-follow-clear");
  clearChip_->setIcon(icons::x, 0xFF94A3B8);
  follow_.add(*clearChip_);
  // The click flips the value held by the state, not the look of the chip, which changes only when
  // refresh() copies that value back.
  urgentChip_ = Gtk::make_managed<crm_ui::Chip>(
      tr("crmUrgent", language_), false, [this] { state_->setUrgent(!state_->urgent()); }, 0xFFDC3545);
  urgentChip_->set_name("crm-urgent");
  urgentChip_->setIcon(icons::circleAlert, 0xFFDC3545);
  follow_.add(*urgentChip_);
  form_.pack_start(follow_, Gtk::PACK_SHRINK);

  saveNumber_.set_name("crm-save-number");
  saveNumber_.set_label(tr("crmSaveNumber", language_));
  saveNumber_.set_active(state_->saveContactPhone());
  saveNumber_.signal_toggled().connect([this] {
    if (!syncing_) state_->setSaveContactPhone(saveNumber_.get_active());
  });
  form_.pack_start(saveNumber_, Gtk::PACK_SHRINK);

  error_.set_name("crm-log-error");
  error_.set_xalign(0);
  error_.set_line_wrap(true);
  applyFixedStyle(error_, "label { color: #DC3545; }");
  form_.pack_start(error_, Gtk::PACK_SHRINK);

  // The form grows with its content up to 560 pixels and scrolls vertically beyond that; it never
  // scrolls sideways.
  scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll_.set_propagate_natural_height(true);
  scroll_.set_max_content_height(560);
  scroll_.add(form_);
  pack_start(scroll_, Gtk::PACK_EXPAND_WIDGET);

  save_.set_name("crm-log-save");
  saveText_.set_text(tr("crmSave", language_));
  saveRow_.set_halign(Gtk::ALIGN_CENTER);
  // The icon and the spinner share the row, and refresh() shows one or the other depending on
  // whether a save is running.
  saveRow_.pack_start(saveIcon_, Gtk::PACK_SHRINK);
  saveRow_.pack_start(saveSpinner_, Gtk::PACK_SHRINK);
  saveRow_.pack_start(saveText_, Gtk::PACK_SHRINK);
  save_.add(saveRow_);
  save_.set_size_request(-1, 48);
  // Themes often paint buttons with a background image, which would cover the colour, so it is
  // switched off.
  applyFixedStyle(save_,
                  "button { background-image: none; background-color: #F79527; color: #0F172A;"
                  " font-weight: 800; }");
  save_.signal_clicked().connect([this] { startSave(); });
  pack_start(save_, Gtk::PACK_SHRINK);
  // This must come before the flags below: show_all stops at a flagged widget, so the children
  // inside durationRow_ and the others would stay hidden for good. The refresh() that follows in
  // the constructor then hides what does not apply.
  show_all();
  // What shows is the state's to say; a parent's show_all changes nothing of it.
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&mentions_, &durationRow_, clearChip_, urgentChip_,
                                                               &saveNumber_, &error_, &saveIcon_, &saveSpinner_})
    part->set_no_show_all(true);
}

// `add` is used only during this call and may hold references, but each chip outlives it and so
// takes copies of `pick` and of its value. The map fills with pointers to chips owned by `row`.
void CrmLogSheet::buildChipRow(Gtk::FlowBox& row, const std::string& title, std::map<std::string, crm_ui::Chip*>& chips,
                               bool withIcons, const std::function<void(const std::string&)>& pick) {
  form_.pack_start(caption(title), Gtk::PACK_SHRINK);
  wrapRow(row);
  const auto add = [&](std::string_view value, const std::string& key) {
    const std::string v(value);
    auto& chip = *Gtk::make_managed<crm_ui::Chip>(tr(key, language_), false, [pick, v] { pick(v); });
    chip.set_name("crm-" + v);
    if (withIcons) chip.setIcon(crmKindIcon(v), crmKindColor(v));
    chips[v] = &chip;
    row.add(chip);
  };
  // The list of values is chosen by which member `row` is. Any row other than kinds_ and
  // directions_ gets the outcomes, so a new row needs a branch of its own.
  if (&row == &kinds_)
    for (std::string_view kind : kCrmKinds) add(kind, crmKindKey(kind));
  else if (&row == &directions_)
    for (std::string_view direction : kCrmDirections) add(direction, crmDirectionKey(direction));
  else
    for (std::string_view outcome : kCrmOutcomes) add(outcome, crmOutcomeKey(outcome));
  form_.pack_start(row, Gtk::PACK_SHRINK);
}

// Equal text is left untouched, which keeps the cursor where the user has it. The flag is cleared
// at the end and not restored, so do not call this while the caller holds syncing_ up itself.
void CrmLogSheet::syncText(Gtk::Entry& entry, const std::string& text) {
  if (entry.get_text().raw() == text) return;
  syncing_ = true;
  entry.set_text(text);
  entry.set_position(-1);
  syncing_ = false;
}

// Copies the whole state onto the widgets, whatever changed, so it can run at any time after
// build(). Writes to widgets whose handlers feed the state are made only on a difference and under
// syncing_.
void CrmLogSheet::refresh() {
  const CrmLogSheetState& s = *state_;
  for (auto& [value, chip] : kindChips_) chip->setSelected(value == s.kind());
  for (auto& [value, chip] : directionChips_) chip->setSelected(s.direction() == value);
  for (auto& [value, chip] : outcomeChips_) chip->setSelected(s.outcome() == value);
  syncText(contactName_, s.contactName());
  syncText(contactPhone_, s.contactPhone());
  // Text the user has just typed already matches the state, so this runs only when the state holds
  // a different body. The cursor is an offset in characters: after "@Zoë" it is 4, though the text
  // takes 5 bytes.
  if (body_.get_buffer()->get_text().raw() != s.body()) {
    syncing_ = true;
    body_.get_buffer()->set_text(s.body());
    body_.get_buffer()->place_cursor(body_.get_buffer()->get_iter_at_offset(static_cast<int>(s.bodyCursor())));
    syncing_ = false;
  }
  import_.set_sensitive(!s.saving());
  durationRow_.set_visible(s.kind() == "call");
  // An empty day means no follow-up: the chip then reads "crmPickDate", is not selected, and the
  // clear chip is hidden. Otherwise the chip shows the day itself.
  const std::string day = s.followUpDay();
  pickChip_->setText(day.empty() ? tr("crmPickDate", language_) : day);
  pickChip_->setSelected(!day.empty());
  clearChip_->set_visible(!day.empty());
  urgentChip_->set_visible(s.kind() == "task");
  urgentChip_->setSelected(s.urgent());
  saveNumber_.set_visible(s.clientWithoutPhone());
  // set_active emits toggled when the value changes, so the flag keeps that from going back to the
  // state.
  if (saveNumber_.get_active() != s.saveContactPhone()) {
    syncing_ = true;
    saveNumber_.set_active(s.saveContactPhone());
    syncing_ = false;
  }
  error_.set_text(s.error().value_or(std::string()));
  error_.set_visible(s.error().has_value());
  save_.set_sensitive(s.canSave());
  saveIcon_.set_visible(!s.saving());
  saveSpinner_.set_visible(s.saving());
  if (s.saving())
    saveSpinner_.start();
  else
    saveSpinner_.stop();
  refreshMentions();
}

void CrmLogSheet::refreshMentions() {
  const std::vector<CrmPerson> contacts = state_->mentionHits();
  const std::vector<CrmPerson> colleagues = state_->colleagueHits();
  // A fingerprint of the chips on show. "c:" and "t:" keep a contact and a colleague with the same
  // id apart: contact 7 named Sara adds "c:7", a line break, "Sara" and another line break. When
  // it is unchanged the row is left alone, so ordinary refreshes do not replace chips under the
  // pointer.
  std::string shown;
  for (const CrmPerson& p : contacts) shown += "c:" + p.id + "\n" + p.fullName + "\n";
  for (const CrmPerson& p : colleagues) shown += "t:" + p.id + "\n" + p.fullName + "\n";
  if (shown == mentionsShown_) return;
  mentionsShown_ = shown;
  // The children are the cells the flow box wraps around the chips, so a chip and its cell leave
  // together.
  for (Gtk::Widget* child : mentions_.get_children()) mentions_.remove(*child);
  const auto addChip = [this](const std::string& key, Gtk::Widget& content, const std::string& fullName) {
    auto& chip = *Gtk::make_managed<Gtk::Button>();
    chip.set_name(key);
    chip.add(content);
    applyFixedStyle(chip,
                    "button { color: #FFFFFF; border: 1px solid #273449; background: #1C2A44;"
                    " border-radius: 999px; }");
    // Completing the mention rebuilds this row: done after the click, not inside it.
    chip.signal_clicked().connect([this, fullName] {
      // Tracking the sheet drops the call if the sheet is destroyed before the idle runs. The name
      // is copied because the button holding this handler may be replaced, and the lists it came
      // from are local.
      Glib::signal_idle().connect_once(sigc::track_obj([this, fullName] { state_->pickMention(fullName); }, *this));
    });
    mentions_.add(chip);
    // mentions_ is skipped by show_all, so chips added after build() have to be shown one by one.
    chip.show_all();
  };
  for (const CrmPerson& p : contacts) {
    auto& text = *Gtk::make_managed<Gtk::Label>("@" + p.fullName);
    addChip("crm-mention-" + p.id, text, p.fullName);
  }
  for (const CrmPerson& p : colleagues) {
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    row.pack_start(*Gtk::make_managed<fw::ui::Icon>(icons::users), Gtk::PACK_SHRINK);
    row.pack_start(*Gtk::make_managed<Gtk::Label>("@" + p.fullName), Gtk::PACK_SHRINK);
    auto& team = *Gtk::make_managed<Gtk::Label>("  " + tr("crmMentionTeam", language_));
    applyFixedStyle(team, "label { color: #94A3B8; font-size: 11px; }");
    row.pack_start(team, Gtk::PACK_SHRINK);
    // The longer prefix keeps widget names distinct when a colleague and a contact share an id.
    addChip("crm-mention-team-" + p.id, row, p.fullName);
  }
  for (Gtk::Widget* child : mentions_.get_children()) child->show();  // the flow box's own cells
  mentions_.set_visible(!shown.empty());
}

void CrmLogSheet::startSave() {
  if (!state_->canSave()) return;
  // The window is looked up before the save starts, because the sheet may have left it by the time
  // there is something to tell. Without a window the token is an empty one and the host is null.
  snack_->host = fw::ui::WindowHost::of(*this);
  snack_->alive = snack_->host ? snack_->host->lifetimeToken() : fw::LifetimeToken();
  fw::spawn(state_->save(), kLogPrefix);
}

void CrmLogSheet::closeWith(const CrmActivity& activity) {
  // The save may finish after the user has closed the sheet, so a missing or already closed modal
  // is left alone. The answer must hold exactly a CrmActivity, the type activityOf() casts to.
  auto* modal = enclosingModal(*this);
  if (modal && !modal->closed()) modal->close(std::any(activity));
}

fw::Task<std::optional<CrmActivity>> showCrmLogSheet(Gtk::Widget& context, fw::ProviderContainer& container,
                                                     CrmClient client, std::string kind,
                                                     std::optional<std::string> contactPhone,
                                                     std::optional<std::string> leadId) {
  // The fields are filled by position, and the last two have the same type, so swapping the number
  // and the lead id would still compile.
  CrmLogSheetArgs args{std::move(client), std::move(kind), std::move(contactPhone), std::move(leadId)};
  // This function is not a coroutine itself, so the sheet is built during the call and not when
  // the task is awaited.
  return activityOf(showOpsSheet(context, *Gtk::make_managed<CrmLogSheet>(container, std::move(args))));
}

}  // namespace app
