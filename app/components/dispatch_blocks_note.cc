/*
 * Shows dispatch blocks in a red box and a failed or pending check in an amber label. Both parts
 * exist from the start; setBlocks rebuilds the lines, sets the texts and decides what is visible,
 * so it has to be called again whenever the blocks, the check or the language change.
 */
#include "components/dispatch_blocks_note.h"

#include "components/fixed_style.h"
#include "base/i18n/tr.h"
#include "data/dispatch/dispatch_block_text.h"

namespace app {

namespace {

constexpr char kBoxCss[] =
    "* { background-color: rgba(220,53,69,0.10); border: 1px solid rgba(220,53,69,0.50); border-radius: 10px;"
    " padding: 10px; }";
constexpr char kRedText[] = "* { color: #DC3545; }";
constexpr char kTitleCss[] = "* { color: #DC3545; font-weight: 800; }";
constexpr char kUncheckedCss[] =
    "* { color: #F59E0B; background-color: rgba(245,158,11,0.10); border: 1px solid rgba(245,158,11,0.50);"
    " border-radius: 10px; padding: 10px; }";

}  // namespace

DispatchBlocksNote::DispatchBlocksNote() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  set_name("hse-dispatch-blocks-note");
  box_.set_name("hse-dispatch-blocks");
  box_.set_margin_top(6);
  box_.set_margin_bottom(6);
  applyFixedStyle(box_, kBoxCss);
  title_.set_name("hse-dispatch-blocks-title");
  title_.set_xalign(0.0f);
  applyFixedStyle(title_, kTitleCss);
  box_.pack_start(title_, Gtk::PACK_SHRINK);
  box_.pack_start(lines_, Gtk::PACK_SHRINK);
  unchecked_.set_name("hse-dispatch-unchecked");
  unchecked_.set_xalign(0.0f);
  unchecked_.set_line_wrap(true);
  unchecked_.set_margin_top(6);
  unchecked_.set_margin_bottom(6);
  applyFixedStyle(unchecked_, kUncheckedCss);
  pack_start(box_, Gtk::PACK_SHRINK);
  pack_start(unchecked_, Gtk::PACK_SHRINK);
  // Keeps a show_all on a parent from revealing a part that setBlocks has hidden.
  box_.set_no_show_all(true);
  unchecked_.set_no_show_all(true);
  // Starts out with no blocks and as checked, which hides everything.
  setBlocks({}, true, "en");
}

void DispatchBlocksNote::setBlocks(const std::vector<DispatchBlock>& blocks, bool checked,
                                   const std::string& language) {
  // get_children returns a list of its own, so removing while looping is fine; the managed labels
  // are destroyed once removed.
  for (auto* old : lines_.get_children()) lines_.remove(*old);
  title_.set_text(tr("hseDispatchBlockedTitle", language));
  int n = 0;
  for (const DispatchBlock& block : blocks) {
    auto* line = Gtk::make_managed<Gtk::Label>("• " + dispatchBlockText(language, block));
    line->set_name("hse-dispatch-block-" + std::to_string(n++));
    line->set_xalign(0.0f);
    line->set_line_wrap(true);
    applyFixedStyle(*line, kRedText);
    lines_.pack_start(*line, Gtk::PACK_SHRINK);
    line->show();
  }
  // show_all does not go into box_, so its title and lines are shown by hand.
  title_.show();
  lines_.show();
  box_.set_visible(!blocks.empty());
  unchecked_.set_text(tr("hseChecksUnavailable", language));
  unchecked_.set_visible(!checked);
  // No blocks and checked hides the whole note; no blocks but unchecked leaves just the amber
  // notice; blocks while unchecked show both.
  set_visible(!blocks.empty() || !checked);
}

}  // namespace app
