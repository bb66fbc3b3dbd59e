/*
 * Loads one agreement, polling while the server has none ready, and shows a waiting, failed,
 * read-only or editing view. build() picks the view from loading_, failed_, manual_ and
 * agreement_, so a change of state is a change of those members followed by a rebuild. What the
 * user types lives in the two summary buffers and in rows_, not in the widgets, and so survives a
 * redraw. loading(), confirming() and skipping() are static coroutines that check a lifetime token
 * after a wait before they touch the screen. Confirming and skipping end in leave() when they
 * succeed.
 */
#include "features/calls/call_agreement_screen.h"

#include <async/cancelled_error.h>
#include <async/completer.h>
#include <async/spawn.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <http/http_exception.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/trimmed_text.h>
#include <ui/card.h>
#include <ui/dropdown.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/loading_spinner.h>
#include <ui/lucide.h>
#include <ui/text_field.h>
#include <ui/window_host.h>

#include <algorithm>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/calls/staff_agreement_api.h"
#include "data/wire/server_error_code.h"
#include "features/calls/agreement_items_view.h"
#include "navigation/router/route_opening.h"
#include "navigation/window/content_padding.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "call agreement: ";
constexpr int kLineHeight = 22;

// Labels wrap and start at the left; views that centre their text override xalign afterwards.
// Without css the label keeps the theme's look.
Gtk::Label& textLabel(const std::string& text, const char* css = nullptr) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_line_wrap(true);
  label.set_xalign(0);
  if (css) applyFixedStyle(label, std::string("* { ") + css + " }");
  return label;
}

// An insertion that would take the buffer past `limit` characters lets in only what fits,
// at the same place, and rings the bell; text already there is never cut.
sigc::connection limitCharacters(const Glib::RefPtr<Gtk::TextBuffer>& buffer, int limit) {
  // Marks the shortened insertion made below, which raises the same signal again; without the flag
  // the handler would judge its own insertion. It is held by pointer, so copies of the handler see
  // the same value.
  auto inserting = std::make_shared<bool>(false);
  // The last argument connects the handler ahead of the buffer's own insertion, so that stopping
  // the signal keeps the text out. The handler holds a plain pointer, since a counted one kept by
  // the buffer's own signal would keep the buffer alive for good.
  return buffer->signal_insert().connect(
      [raw = buffer.get(), limit, inserting](const Gtk::TextBuffer::iterator& at, const Glib::ustring& text, int) {
        if (*inserting) return;
        // With a limit of 10 and 8 characters there, pasting 5 finds room for 2: the whole
        // insertion is stopped and its first 2 characters are inserted instead. Room can be zero
        // or less, and then nothing goes in.
        const int room = limit - raw->get_char_count();
        if (static_cast<int>(text.length()) <= room) return;
        g_signal_stop_emission_by_name(raw->gobj(), "insert-text");
        if (room <= 0) return;
        const int offset = at.get_offset();
        *inserting = true;
        raw->insert(raw->get_iter_at_offset(offset), text.substr(0, room));
        *inserting = false;
      },
      false);
}

// Null when the widget is in no window host, so callers must test it.
fw::ui::SnackBarHost* messagesOf(Gtk::Widget& widget) {
  auto* host = fw::ui::WindowHost::of(widget);
  return host ? &host->snackBars() : nullptr;
}

fw::Task<bool> answerOf(fw::Completer<bool> answered) { co_return co_await answered.wait(); }

}  // namespace

