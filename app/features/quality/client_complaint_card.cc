/*
 * Fills a clickable card from one complaint, top to bottom, in its constructor. There is no way to
 * update it, so a changed complaint needs a new card. The complaint is read only during
 * construction, and the click handler keeps nothing but onOpen.
 */
#include "features/quality/client_complaint_card.h"

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/quality/qm_text.h"
#include "data/quality/quality_vocabulary.h"
#include "features/quality/card_style.h"
#include "features/quality/qm_widgets.h"

namespace app {

ClientComplaintCard::ClientComplaintCard(const QualityComplaint& complaint, const std::string& language,
                                         const std::string& zone, std::function<void()> onOpen) {
  const std::string& id = complaint.id;
  set_name("qm-complaint-" + id);
  set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(*this, qm_card::kCardCss);
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  head.pack_start(qm_card::line("qm-complaint-title-" + id,
                                complaint.number + " · " + qmLabel(complaintCategoryKey, complaint.category, language),
                                "* { color: #FFFFFF; font-weight: 800; }"),
                  Gtk::PACK_EXPAND_WIDGET);
  auto& status = QmChip::status(qmLabel(complaintStatusKey, complaint.status, language), complaint.status);
  status.set_name("qm-complaint-status-" + id);
  head.pack_end(status, Gtk::PACK_SHRINK);
  column_.pack_start(head, Gtk::PACK_SHRINK);
  column_.pack_start(qm_card::line("qm-complaint-description-" + id, complaint.description, "* { color: #FFFFFF; }", 2),
                     Gtk::PACK_SHRINK);
  std::string meta;
  // The day can be missing, so the separator goes in only when there is text before it: day and
  // note give "day · note", a note alone starts without the dot. With neither, no label is made
  // and the column leaves no gap.
  if (const auto day = qmShownDay(complaint.receivedAt, zone, language)) meta = *day;
  if (complaint.deliveryNoteNumber) {
    if (!meta.empty()) meta += " · ";
    meta += tr("qmDeliveryNoteShort", language) + " " + *complaint.deliveryNoteNumber;
  }
  if (!meta.empty())
    column_.pack_start(qm_card::line("qm-complaint-meta-" + id, meta, "* { color: #6B7280; }"), Gtk::PACK_SHRINK);
  if (complaint.response)
    column_.pack_start(
        qm_card::line("qm-complaint-response-" + id, tr("qmResponse", language) + ": " + *complaint.response,
                      "* { color: #0F766E; font-weight: 600; }", 2),
        Gtk::PACK_SHRINK);
  add(column_);
  column_.show_all();
  signal_clicked().connect([onOpen = std::move(onOpen)] {
    // An empty callback makes the tap do nothing; calling it would throw std::bad_function_call.
    if (onOpen) onOpen();
  });
}

}  // namespace app
