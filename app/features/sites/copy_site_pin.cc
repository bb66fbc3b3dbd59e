/*
 * Asks which same-named sites should take one site's pin, then copies it to them. A press starts
 * the coroutine copy(), which reads the groups, shows CopyPinDialog, waits for it to close and
 * sends the chosen names on. The dialog keeps the ticked names in chosen_, and its label, its
 * enabled state and its answer are worked out from that set. The button can be destroyed during
 * any wait, so copy() holds two tokens, one for the button and one for the window, and checks them
 * before it touches either.
 */
#include "features/sites/copy_site_pin.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <state/widget_ref.h>
#include <text/filled_text.h>
#include <ui/lucide.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <any>

#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "features/sites/site_form.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "site pin copy: ";

// The host pointer alone proves nothing after a wait, because the window may have closed
// meanwhile. The token is tested before the pointer is followed, and without a live window the
// message is dropped.
void tell(fw::ui::WindowHost* host, const fw::LifetimeToken& hostAlive, const std::string& text) {
  if (host && hostAlive) host->snackBars().showMessage(text);
}

}  // namespace

// The optional is tested, not the number, so 0 is still written as "0". With "Apply to {n} sites",
// 5 gives "Apply to 5 sites".
std::string sitePinText(const std::string& key, const std::string& language, std::optional<std::int64_t> n) {
  return fw::filled(tr(key, language), "{n}", n ? std::to_string(*n) : std::string());
}

CopyPinDialog::CopyPinDialog(const SameNamePreview& preview, const std::string& language)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      preview_(preview),
      language_(language),
      title_(tr("sitesCopyPinTitle", language)),
      note_(tr("sitesCopyPinHandKept", language)),
      cancel_(tr("cancel", language), fw::ui::ActionButton::Kind::text),
      apply_("", fw::ui::ActionButton::Kind::filled) {
  set_name("copy-pin-dialog");
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);
  title_.set_line_wrap(true);
  body().set_spacing(12);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  // A pin needs both coordinates; with either one absent the dialog has no point row.
  if (preview_.latitude && preview_.longitude) {
    point_.set_name("copy-pin-point");
    point_.set_text(siteCoord6(*preview_.latitude) + ", " + siteCoord6(*preview_.longitude));
    // Without a fixed direction, a right-to-left language could lay out the pair with the
    // longitude first.
    point_.set_direction(Gtk::TEXT_DIR_LTR);
    point_.set_xalign(0.0f);
    applyFixedStyle(point_, "label { color: #94A3B8; }");
    body().pack_start(point_, Gtk::PACK_SHRINK);
  }
  for (const SameNameGroup& group : preview_.groups) {
    // Each name enters the set as its row is created ticked, so rows and set agree from the start.
    // The row is made active before its handler is connected, so this first tick does not run the
    // handler.
    chosen_.insert(group.name);
    auto& row = *Gtk::make_managed<Gtk::CheckButton>();
    row.set_name("copy-pin-" + group.name);
    row.set_active(true);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto& name = *Gtk::make_managed<Gtk::Label>(group.name);
    name.set_xalign(0.0f);
    auto& count = *Gtk::make_managed<Gtk::Label>(sitePinText("sitesCopyPinCount", language_, group.count));
    count.set_xalign(0.0f);
    applyFixedStyle(count, "label { color: #94A3B8; font-size: 12px; }");
    texts.pack_start(name, Gtk::PACK_SHRINK);
    texts.pack_start(count, Gtk::PACK_SHRINK);
    row.add(texts);
    const std::string groupName = group.name;
    row.signal_toggled().connect([this, &row, groupName] {
      if (row.get_active())
        chosen_.insert(groupName);
      else
        chosen_.erase(groupName);
      refresh();
    });
    rows_.pack_start(row, Gtk::PACK_SHRINK);
  }
  // The list takes its natural height up to 360 pixels and scrolls beyond that, so many groups
  // cannot push the buttons out of the dialog.
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_propagate_natural_height(true);
  scroller_.set_min_content_width(360);
  scroller_.set_max_content_height(360);
  scroller_.add(rows_);
  body().pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  note_.set_xalign(0.0f);
  note_.set_line_wrap(true);
  applyFixedStyle(note_, "label { color: #94A3B8; font-size: 12px; }");
  body().pack_start(note_, Gtk::PACK_SHRINK);
  cancel_.set_name("cancel");
  apply_.set_name("copy-pin-apply");
  cancel_.signal_clicked().connect([this] { close(); });
  // The sum is checked here as well as in refresh(), so the dialog never closes with an answer
  // that stands for no sites.
  apply_.signal_clicked().connect([this] {
    if (chosenCount() != 0) close(std::any(chosen()));
  });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  actions_.pack_start(apply_, Gtk::PACK_SHRINK);
  body().pack_start(actions_, Gtk::PACK_SHRINK);
  // The apply button was built with an empty label; this call gives it its first text and enabled
  // state.
  refresh();
  show_all_children();
  focusPanel();
}

