/*
 * Fills a sheet with the recent calls it was given and reports the chosen one by its index. The
 * constructor sets up the fixed parts and then runs the first build; build() watches the locale,
 * so a language change runs it again, which rewrites the title and remakes the rows from the same
 * calls. A press on a row goes through choose(), which closes the enclosing modal layer with the
 * index.
 */
#include "components/recent_calls_sheet.h"

#include <glibmm/datetime.h>
#include <gtkmm/separator.h>
#include <ui/list_row.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>

#include <cstdio>

#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/theme/kavri_colors.h"
#include "base/time/medium_date.h"

namespace app {

namespace {

std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

RecentCallsSheet::RecentCallsSheet(fw::ProviderContainer& container, std::vector<RecentPhoneCall> calls)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      calls_(std::move(calls)),
      headerIcon_(fw::ui::lucide::history),
      ref_(container, [this] { build(); }) {
  set_name("recent-calls-sheet");
  set_border_width(16);
  applyFixedStyle(headerIcon_, "* { color: " + KavriColors::accentOrange.css() + "; }");
  title_.set_xalign(0.0f);
  applyFixedStyle(title_, "* { font-size: 16px; font-weight: 600; }");
  header_.pack_start(headerIcon_, Gtk::PACK_SHRINK);
  header_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(header_, Gtk::PACK_SHRINK);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_propagate_natural_height(true);
  scroller_.set_max_content_height(kMaxHeight);
  // `before` is null for the first row, which therefore gets no line above it; a row that already
  // has a header keeps it, since GTK can call this again for the same row.
  rows_.set_header_func([](Gtk::ListBoxRow* row, Gtk::ListBoxRow* before) {
    if (before && !row->get_header()) row->set_header(*Gtk::make_managed<Gtk::Separator>());
  });
  scroller_.add(rows_);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  ref_.rebuild();
  show_all_children();
}

// A type not named here, an empty one too, gets the outgoing glyph.
char32_t RecentCallsSheet::glyphFor(const std::string& type) {
  if (type == "incoming") return fw::ui::lucide::phoneIncoming;
  if (type == "missed") return fw::ui::lucide::phoneMissed;
  if (type == "rejected") return fw::ui::lucide::phoneOff;
  return fw::ui::lucide::phoneOutgoing;
}

std::string RecentCallsSheet::whenText(const RecentPhoneCall& call, const std::string& language) {
  if (call.dateMs == 0) return {};
  // The timestamp goes in as whole seconds and the rest is added as a fraction: 1500 ms is 1 s
  // plus 0.5 s.
  const auto at = Glib::DateTime::create_now_local(call.dateMs / 1000).add_seconds((call.dateMs % 1000) / 1000.0);
  return mediumDate(at, language) + " · " + twoDigits(at.get_hour()) + ":" + twoDigits(at.get_minute());
}

Gtk::Widget& RecentCallsSheet::iconFor(const RecentPhoneCall& call, std::size_t index) {
  const fw::ui::Color colour = alarming(call.type) ? KavriColors::alertRed : KavriColors::teal;
  auto* icon = Gtk::make_managed<fw::ui::Icon>(glyphFor(call.type));
  icon->set_name("recent-call-" + std::to_string(index) + "-icon");
  applyFixedStyle(*icon, "* { color: " + colour.css() +
                             "; font-size: 19px; min-width: 36px; min-height: 36px;"
                             " border-radius: 18px; background-color: " +
                             colour.withAlpha(14).css() + "; }");
  return *icon;
}

void RecentCallsSheet::build() {
  const std::string language = ref_.watch(localeProvider);
  title_.set_text(tr("phoneImportCallHistory", language));
  // A rebuild starts from an empty list, else each language change would add the calls once more.
  for (auto* child : rows_.get_children()) rows_.remove(*child);
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    const RecentPhoneCall& call = calls_[i];
    const std::string when = whenText(call, language);
    // A call without a name shows its phone as the title, and the phone stays on the second line
    // too.
    auto* row = Gtk::make_managed<fw::ui::ListRow>("recent-call-" + std::to_string(i),
                                                   call.name.empty() ? call.phone : call.name,
                                                   when.empty() ? call.phone : call.phone + "\n" + when);
    row->setLeading(iconFor(call, i));
    // The index stays right because calls_ does not change after construction.
    row->signalActivated().connect([this, i] { choose(i); });
    rows_.append(*row);
  }
  rows_.show_all();
}

// Outside a modal layer a choice does nothing.
void RecentCallsSheet::choose(std::size_t index) {
  if (auto* layer = enclosingModal(*this)) layer->close(index);
}

}  // namespace app