// startedMs_ is taken here and not again, so the wait limit runs from the opening of the screen,
// also across retries.
CallAgreementScreen::CallAgreementScreen(fw::ProviderContainer& container, fw::Router& router, std::string id,
                                         std::chrono::milliseconds pollInterval, std::chrono::milliseconds waitLimit,
                                         AgreementWaitClock clock)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      id_(std::move(id)),
      pollInterval_(pollInterval),
      waitLimit_(waitLimit),
      clock_(std::move(clock)),
      startedMs_(clock_.nowMs()),
      bar_("agr-bar", tr("agrReviewTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      skip_("", fw::ui::ActionButton::Kind::outlined),
      confirm_("", fw::ui::ActionButton::Kind::filled, fw::ui::lucide::send),
      ref_(container, [this] { build(); }) {
  set_name("agr-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  skip_.set_name("agr-skip");
  confirm_.set_name("agr-confirm");
  skip_.signal_clicked().connect([this] { skip(); });
  confirm_.signal_clicked().connect([this] { confirm(); });
  actions_.set_name("agr-actions");
  actions_.set_column_homogeneous(true);
  actions_.set_column_spacing(12);
  actions_.set_margin_start(16);
  actions_.set_margin_end(16);
  actions_.set_margin_top(8);
  actions_.set_margin_bottom(12);
  actions_.attach(skip_, 0, 0, 1, 1);
  // Two of the three equal columns go to confirm, which makes it about twice as wide as skip.
  actions_.attach(confirm_, 1, 0, 2, 1);
  // The buttons are shown before the bar is shut out of show_all(); after that, build() alone
  // decides whether the bar is visible.
  skip_.show_all();
  confirm_.show_all();
  actions_.set_no_show_all(true);
  pack_end(actions_, Gtk::PACK_SHRINK);
  limits_.push_back(limitCharacters(summaryFr_, kSummaryLimit));
  limits_.push_back(limitCharacters(summaryAr_, kSummaryLimit));
  show_all_children();
  ref_.rebuild();
  load();
}

CallAgreementScreen::~CallAgreementScreen() {
  // The timer's callback holds a bare pointer to this screen, so it must not fire after this
  // point.
  pollTimer_.cancel();
  for (sigc::connection& limit : limits_) limit.disconnect();
  clearRows();
}

// The manual form counts as editable with no agreement at all; otherwise there must be a draft.
// build() shows the action bar by this answer.
bool CallAgreementScreen::editable() const {
  if (loading_ || failed_) return false;
  if (manual_) return true;
  return agreement_ && agreement_->isDraft();
}

// Takes what is in the buffers at this moment, untrimmed and with blank rows included.
AgreementEdit CallAgreementScreen::edit() const {
  AgreementEdit edit;
  edit.summaryFr = summaryFr_->get_text().raw();
  edit.summaryAr = summaryAr_->get_text().raw();
  for (const auto& row : rows_) edit.items.push_back(row->toItem());
  return edit;
}

// Asks for the agreement; at most one poll is ever pending, since each ask drops it first.
void CallAgreementScreen::load() {
  pollTimer_.cancel();
  fw::spawn(loading(this), kLogPrefix);
}

fw::Task<void> CallAgreementScreen::loading(CallAgreementScreen* self) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::shared_ptr<StaffAgreementApi> api = self->container_.read(staffAgreementApiProvider);
  bool notReady = false;
  std::exception_ptr failure;
  try {
    // The token's cancellable ties the request to the screen; the CancelledError of a cancelled
    // request is caught below and ends the task quietly.
    fw::Task<CallAgreement> getting = api->get(self->id_, alive.cancellable());
    CallAgreement agreement = co_await std::move(getting);
    if (!alive) co_return;
    self->fill(agreement);
    self->loading_ = false;
    self->failed_ = false;
    self->ref_.rebuild();
    co_return;
  } catch (const AgreementNotReady&) {
    // The flag carries the outcome out of the handler; the work on the screen waits for the token
    // check further down.
    notReady = true;
  } catch (const fw::CancelledError&) {
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (notReady) {
    // With a limit of 10000 ms, an interval of 3000 and quick replies, not-ready answers at 0,
    // 3000, 6000 and 9000 ms lead to another ask, and the one at 12000 opens the manual form. The
    // limit is thus checked when an answer arrives, not by a timer of its own.
    if (self->clock_.nowMs() - self->startedMs_ >= self->waitLimit_.count()) {
      self->loading_ = false;
      self->manual_ = true;
      // Gives the user one empty row to start from, but keeps rows that are there already, as
      // after a reload from the editor.
      if (self->rows_.empty()) self->rows_.push_back(std::make_shared<AgreementItemRow>("other"));
      self->ref_.rebuild();
    } else {
      // loading_ is left as it is, so the waiting view stays up between asks.
      self->pollTimer_ = self->clock_.timers(self->pollInterval_, [self] { self->load(); });
    }
    co_return;
  }
  fw::logFailure(kLogPrefix, "the agreement did not load", failure);
  self->loading_ = false;
  self->failed_ = true;
  self->ref_.rebuild();
}

// What the user typed wins: a summary field with anything in it stays, and so do the rows
// when any of them has text.
void CallAgreementScreen::fill(const CallAgreement& agreement) {
  // Kept even when the typed rows win below, since its status decides between the editor and the
  // read-only view. Leaving manual mode here also makes skip available again at the next rebuild.
  agreement_ = agreement;
  manual_ = false;
  // size() counts spaces too, so a summary of blanks is kept, while a row counts as typed only
  // when its trimmed text is not empty. A type or a value alone does not protect the rows.
  if (summaryFr_->size() == 0) summaryFr_->set_text(agreement.summaryFr.value_or(""));
  if (summaryAr_->size() == 0) summaryAr_->set_text(agreement.summaryAr.value_or(""));
  const bool typed = std::any_of(rows_.begin(), rows_.end(), [](const auto& row) {
    return !fw::trimmedText(row->text()->get_text().raw()).empty();
  });
  if (typed) return;
  clearRows();
  for (const AgreementItem& item : agreement.items)
    rows_.push_back(std::make_shared<AgreementItemRow>(item.type, item.text, item.value));
}

// Disposed rows must leave the list at once: fill() reads the text buffer of the rows in rows_
// without a null test.
void CallAgreementScreen::clearRows() {
  for (auto& row : rows_) row->dispose();
  rows_.clear();
}

void CallAgreementScreen::build() {
  // The watch runs this again on a change of language, which redraws the current view from the
  // buffers and rows.
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("agrReviewTitle", language));
  skip_.setLabel(tr("agrSkip", language));
  confirm_.setLabel(tr("agrConfirm", language));
  // display() is about to replace the view this box belongs to. The waiting and failed views set
  // no new one, and applyPadding() must not reach for a box that is gone.
  column_ = nullptr;
  // The order matters: loading_ wins over failed_, and manual_ opens the editor whatever
  // agreement_ holds.
  if (loading_) {
    body_.display(waitingView(language));
  } else if (failed_) {
    body_.display(failedView(language));
  } else if (agreement_ && !agreement_->isDraft() && !manual_) {
    body_.display(readOnlyView(*agreement_, language));
  } else {
    body_.display(editorView(language));
  }
  actions_.set_visible(editable());
  refreshActions();
}

// Run by build() and setBusy(), so both ways of changing state end in the same rule. In manual
// mode skip stays greyed and confirm is the one action left.
void CallAgreementScreen::refreshActions() {
  skip_.set_sensitive(!busy_ && !manual_);
  confirm_.set_sensitive(!busy_);
}

void CallAgreementScreen::setBusy(bool busy) {
  busy_ = busy;
  refreshActions();
}

Gtk::Widget& CallAgreementScreen::waitingView(const std::string& language) {
  auto& view = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  view.set_name("agr-waiting");
  view.set_valign(Gtk::ALIGN_CENTER);
  view.set_halign(Gtk::ALIGN_CENTER);
  view.pack_start(*Gtk::make_managed<fw::ui::LoadingSpinner>(), Gtk::PACK_SHRINK);
  auto& preparing = textLabel(tr("agrPreparing", language), "font-weight: 600;");
  preparing.set_name("agr-preparing");
  preparing.set_justify(Gtk::JUSTIFY_CENTER);
  preparing.set_xalign(0.5);
  view.pack_start(preparing, Gtk::PACK_SHRINK);
  auto& hint = textLabel(tr("agrPreparingHint", language), "font-size: 9pt; color: #6B7280;");
  hint.set_name("agr-preparing-hint");
  hint.set_justify(Gtk::JUSTIFY_CENTER);
  hint.set_xalign(0.5);
  view.pack_start(hint, Gtk::PACK_SHRINK);
  view.show_all();
  return view;
}

Gtk::Widget& CallAgreementScreen::failedView(const std::string& language) {
  auto& view = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  view.set_name("agr-failed");
  view.set_valign(Gtk::ALIGN_CENTER);
  view.set_halign(Gtk::ALIGN_CENTER);
  auto& text = textLabel(tr("agrLoadFailed", language));
  text.set_xalign(0.5);
  view.pack_start(text, Gtk::PACK_SHRINK);
  auto& retry = *Gtk::make_managed<fw::ui::ActionButton>(tr("clientRetry", language),
                                                           fw::ui::ActionButton::Kind::outlined);
  retry.set_name("agr-retry");
  retry.set_halign(Gtk::ALIGN_CENTER);
  // The flags are turned and the view redrawn here, because load() by itself changes nothing on
  // screen until an answer comes.
  retry.signal_clicked().connect([this] {
    failed_ = false;
    loading_ = true;
    ref_.rebuild();
    load();
  });
  view.pack_start(retry, Gtk::PACK_SHRINK);
  view.show_all();
  return view;
}

Gtk::Widget& CallAgreementScreen::readOnlyView(const CallAgreement& agreement, const std::string& language) {
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  auto& card = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_HORIZONTAL, 12);
  card.set_name("agr-status-card");
  // Anything but "skipped" gets the mail icon. The title key is built from the status, so a new
  // status needs its own agrStatus_ text.
  const bool skipped = agreement.status == "skipped";
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(skipped ? fw::ui::lucide::ban : fw::ui::lucide::mailCheck);
  icon.set_name("agr-status-icon");
  icon.set_valign(Gtk::ALIGN_CENTER);
  card.pack_start(icon, Gtk::PACK_SHRINK);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& title = textLabel(tr("agrStatus_" + agreement.status, language), "font-weight: 600;");
  title.set_name("agr-status-title");
  texts.pack_start(title, Gtk::PACK_SHRINK);
  if (agreement.emailTo) {
    auto& subtitle = textLabel(*agreement.emailTo, "color: #6B7280;");
    subtitle.set_name("agr-status-subtitle");
    texts.pack_start(subtitle, Gtk::PACK_SHRINK);
  }
  card.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  column.pack_start(card, Gtk::PACK_SHRINK);
  column.pack_start(*Gtk::make_managed<AgreementItemsView>(agreement, language), Gtk::PACK_SHRINK);
  return padded(column);
}

Gtk::Widget& CallAgreementScreen::editorView(const std::string& language) {
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  if (manual_) {
    auto& card = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_HORIZONTAL, 12);
    card.set_name("agr-manual-card");
    card.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::pencil), Gtk::PACK_SHRINK);
    card.pack_start(textLabel(tr("agrManualFill", language)), Gtk::PACK_EXPAND_WIDGET);
    column.pack_start(card, Gtk::PACK_SHRINK);
  } else if (agreement_ && agreement_->source == "ai") {
    auto& fromAi = textLabel(tr("agrFromAi", language), "font-size: 9pt; color: #6B7280;");
    fromAi.set_name("agr-from-ai");
    column.pack_start(fromAi, Gtk::PACK_SHRINK);
  }
  column.pack_start(summaryField("agr-summary-fr", tr("agrSummaryFr", language), summaryFr_, false),
                    Gtk::PACK_SHRINK);
  column.pack_start(summaryField("agr-summary-ar", tr("agrSummaryAr", language), summaryAr_, true),
                    Gtk::PACK_SHRINK);
  column.pack_start(textLabel(tr("agrItems", language), "font-size: 13pt; font-weight: 700;"), Gtk::PACK_SHRINK);
  int position = 0;
  // Names go by place in the list: once the first row is removed, agr-item-1 is redrawn as
  // agr-item-0.
  for (const auto& row : rows_) column.pack_start(itemEditor(row, position++, language), Gtk::PACK_SHRINK);
  auto& add = *Gtk::make_managed<fw::ui::ActionButton>(tr("agrAddItem", language), fw::ui::ActionButton::Kind::text,
                                                         fw::ui::lucide::plus);
  add.set_name("agr-add-item");
  add.set_halign(Gtk::ALIGN_START);
  add.signal_clicked().connect([this] { addRow(); });
  column.pack_start(add, Gtk::PACK_SHRINK);
  return padded(column);
}

