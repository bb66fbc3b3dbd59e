/*
 * Builds a shared font set from two files that carry the same family name, so the weight, 400 or
 * 700, tells them apart.
 */
#include "components/print_fonts.h"

#include <vector>

namespace app {

std::shared_ptr<const fw::pdf::PdfFonts> printFonts(const std::string& fontDir) {
  return std::make_shared<const fw::pdf::PdfFonts>(
      std::vector<fw::pdf::PdfFonts::Face>{{fontDir + "/IBMPlexSansArabic-Regular.ttf", kPrintFamily, 400},
                                           {fontDir + "/IBMPlexSansArabic-Bold.ttf", kPrintFamily, 700}});
}

}  // namespace app
