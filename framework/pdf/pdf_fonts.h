#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

typedef struct _PangoFontMap PangoFontMap;

namespace fw::pdf {

// A document that cannot be built: a font that does not load or resolve, a drawing that
// cairo refuses.
class PdfError : public std::runtime_error {
 public:
  explicit PdfError(const std::string& message) : std::runtime_error(message) {}
};

// The faces a document may draw with, and nothing else: a fontconfig set of its own over
// the given files, so that a missing glyph never pulls in a face of the system and
// every page embeds only these.
class PdfFonts {
 public:
  struct Face {
    std::string file;
    std::string family;  // as fontconfig names it, e.g. "IBM Plex Sans Arabic"
    int weight = 400;    // CSS weight: 400 regular, 700 bold
  };

  // Throws PdfError when a file does not load, or when the family and weight of a face
  // do not resolve to its own file.
  explicit PdfFonts(const std::vector<Face>& faces);
  ~PdfFonts();
  PdfFonts(const PdfFonts&) = delete;
  PdfFonts& operator=(const PdfFonts&) = delete;

  PangoFontMap* fontMap() const { return map_; }

 private:
  PangoFontMap* map_ = nullptr;
};

}  // namespace fw::pdf