Gtk::Widget& CallAgreementScreen::summaryField(const char* name, const std::string& label,
                                               const Glib::RefPtr<Gtk::TextBuffer>& buffer, bool rightToLeft) {
  auto& field = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  field.pack_start(textLabel(label, "font-weight: 600;"), Gtk::PACK_SHRINK);
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.set_shadow_type(Gtk::SHADOW_IN);
  // The field grows with its text from 44 to 110 pixels, two to five lines of 22, and scrolls
  // beyond that.
  scroller.set_min_content_height(2 * kLineHeight);
  scroller.set_max_content_height(5 * kLineHeight);
  scroller.set_propagate_natural_height(true);
  auto& text = *Gtk::make_managed<Gtk::TextView>(buffer);
  text.set_name(name);
  text.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  text.set_left_margin(8);
  text.set_right_margin(8);
  text.set_top_margin(6);
  text.set_bottom_margin(6);
  // The Arabic summary reads right to left whatever the interface's direction.
  if (rightToLeft) text.set_direction(Gtk::TEXT_DIR_RTL);
  scroller.add(text);
  field.pack_start(scroller, Gtk::PACK_SHRINK);
  return field;
}

Gtk::Widget& CallAgreementScreen::itemEditor(const std::shared_ptr<AgreementItemRow>& row, int position,
                                             const std::string& language) {
  const std::string name = "agr-item-" + std::to_string(position);
  // The dropdown's callback holds the row weakly, so a card that outlives its row changes nothing.
  const std::weak_ptr<AgreementItemRow> held = row;
  auto& card = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 8);
  card.set_name(name);
  auto& top = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& type = *Gtk::make_managed<fw::ui::Dropdown>(name + "-type", "");
  for (const char* known : AgreementItem::kTypes) type.addOption(known, tr(std::string("agrType_") + known, language));
  // Selected before the signal is connected, so the first setting does not come back as a choice
  // of the user.
  type.setSelected(row->type());
  type.signalChanged().connect([held, &type] {
    if (auto chosen = held.lock()) chosen->setType(type.selected());
  });
  top.pack_start(type, Gtk::PACK_EXPAND_WIDGET);
  auto& remove = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::trash2, tr("agrRemoveItem", language));
  remove.set_name(name + "-remove");
  remove.set_valign(Gtk::ALIGN_END);
  // The bare pointer serves for comparison: removeRow() looks it up in rows_ and works on the
  // entry it finds there.
  remove.signal_clicked().connect([this, target = row.get()] { removeRow(target); });
  top.pack_start(remove, Gtk::PACK_SHRINK);
  card.pack_start(top, Gtk::PACK_SHRINK);
  auto field = [&card](const std::string& key, const std::string& label, const Glib::RefPtr<Gtk::EntryBuffer>& buffer,
                       int limit) {
    auto& input = *Gtk::make_managed<fw::ui::TextField>(key, label);
    // GTK keeps an entry's maximum length in its buffer, so the row's buffer must be in place
    // before the limit is set.
    input.entry().set_buffer(buffer);
    input.setMaxLength(limit);
    card.pack_start(input, Gtk::PACK_SHRINK);
  };
  field(name + "-text", tr("agrItemText", language), row->text(), kItemTextLimit);
  field(name + "-value", tr("agrItemValue", language), row->value(), kItemValueLimit);
  return card;
}

