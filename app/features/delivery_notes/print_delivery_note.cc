/*
 * Prints one delivery note: the job name is formed first, the PDF bytes are awaited from the
 * caller's layout or the plant's own, and the dialog opens once they are complete.
 */
#include "features/delivery_notes/print_delivery_note.h"

#include "features/delivery_notes/plant_delivery_note_pdf.h"

namespace app {

std::string deliveryNoteJobName(const DeliveryNotePrintLabels& labels, const DeliveryNoteData& note) {
  return labels.title + " " + note.number().value_or(note.date());
}

fw::Task<void> printDeliveryNote(DeliveryNotePrintLabels labels, DeliveryNoteData note,
                                 std::shared_ptr<const fw::PrintingClient> printing, DeliveryNoteLayout layout) {
  const std::string name = deliveryNoteJobName(labels, note);
  std::string pdf;
  // An empty std::function tests false, so the default argument `{}` leads to the plant's page.
  if (layout) {
    auto built = layout(note);
    pdf = co_await built;
  } else {
    auto built = buildPlantDeliveryNotePdf(note);
    pdf = co_await built;
  }
  auto dialog = printing->layoutPdf(std::move(pdf), name, plantNoteFormat());
  co_await dialog;
}

}  // namespace app
