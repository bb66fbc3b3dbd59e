#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/dispatch/dispatch_block.h"

namespace app {

// The translation key of a block code: "driver_licence_expired",
// "driver_medical_expired", "driver_medically_unfit", "vehicle_unsafe_defect" and
// "vehicle_out_of_service" have one; any other code has none.
std::optional<std::string> dispatchBlockKey(std::string_view code);

// The text of one block in `language`. A code without a key reads as the server's
// message, or the code itself when the message is empty. A keyed text takes "{date}"
// from the first ten characters of the detail's "expiresAt" (else "nextDueAt") when that
// is a text of at least ten characters (between the isolate marks, so that it reads left
// to right in Arabic), else nothing; an emptied " ()" is then removed
// and the text trimmed, so a licence block without a date reads "Driving licence
// expired".
std::string dispatchBlockText(std::string_view language, const DispatchBlock& block);

// The label of a driver or vehicle option in a picker: with blocks, followed by the mark
// "  ⛔ " and the text of the first block; unchanged without.
std::string dispatchPickerLabel(const std::string& label, const std::vector<DispatchBlock>& blocks,
                                std::string_view language);

}  // namespace app