// The content column, centred in the window and scrolled.
Gtk::Widget& CallAgreementScreen::padded(Gtk::Widget& content) {
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.set_vexpand(true);
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column.pack_start(content, Gtk::PACK_SHRINK);
  scroller.add(column);
  column_ = &column;
  applyPadding();
  scroller.show_all();
  return scroller;
}

void CallAgreementScreen::applyPadding() {
  if (!column_) return;
  const ContentPadding padding = centeredContentPadding(*this, 16, 16);
  // This also runs during size allocation, where a changed margin asks for a new layout, so the
  // side margins are touched only when they differ.
  if (column_->get_margin_start() != padding.left) column_->set_margin_start(padding.left);
  if (column_->get_margin_end() != padding.right) column_->set_margin_end(padding.right);
  column_->set_margin_top(padding.top);
  column_->set_margin_bottom(padding.bottom);
}

void CallAgreementScreen::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  applyPadding();
}

void CallAgreementScreen::addRow() {
  rows_.push_back(std::make_shared<AgreementItemRow>("other"));
  ref_.rebuild();
}

void CallAgreementScreen::removeRow(AgreementItemRow* row) {
  auto found = std::find_if(rows_.begin(), rows_.end(), [row](const auto& held) { return held.get() == row; });
  // A request for a row that has already gone finds nothing and ends here.
  if (found == rows_.end()) return;
  (*found)->dispose();
  rows_.erase(found);
  ref_.rebuild();
}

