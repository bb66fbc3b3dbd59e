/*
 * Lets the user pick one colleague and hands the choice back to an awaiting coroutine.
 * pickCallCandidate opens the sheet and waits for its modal to close, while the sheet's
 * constructor has already started load(). That ends in show(), which swaps the spinner for rows or
 * for the empty message. Activating a row reaches choose(), which closes the modal with the
 * candidate, and that value travels back as a std::any.
 */
#include "features/calls/call_candidate_sheet.h"

#include <async/spawn.h>
#include <glibmm/ustring.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/list_row.h>
#include <ui/window_host.h>

#include <any>
#include <stdexcept>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"

namespace app {

std::string candidateInitial(const std::string& name) {
  if (name.empty()) return "?";
  // Glib::ustring counts characters, not bytes, so "élodie" gives "É" and not the first half of a
  // two-byte sequence.
  const Glib::ustring text(name);
  return text.substr(0, 1).uppercase();
}

CallCandidateSheet::CallCandidateSheet(fw::ProviderContainer& container, Loader load, bool transfer)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10), container_(container), transfer_(transfer) {
  set_name("call-candidates");
  set_border_width(16);
  handle_.set_size_request(40, 4);
  handle_.set_halign(Gtk::ALIGN_CENTER);
  applyFixedStyle(handle_, "* { background-color: #CBD5E1; border-radius: 2px; }");
  pack_start(handle_, Gtk::PACK_SHRINK);
  title_.set_name("call-candidates-title");
  title_.set_xalign(0.0f);
  applyFixedStyle(title_, "* { font-size: 16px; font-weight: 600; }");
  pack_start(title_, Gtk::PACK_SHRINK);
  spinner_.set_name("call-candidates-spinner");
  pack_start(spinner_, Gtk::PACK_SHRINK);
  none_.set_name("call-candidates-none");
  none_.set_justify(Gtk::JUSTIFY_CENTER);
  none_.set_line_wrap(true);
  applyFixedStyle(none_, "* { color: #64748B; padding: 16px; }");
  pack_start(none_, Gtk::PACK_SHRINK);
  pack_start(rows_, Gtk::PACK_EXPAND_WIDGET);
  // Kept out of show_all, so that until show() runs the sheet has just its handle and the spinner.
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&title_, &none_, &rows_}) w->set_no_show_all(true);
  show_all_children();
  fw::spawn(this->load(std::move(load)), "call candidates: ");
}

fw::Task<void> CallCandidateSheet::load(Loader loader) {
  // The token is taken before the first suspension, because the sheet can be dismissed and
  // destroyed while the loader is still running.
  const fw::LifetimeToken alive = lifetime_.token();
  std::vector<CallCandidate> candidates;
  try {
    candidates = co_await loader();
  } catch (const std::exception& e) {
    // Shown like an empty list: there is nobody to pick.
    fw::debugLog("call candidates: ", std::string("the list failed: ") + e.what());
  }
  // From here on members are used, so a sheet that went during the wait must end the coroutine
  // here.
  if (!alive) co_return;
  show(candidates, container_.read(localeProvider));
}

void CallCandidateSheet::show(const std::vector<CallCandidate>& candidates, const std::string& language) {
  spinner_.hide();
  title_.show();
  if (candidates.empty()) {
    title_.set_text(tr(transfer_ ? "voipTransfer" : "voipInviteAgent", language));
    none_.set_text(tr("voipInviteNoCandidates", language));
    none_.show();
    return;
  }
  title_.set_text(tr(transfer_ ? "voipTransferTitle" : "voipInviteTitle", language));
  for (const CallCandidate& candidate : candidates) {
    auto* row = Gtk::make_managed<fw::ui::ListRow>("call-candidate-" + candidate.userId, candidate.name);
    auto* avatar = Gtk::make_managed<Gtk::Label>(candidateInitial(candidate.name));
    avatar->set_name("call-candidate-" + candidate.userId + "-initial");
    applyFixedStyle(*avatar,
                    "* { min-width: 36px; min-height: 36px; border-radius: 18px; font-weight: 800;"
                    " color: #0F766E; background-color: #CCFBF1; }");
    row->setLeading(*avatar);
    // The candidate is captured by copy: the vector belongs to load() and is gone by the time a
    // row is activated.
    row->signalActivated().connect([this, candidate] { choose(candidate); });
    rows_.append(*row);
  }
  rows_.show();
  rows_.show_all();
}

void CallCandidateSheet::choose(const CallCandidate& candidate) {
  // The value must be a CallCandidate itself, since pickCallCandidate casts to exactly that type.
  // Outside a modal the choice does nothing.
  if (auto* layer = enclosingModal(*this)) layer->close(candidate);
}

fw::Task<std::optional<CallCandidate>> pickCallCandidate(Gtk::Widget& context, fw::ProviderContainer& container,
                                                         CallCandidateSheet::Loader load, bool transfer) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) throw std::logic_error("the colleague picker needs a window with a WindowHost");
  auto* sheet = Gtk::make_managed<CallCandidateSheet>(container, std::move(load), transfer);
  fw::Task<std::any> closing = modalClosed(host->openSheet(*sheet));
  const std::any chosen = co_await std::move(closing);
  // The pointer form of any_cast gives null instead of throwing when the modal closed without a
  // CallCandidate, and that becomes "nobody chosen".
  const auto* candidate = std::any_cast<CallCandidate>(&chosen);
  if (!candidate) co_return std::nullopt;
  co_return *candidate;
}

}  // namespace app
