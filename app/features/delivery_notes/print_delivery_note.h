#pragma once

#include <async/task.h>
#include <channels/printing_client.h>

#include <functional>
#include <string>

#include "data/concrete/domain/delivery_note_data.h"

namespace app {

// The texts of the printing that the caller translates.
struct DeliveryNotePrintLabels {
  std::string title;  // "Delivery note" in the user's language
};

// The print job's name: the title, a blank and the note's number, else its date.
std::string deliveryNoteJobName(const DeliveryNotePrintLabels& labels, const DeliveryNoteData& note);

// Builds the document the print dialog shows; asked anew for every dialog.
using DeliveryNoteLayout = std::function<fw::Task<std::string>(DeliveryNoteData)>;

// Opens the print dialog on the plant's note: A5 landscape without margins, no printer
// chosen beforehand, the document built by `layout` (the bundle's fonts by default).
// Completes when the dialog closes, printed or not; nothing is caught.
fw::Task<void> printDeliveryNote(DeliveryNotePrintLabels labels, DeliveryNoteData note,
                                 std::shared_ptr<const fw::PrintingClient> printing, DeliveryNoteLayout layout = {});

}  // namespace app