void CallAgreementScreen::confirm() {
  if (busy_) return;
  fw::spawn(confirming(this), kLogPrefix);
}

fw::Task<void> CallAgreementScreen::confirming(CallAgreementScreen* self) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  // The message area and its texts are taken now: a failure is told even after the page
  // has been left.
  fw::ui::SnackBarHost* messages = messagesOf(*self);
  auto* host = fw::ui::WindowHost::of(*self);
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken();
  const std::string language = self->container_.read(localeProvider);
  const std::string sent = tr("agrSent", language);
  const std::string notReadyYet = tr("agrNotReadyYet", language);
  const std::string closed = tr("agrClosed", language);
  const std::string actionFailed = tr("agrActionFailed", language);
  const std::shared_ptr<StaffAgreementApi> api = self->container_.read(staffAgreementApiProvider);
  self->setBusy(true);
  std::string message = actionFailed;
  bool reload = false;
  try {
    // edit() is read once, here. The request gets no cancellable, so it is not called off through
    // one when the page is left.
    fw::Task<CallAgreement> confirmingTask = api->confirm(self->id_, self->edit());
    CallAgreement confirmed = co_await std::move(confirmingTask);
    if (!alive) co_return;
    self->agreement_ = std::move(confirmed);
    self->setBusy(false);
    if (messages && hostAlive) messages->showMessage(sent);
    self->leave();
    co_return;
  } catch (const fw::HttpException& failure) {
    fw::logFailure(kLogPrefix, "the agreement was not confirmed", std::current_exception());
    // The server's code is looked at before the status, so a closed agreement is told as closed
    // even under a 404.
    if (serverErrorCode(std::current_exception()) == "agreement_closed") {
      message = closed;
      reload = true;
    } else if (failure.statusCode() == 404) {
      message = notReadyYet;
    }
  } catch (...) {
    fw::logFailure(kLogPrefix, "the agreement was not confirmed", std::current_exception());
  }
  // Told under the host's token, ahead of the check on the screen, which may have been left during
  // the request.
  if (messages && hostAlive) messages->showErrorMessage(message);
  if (!alive) co_return;
  self->setBusy(false);
  // Fetches the agreement's present state; when it is no longer a draft, build() swaps the editor
  // for the read-only view.
  if (reload) self->load();
}

