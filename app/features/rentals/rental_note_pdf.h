#pragma once

#include <async/task.h>
#include <channels/printing_client.h>
#include <pdf/pdf_fonts.h>
#include <state/provider.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/rentals/rental_notes.h"

namespace app {

// The texts of the printed rental note in one language, taken once when made.
struct RentalNotePrintLabels {
  std::string bonTitle, bonNumber, bonDate, bonCustomer, bonSite, bonEquipement, bonBooking, bonDays, bonHours,
      bonVolume, bonUnitPrice, bonQuantity, bonAmountHt, bonTva, bonAmountTtc, bonNotes, bonCancelReason, bonDraftWarn,
      bonSignPlant, bonSignCustomer, bonPhone, bonTaxId, bonRc, bonNif, bonArticle;

  static RentalNotePrintLabels of(std::string_view language);
};

// The content's margins on the page: 14 mm at the sides, 12 mm above and below.
struct BonPageMargin {
  double left, right, top, bottom;
};
BonPageMargin bonPageMargin();

// A4 with its 2 cm margins, as the print dialog receives it.
fw::PrintingClient::PageFormat rentalNoteFormat();

// The note on one A4 page, right to left when `rightToLeft`, as PDF bytes. The fonts are
// read from `fontDir` at every call; nothing is caught.
std::string buildRentalNotePdf(const RentalNotePrintLabels& labels, const RentalNote& note, const RentalPlant& plant,
                               bool rightToLeft, const std::string& fontDir);
std::string buildRentalNotePdf(const RentalNotePrintLabels& labels, const RentalNote& note, const RentalPlant& plant,
                               bool rightToLeft);

// Where the printed note takes its faces: the bundle's data/fonts.
extern const fw::Provider<std::string> rentalNoteFontDirProvider;

// The print dialog on the note, A4, under rentalNoteJobName. Completes when the dialog
// closes; a failure reaches the caller.
fw::Task<void> printRentalNote(RentalNotePrintLabels labels, RentalNote note, RentalPlant plant, bool rightToLeft,
                               std::shared_ptr<const fw::PrintingClient> printing, std::string fontDir);
// The note handed to the desktop under rentalNoteFileName. When it was saved but no
// application opened it, the failure is logged and the saved file's path given, for the
// user to find it; any other failure reaches the caller.
fw::Task<std::optional<std::string>> shareRentalNote(RentalNotePrintLabels labels, RentalNote note, RentalPlant plant,
                                                     bool rightToLeft,
                                                     std::shared_ptr<const fw::PrintingClient> printing,
                                                     std::string fontDir);

// What the user reads when the note was saved at `path` but nothing here opens PDF files.
std::string rentalNoteSavedText(std::string_view language, const std::string& path);

}  // namespace app