// Walks the preview and not the set, so the names come out in the order of the rows rather than
// sorted.
std::vector<std::string> CopyPinDialog::chosen() const {
  std::vector<std::string> names;
  for (const SameNameGroup& group : preview_.groups)
    if (chosen_.count(group.name)) names.push_back(group.name);
  return names;
}

// Adds up sites, not groups: ticked groups of 3 and 2 sites give 5, and unticking the second
// leaves 3.
std::int64_t CopyPinDialog::chosenCount() const {
  std::int64_t sum = 0;
  for (const SameNameGroup& group : preview_.groups)
    if (chosen_.count(group.name)) sum += group.count;
  return sum;
}

// Must run after every change to chosen_, or the button would show an old sum and could stay
// enabled at 0.
void CopyPinDialog::refresh() {
  const std::int64_t count = chosenCount();
  apply_.setLabel(sitePinText("sitesCopyPinApply", language_, count));
  apply_.set_sensitive(count != 0);
}

CopySitePinButton::CopySitePinButton(fw::ProviderContainer& container, std::string siteId)
    : container_(container), siteId_(std::move(siteId)), icon_(fw::ui::lucide::copy) {
  set_name(kKey);
  label_.set_text(tr("sitesCopyPin", container.read(localeProvider)));
  label_.set_line_wrap(true);
  content_.set_halign(Gtk::ALIGN_CENTER);
  content_.pack_start(icon_, Gtk::PACK_SHRINK);
  content_.pack_start(spinner_, Gtk::PACK_SHRINK);
  content_.pack_start(label_, Gtk::PACK_SHRINK);
  add(content_);
  applyFixedStyle(*this,
                  "button { background: transparent; border: 1px solid rgba(148,163,184,0.6); border-radius: 10px;"
                  " padding: 8px 12px; color: #FFFFFF; }");
  signal_clicked().connect([this] {
    if (busy_) return;
    // The coroutine gets its own copy of the id and a token, because it may still be running after
    // the button is destroyed.
    fw::spawn(copy(this, &container_, siteId_, lifetime_.token()), kLogPrefix);
  });
  // Keeps a show_all() from here or from a parent from revealing the spinner while nothing is
  // running. setBusy() can still show it, since set_visible() ignores this flag.
  spinner_.set_no_show_all(true);
  show_all_children();
  spinner_.hide();
}

void CopySitePinButton::setBusy(bool busy) {
  busy_ = busy;
  set_sensitive(!busy);
  icon_.set_visible(!busy);
  spinner_.set_visible(busy);
}

fw::Task<void> CopySitePinButton::copy(CopySitePinButton* self, fw::ProviderContainer* container, std::string siteId,
                                       fw::LifetimeToken alive) {
  // Language and window are looked up before the first wait, while the button surely exists; later
  // messages need neither lookup again.
  const std::string language = container->read(localeProvider);
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self);
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken();
  self->setBusy(true);
  // This ref belongs to the coroutine and not to the button, so it stays usable for the copy after
  // the button is gone. Nothing is to be rebuilt, hence the empty callback.
  fw::WidgetRef ref(*container, [] {});
  SameNamePreview preview;
  bool failed = false;
  try {
    fw::Task<SameNamePreview> asking = fetchSameName(ref, siteId, alive.cancellable());
    preview = co_await std::move(asking);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the same-name sites were not read", std::current_exception());
    failed = true;
  }
  if (failed) {
    if (alive) {
      self->setBusy(false);
      tell(host, hostAlive, tr("sitesCopyPinFailed", language));
    }
    co_return;
  }
  if (!alive) co_return;
  // The button is unlocked before the dialog opens and locked again only once names were chosen,
  // so a cancelled dialog leaves nothing to undo.
  self->setBusy(false);
  // Tested before the empty list, so a name that is too general gets its own message even when no
  // groups came with it.
  if (preview.tooGeneral) co_return tell(host, hostAlive, tr("sitesCopyPinTooGeneral", language));
  if (preview.groups.empty()) co_return tell(host, hostAlive, tr("sitesCopyPinNone", language));
  if (!host) co_return;
  auto& dialog = *Gtk::make_managed<CopyPinDialog>(preview, language);
  host->openModal(dialog);
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any answer = co_await std::move(closing);
  // The pointer form of any_cast gives null for an empty answer instead of throwing, so "Cancel"
  // ends quietly at the next check.
  const auto* names = std::any_cast<std::vector<std::string>>(&answer);
  if (!alive || !names || names->empty()) co_return;
  self->setBusy(true);
  std::int64_t updated = 0;
  failed = false;
  try {
    // Closing the sheet does not call the copy off: its outcome is still told.
    fw::Task<std::int64_t> copying = copySitePin(ref, siteId, *names, hostAlive.cancellable());
    updated = co_await std::move(copying);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the pin was not copied", std::current_exception());
    failed = true;
  }
  if (failed)
    tell(host, hostAlive, tr("sitesCopyPinFailed", language));
  else if (alive)
    tell(host, hostAlive, sitePinText("sitesCopyPinDone", language, updated));
  // The button may have gone during the copy, so the token is asked once more before self is used.
  if (alive) self->setBusy(false);
}

}  // namespace app