void CallAgreementScreen::skip() {
  if (busy_) return;
  fw::spawn(skipping(this), kLogPrefix);
}

fw::Task<void> CallAgreementScreen::skipping(CallAgreementScreen* self) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  auto* host = fw::ui::WindowHost::of(*self);
  // With no window host there is nowhere to ask, and nothing is skipped unasked.
  if (!host) co_return;
  const fw::LifetimeToken hostAlive = host->lifetimeToken();
  const std::string language = self->container_.read(localeProvider);
  fw::ui::AlertDialog& dialog =
      host->openDialog("agr-skip-dialog", tr("agrSkipTitle", language), tr("agrSkipBody", language));
  dialog.addButton("agr-skip-cancel", tr("agrCancel", language));
  dialog.addButton("agr-skip-yes", tr("agrSkip", language), fw::ui::ActionButton::Kind::filled);
  fw::Completer<bool> answered;
  // A response other than agr-skip-yes counts as no. The completer takes one result, so a second
  // response is dropped.
  dialog.signalResponse().connect([answered](const std::string& response) mutable {
    if (!answered.isCompleted()) answered.complete(response == "agr-skip-yes");
  });
  const bool yes = co_await answerOf(answered);
  // The page and the window may both have gone while the dialog was open, and both are needed to
  // go on.
  if (!yes || !alive || !hostAlive) co_return;
  fw::ui::SnackBarHost* messages = &host->snackBars();
  const std::string skipped = tr("agrSkipped", language);
  const std::string actionFailed = tr("agrActionFailed", language);
  self->setBusy(true);
  try {
    fw::Task<CallAgreement> skippingTask = self->container_.read(staffAgreementApiProvider)->skip(self->id_);
    (void)co_await std::move(skippingTask);
  } catch (...) {
    fw::logFailure(kLogPrefix, "the agreement was not skipped", std::current_exception());
    // Two tokens for two owners: the message belongs to the window, the buttons to the page.
    if (hostAlive) messages->showErrorMessage(actionFailed);
    if (alive) self->setBusy(false);
    co_return;
  }
  if (hostAlive) messages->showMessage(skipped);
  if (!alive) co_return;
  self->setBusy(false);
  self->leave();
}

// Back one page, or home when there is nothing to go back to.
void CallAgreementScreen::leave() { takeBackStep(container_, router_); }

}  // namespace app
