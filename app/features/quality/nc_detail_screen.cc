/*
 * Builds the page of one non-conformity from a loaded NcDetail, which carries the record, its
 * actions and its status history. QmRecordScreen's build does the watching and calls titleOf and
 * view when there is a detail to show. view fills one column from top to bottom, so the order of
 * the calls is the order on screen. Actions and history share the listRow helper, and rows are
 * named by position, so a name points to a place in the list and not to a lasting identity.
 */
#include "features/quality/nc_detail_screen.h"

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <ui/centred_column.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/quality/qm_text.h"
#include "data/quality/quality_providers.h"
#include "data/quality/quality_vocabulary.h"
#include "features/quality/qm_widgets.h"

namespace app {

namespace {

// Filled by position, in the order of QmRecordLook's fields; the title key is used until the
// record's number can replace it.
constexpr QmRecordLook kLook{"qm-nc-detail-screen", "qm-nc-detail-bar", "qmNcDetailTitle",
                             "non-conformity: ", "the detail did not load"};

}  // namespace

namespace {

// Returns a managed label that has no parent yet: the caller must pack it into a container, which
// then owns it.
Gtk::Label& heading(const std::string& text, const std::string& name) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0.0f);
  applyFixedStyle(label, "* { font-size: 16pt; font-weight: bold; }");
  return label;
}

// An icon, a title and a grey subtitle when there is one.
Gtk::Box& listRow(const std::string& name, char32_t glyph, const std::string& iconName, const std::string& title,
                  const std::string& subtitle) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row.set_name(name);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(glyph);
  icon.set_name(iconName);
  icon.set_valign(Gtk::ALIGN_START);
  row.pack_start(icon, Gtk::PACK_SHRINK);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& titleLine = *Gtk::make_managed<Gtk::Label>(title);
  // Child names derive from the row's, so "qm-action-0" gets "qm-action-0-title" and, if it has a
  // subtitle, "qm-action-0-subtitle".
  titleLine.set_name(name + "-title");
  titleLine.set_xalign(0.0f);
  titleLine.set_line_wrap(true);
  texts.pack_start(titleLine, Gtk::PACK_SHRINK);
  if (!subtitle.empty()) texts.pack_start(qmGreyLine(subtitle, name + "-subtitle"), Gtk::PACK_SHRINK);
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  return row;
}

// Puts the dot in just when both parts are present: "3 May" and "checked" give "3 May · checked",
// one part alone comes back unchanged, and two absent parts give an empty string, for which
// listRow leaves the subtitle out.
std::string joined(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (a && b) return *a + " · " + *b;
  return a ? *a : b.value_or("");
}

}  // namespace

NcDetailScreen::NcDetailScreen(fw::ProviderContainer& container, fw::Router& router, std::string id)
    : QmRecordScreen(container, router, nonConformityProvider, std::move(id), kLook) {
  // Called here and not in the base, since the overrides of titleOf and view can be reached once
  // this constructor is running.
  start();
}

std::string NcDetailScreen::titleOf(const NcDetail& record) const { return record.nc.number; }

Gtk::Widget& NcDetailScreen::view(const NcDetail& detail, const std::string& language, const std::string& zone) {
  const NonConformity& nc = detail.nc;
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_name("qm-nc-detail");
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(720, 0);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(16);
  column.set_margin_bottom(32);
  auto& chips = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  chips.set_margin_bottom(16);
  auto& status = QmChip::status(qmLabel(ncStatusKey, nc.status, language), nc.status);
  status.set_name("qm-nc-detail-status");
  chips.pack_start(status, Gtk::PACK_SHRINK);
  auto& severity = QmChip::severity(qmLabel(ncSeverityKey, nc.severity, language), nc.severity);
  severity.set_name("qm-nc-detail-severity");
  chips.pack_start(severity, Gtk::PACK_SHRINK);
  column.pack_start(chips, Gtk::PACK_SHRINK);
  // Skips absent values, so an open record simply lacks the rows for closing or cancelling. The
  // lambda borrows column and language and must not outlive this call.
  const auto field = [&column, &language](const char* key, const std::optional<std::string>& value) {
    if (value) column.pack_start(*Gtk::make_managed<QmField>(tr(key, language), *value), Gtk::PACK_SHRINK);
  };
  const auto day = [&zone, &language](const std::optional<std::string>& text) {
    return qmShownDay(text, zone, language);
  };
  field("qmTitleField", nc.title);
  // The source has a label in any case, so unlike its optional neighbours this row does not drop
  // out.
  field("qmSource", qmLabel(ncSourceKey, nc.source, language));
  field("qmDescription", nc.description);
  field("qmDeliveryNoteShort", nc.deliveryNoteNumber);
  field("qmDetectedOn", day(nc.detectedAt));
  field("qmDueOn", day(nc.dueDate));
  field("qmContainment", nc.containment);
  field("qmRootCause", nc.rootCause);
  field("qmClosedOn", day(nc.closedAt));
  field("qmCancelReason", nc.cancelReason);

  column.pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK, 8);
  column.pack_start(heading(tr("qmActions", language), "qm-actions-heading"), Gtk::PACK_SHRINK, 4);
  // The actions heading stays even with no actions, with a line that says so; the history section
  // further down is left out whole when it is empty.
  if (detail.actions.empty()) column.pack_start(qmGreyLine(tr("qmNoActions", language), "qm-no-actions"));
  int n = 0;
  for (const NcAction& action : detail.actions) {
    const std::string name = "qm-action-" + std::to_string(n++);
    std::string subtitle = qmLabel(actionKindKey, action.kind, language);
    // The kind opens the subtitle and the due day is added if there is one, so an action's
    // subtitle does not depend on a date.
    if (const auto due = day(action.dueDate)) subtitle += " · " + *due;
    // The state shows twice, in the glyph and in the icon's name: the first action is
    // "qm-action-0-done" or "qm-action-0-open".
    column.pack_start(listRow(name, action.done() ? fw::ui::lucide::circleCheck : fw::ui::lucide::circle,
                              name + (action.done() ? "-done" : "-open"), action.description, subtitle),
                      Gtk::PACK_SHRINK, 6);
  }
  if (!detail.history.empty()) {
    column.pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK, 8);
    column.pack_start(heading(tr("qmHistory", language), "qm-history-heading"), Gtk::PACK_SHRINK, 4);
    // The counter is shared with the actions above, so it restarts here; after three actions the
    // first history row would otherwise be "qm-history-3".
    n = 0;
    for (const NcStatusChange& change : detail.history) {
      const std::string name = "qm-history-" + std::to_string(n++);
      // A change is titled by the status it led to; the status before it is not shown. Its day and
      // note may both be absent, and the row is then a title alone.
      column.pack_start(
          listRow(name, fw::ui::lucide::history, name + "-icon", qmLabel(ncStatusKey, change.toStatus, language),
                  joined(day(change.changedAt), change.note)),
          Gtk::PACK_SHRINK, 2);
    }
  }
  auto& hint = qmGreyLine(tr("qmReadOnlyHint", language), "qm-read-only-hint");
  hint.set_margin_top(16);
  column.pack_start(hint, Gtk::PACK_SHRINK);
  scroller.add(column);
  // Widgets of this GTK start hidden, so the finished tree is shown in one go before the base puts
  // it in the body.
  scroller.show_all();
  return scroller;
}

}  // namespace app
