/*
 * Lays out one non-conformity as a button whose whole area can be tapped. The constructor does the
 * work once from its arguments and keeps no reference to the record, so a changed record needs a
 * new card.
 */
#include "features/quality/nc_card.h"

#include "components/fixed_style.h"
#include "data/quality/qm_text.h"
#include "data/quality/quality_vocabulary.h"
#include "features/quality/card_style.h"
#include "features/quality/qm_widgets.h"

namespace app {

NcCard::NcCard(const NonConformity& nc, const std::string& language, const std::string& zone,
               std::function<void()> onOpen) {
  set_name("qm-nc-" + nc.id);
  set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(*this, qm_card::kCardCss);
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // The number takes the spare width, which pushes the status chip to the far end of the row.
  head.pack_start(
      qm_card::line("qm-nc-number-" + nc.id, nc.number, "* { color: #FFFFFF; font-size: 13pt; font-weight: 800; }"),
      Gtk::PACK_EXPAND_WIDGET);
  auto& status = QmChip::status(qmLabel(ncStatusKey, nc.status, language), nc.status);
  status.set_name("qm-nc-status-" + nc.id);
  head.pack_end(status, Gtk::PACK_SHRINK);
  column_.pack_start(head, Gtk::PACK_SHRINK);
  column_.pack_start(qm_card::line("qm-nc-headline-" + nc.id, nc.headline(),
                                   "* { color: #FFFFFF; font-size: 16pt; font-weight: bold; }", 2),
                     Gtk::PACK_SHRINK);
  auto& meta = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  meta.pack_start(QmChip::severity(qmLabel(ncSeverityKey, nc.severity, language), nc.severity), Gtk::PACK_SHRINK);
  std::string text = qmLabel(ncSourceKey, nc.source, language);
  // detectedAt is preferred and createdAt stands in when it is absent. With a day the line reads
  // "source · day"; with none, the source stands alone without the dot.
  if (const auto day = qmShownDay(nc.detectedAt ? nc.detectedAt : nc.createdAt, zone, language)) text += " · " + *day;
  meta.pack_start(qm_card::line("qm-nc-meta-" + nc.id, text, "* { color: #6B7280; }"), Gtk::PACK_EXPAND_WIDGET);
  column_.pack_start(meta, Gtk::PACK_SHRINK);
  add(column_);
  column_.show_all();
  // The handler owns onOpen, as the constructor's parameter ends with the call. The check is
  // needed because calling an empty std::function throws.
  signal_clicked().connect([onOpen = std::move(onOpen)] {
    if (onOpen) onOpen();
  });
}

}  // namespace app
