#pragma once

#include <pdf/pdf_fonts.h>

#include <memory>
#include <string>

namespace app {

// The family every printed page draws its texts in.
inline constexpr const char* kPrintFamily = "IBM Plex Sans Arabic";

// IBM Plex Sans Arabic Regular and Bold from `fontDir` (the bundle's data/fonts), the two
// faces of every printed page; throws fw::pdf::PdfError when either does not load or
// resolve to that family and weight.
std::shared_ptr<const fw::pdf::PdfFonts> printFonts(const std::string& fontDir);

}  // namespace app
