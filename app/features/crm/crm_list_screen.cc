/*
 * Lays out the frame of a CRM list screen once, then redraws it from watched providers. The
 * constructor wires the widgets, start() runs the first build, and later changes in a watched
 * value or in the search text run build() again. build() settles what the rights allow before it
 * hands over to the screen's buildContent(), which can fill the two slots, chips_ and body_,
 * through the helpers below. Those helpers make their views anew on each call, so whatever must
 * last between builds has to live in members.
 */
#include "features/crm/crm_list_screen.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/trimmed_text.h>
#include <ui/lucide.h>

#include <initializer_list>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/forbidden_error.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/pull_list.h"
#include "components/role_locked_view.h"
#include "data/crm/crm_providers.h"
#include "features/crm/crm_display.h"
#include "navigation/router/route_opening.h"

namespace app {

// The texts read here are starting values: read() takes the language once, while build() watches
// it and sets the title and the refresh tooltip again.
CrmListScreen::CrmListScreen(fw::ProviderContainer& container, fw::Router& router, Names names)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      ref_(container, [this] { build(); }),
      names_(names),
      bar_(names.bar, tr(names.titleKey, container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      refresh_(fw::ui::lucide::refreshCw, tr("offRetry", container.read(localeProvider))),
      add_({}, fw::ui::ActionButton::Kind::fab, fw::ui::lucide::plus) {
  set_name(names.screen);
  // Whether the bar offers a back step is settled once here; build() does not ask again.
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  refresh_.set_name(names.refresh);
  refresh_.signal_clicked().connect([this] { refresh(); });
  // A screen without a search field passes null, which must not reach set_name, since no string
  // can be built from it. The field is still packed below, and build() keeps it hidden.
  if (names.search) search_.set_name(names.search);
  search_.set_margin_start(16);
  search_.set_margin_end(16);
  search_.set_margin_top(8);
  search_.set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  search_.signal_changed().connect([this] { ref_.rebuild(); });
  search_.signal_icon_release().connect([this](Gtk::EntryIconPosition position, const GdkEventButton*) {
    // Emptying the text emits the changed signal, so the rebuild connected above follows by
    // itself. The magnifier icon on the other side does nothing.
    if (position == Gtk::ENTRY_ICON_SECONDARY) search_.set_text("");
  });
  chips_.set_margin_start(16);
  chips_.set_margin_end(16);
  chips_.set_margin_top(8);
  if (names.add) add_.set_name(names.add);
  add_.set_halign(Gtk::ALIGN_END);
  add_.set_valign(Gtk::ALIGN_END);
  add_.set_margin_end(16);
  add_.set_margin_bottom(16);
  add_.signal_clicked().connect([this] { add(); });
  overlay_.add(body_);
  overlay_.add_overlay(add_);
  // They follow the rights in build(), whoever calls show_all.
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&search_, &chips_, &refresh_, &add_})
    w->set_no_show_all(true);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(search_, Gtk::PACK_SHRINK);
  pack_start(chips_, Gtk::PACK_SHRINK);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
}

// The rebuild leads to buildContent(), which is pure virtual here, so this class's own constructor
// cannot make this call: the derived part must exist first.
void CrmListScreen::start() {
  bar_.addAction(refresh_);
  ref_.rebuild();
}

void CrmListScreen::addBarAction(Gtk::Widget& action) {
  // Without this, a show_all from a parent would bring back an action that build() has hidden.
  // Only the pointer is kept, so the action must live as long as builds can run.
  action.set_no_show_all(true);
  bar_.addAction(action);
  actions_.push_back(&action);
}

std::string CrmListScreen::query() const { return fw::trimmedText(search_.get_text().raw()); }

void CrmListScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr(names_.titleKey, language));
  // The return inside this branch comes before the manage right is watched and before
  // buildContent(), so a user without access causes neither.
  if (!ref_.watch(canUseCrmProvider)) {
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&search_, &chips_, &refresh_, &add_}) w->hide();
    for (Gtk::Widget* action : actions_) action->hide();
    body_.display(*Gtk::make_managed<RoleLockedView>(container_));
    return;
  }
  // Explicit visibility calls still work on widgets that show_all skips, so these lines bring back
  // what an earlier build without access had hidden.
  search_.set_visible(names_.search != nullptr);
  chips_.set_visible(names_.chips);
  refresh_.show();
  if (names_.searchHintKey) search_.set_placeholder_text(tr(names_.searchHintKey, language));
  refresh_.setTooltip(tr("offRetry", language));
  const bool canManage = ref_.watch(canManageCrmProvider);
  if (names_.add) add_.set_tooltip_text(tr(names_.addTooltipKey, language));
  add_.set_visible(names_.add && canManage);
  if (query().empty())
    search_.unset_icon(Gtk::ENTRY_ICON_SECONDARY);
  else
    search_.set_icon_from_icon_name("edit-clear-symbolic", Gtk::ENTRY_ICON_SECONDARY);
  buildContent(language);
}

