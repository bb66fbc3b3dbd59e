#include "components/pending_badge.h"

#include <state/state.h>
#include <ui/lucide.h>

#include <utility>

#include "components/fixed_style.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/sync/sync_providers.h"

namespace app {

namespace {

// Gold on every theme: the edge, an 18 % fill and the letters.
constexpr char kChipCss[] =
    "* { border: 1px solid #D4AF37; background-color: rgba(212,175,55,0.18); border-radius: 8px;"
    "    padding: 2px 6px; }";
constexpr char kTextCss[] = "* { color: #D4AF37; font-size: 11px; font-weight: 700; }";
constexpr char kIconCss[] = "* { color: #D4AF37; font-size: 11px; }";

}  // namespace

PendingBadge::PendingBadge(fw::ProviderContainer& container, std::string scope, std::string rowId)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0),
      scope_(std::move(scope)),
      rowId_(std::move(rowId)),
      icon_(fw::ui::lucide::clock),
      ref_(container, [this] { build(); }) {
  set_name("pending-badge");
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_CENTER);
  chip_.set_name(keyFor(scope_, rowId_));
  chip_.pack_start(icon_, Gtk::PACK_SHRINK);
  chip_.pack_start(text_, Gtk::PACK_SHRINK);
  icon_.show();
  text_.show();
  pack_start(chip_, Gtk::PACK_SHRINK);
  // A card that shows all its children must not show the chip with them.
  chip_.set_no_show_all(true);
  chip_.hide();
  ref_.rebuild();
}

std::string PendingBadge::keyFor(const std::string& scope, const std::string& rowId) {
  return "pending-" + scope + "-" + rowId;
}

void PendingBadge::build() {
  const auto ids = ref_.watch(pendingRowIdsProvider(scope_));
  // The ids are read again at every change of the scope; until the new read arrives the
  // last one stands, so that the badges of a list do not blink at every write.
  if (ids.hasError())
    known_.reset();
  else if (auto set = ids.valueOrNull())
    known_ = set->count(rowId_) > 0;
  if (!known_.value_or(false)) {
    chip_.hide();
    return;
  }
  text_.set_text(tr("syncPendingBadge", ref_.watch(localeProvider)));
  // Styled when first shown: a style of a widget's own costs for as long as the widget
  // lives, and most rows of a long list have nothing pending.
  if (!styled_) {
    applyFixedStyle(chip_, kChipCss);
    applyFixedStyle(text_, kTextCss);
    applyFixedStyle(icon_, kIconCss);
    styled_ = true;
  }
  chip_.show();
}

}  // namespace app
