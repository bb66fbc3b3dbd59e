#pragma once

#include <async/task.h>
#include <channels/printing_client.h>
#include <pdf/pdf_document.h>

#include <map>
#include <memory>
#include <string>

#include "data/concrete/domain/delivery_note_data.h"

namespace app {

// The plant's delivery note: the paper that travels with a loaded truck mixer, one A5
// landscape page in French laid out like the plant's pre-printed form.

// 210 × 148 mm in points, without margins.
fw::PrintingClient::PageFormat plantNoteFormat();

// Where the page put its tick boxes and its value cells, by name. Ticks: "cpj", "crs",
// "plasticiserYes", "plasticiserNo", "acceleratorYes", "acceleratorNo",
// "waterRepellentYes", "waterRepellentNo", "pumpYes", "pumpNo". Cells: "ordered",
// "cumulated", "volume", "cementDosage", "plasticiserDosage", "driver", "plate",
// "truckNumber", "waterCement", "loadedAt", "departureAt".
struct PlantNoteLayout {
  std::map<std::string, fw::pdf::Rect> ticks;
  std::map<std::string, fw::pdf::Rect> cells;
};

// Draws the note on the document's open page (of plantNoteFormat's size). Throws the
// note's fw::FormatError when its shape is broken.
PlantNoteLayout drawPlantDeliveryNote(fw::pdf::PdfDocument& document, const DeliveryNoteData& note);

// The note's page as PDF bytes, built anew at each call; the fonts from `fontDir`.
// Nothing is caught: a failure reaches the caller.
fw::Task<std::string> buildPlantDeliveryNotePdf(DeliveryNoteData note, std::string fontDir);
// With the bundle's fonts.
fw::Task<std::string> buildPlantDeliveryNotePdf(DeliveryNoteData note);

}  // namespace app