void CrmListScreen::showState(const std::exception_ptr& error, bool failed, std::function<void()> retry,
                              const char* what) {
  // The order matters: without a failure `error` is null, so it is examined only once `failed` is
  // known to be true.
  if (!failed) return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  if (isForbiddenError(error)) return body_.display(*Gtk::make_managed<RoleLockedView>(container_));
  fw::debugLog(names_.screen, std::string(": ") + what + " did not load");
  body_.display(*Gtk::make_managed<LiveError>(container_, std::move(retry)));
}

void CrmListScreen::showStatusChips(const std::string& prefix, const std::optional<std::string>& current,
                                    const std::vector<std::string>& statuses, std::string (*keyOf)(std::string_view),
                                    std::uint32_t (*colorOf)(std::string_view),
                                    std::function<void(std::optional<std::string>)> pick, const std::string& language) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // With no `current`, "All" is selected, and an empty optional equals no status in the loop
  // below, so no other chip is selected with it. `pick` is copied into each chip because taps come
  // after this call has returned.
  auto& all = *Gtk::make_managed<crm_ui::Chip>(tr("crmFilterAll", language), !current, [pick] { pick(std::nullopt); });
  all.set_name(prefix + "all");
  row.pack_start(all, Gtk::PACK_SHRINK);
  for (const std::string& status : statuses) {
    auto& chip = *Gtk::make_managed<crm_ui::Chip>(
        tr(keyOf(status), language), current == status, [pick, status] { pick(status); }, colorOf(status));
    chip.set_name(prefix + status);
    row.pack_start(chip, Gtk::PACK_SHRINK);
  }
  auto& strip = *Gtk::make_managed<Gtk::ScrolledWindow>();
  strip.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  strip.add(row);
  // chips_ is skipped by show_all, so a call from above would not reach the strip; it shows its
  // own children here.
  strip.show_all();
  chips_.display(strip, false);
}

Gtk::Box& CrmListScreen::listColumn(int spacing, const std::string& introName, const std::string& introKey,
                                    const std::string& language) {
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, spacing);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  // The room depends on the button's name and not on the right to manage, so a user who does not
  // see the button gets the 88 as well.
  column.set_margin_bottom(names_.add ? 88 : 24);  // the add button floats over the end
  auto& intro = *Gtk::make_managed<Gtk::Label>(tr(introKey, language));
  intro.set_name(introName);
  intro.set_xalign(0);
  intro.set_line_wrap(true);
  applyFixedStyle(intro, "label { color: #94A3B8; }");
  column.pack_start(intro, Gtk::PACK_SHRINK);
  return column;
}

void CrmListScreen::packEmpty(Gtk::Box& column, const char* key) {
  column.pack_start(*Gtk::make_managed<LiveEmpty>(container_, key), Gtk::PACK_EXPAND_WIDGET);
}

void CrmListScreen::packRow(Gtk::Box& column, const std::string& name, Gtk::Widget& row) {
  // The name goes on the holder, so `row` keeps its own.
  auto& holder = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  holder.set_name(name);
  holder.pack_start(row, Gtk::PACK_SHRINK);
  column.pack_start(holder, Gtk::PACK_SHRINK);
}

void CrmListScreen::showList(const std::string& name, Gtk::Widget& column) {
  // refresh() is virtual and is called when the pull happens, so the derived screen's version
  // runs.
  showList(name, column, [this] { refresh(); });
}

void CrmListScreen::showList(const std::string& name, Gtk::Widget& column, std::function<void()> pulled) {
  body_.display(pullList(name, column, std::move(pulled)));
}

}  // namespace app
