/*
 * Loads the given font files into a private fontconfig configuration, proves that each requested
 * family and weight leads back to its own file, and then hands the configuration to a Pango font
 * map. The constructor either completes all of this or throws PdfError, releasing what it had
 * created.
 */
#include "pdf/pdf_fonts.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace fw::pdf {

namespace {

// Fontconfig answers with the nearest font it has, not only an exact one, so the match's family
// and weight are compared with the request; an empty result means that they differ. Weights are
// converted between the CSS and fontconfig scales in both directions.
std::string resolvedFile(FcConfig* config, const PdfFonts::Face& face) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(face.weight));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return {};
  std::string file;
  FcChar8* family = nullptr;
  FcChar8* path = nullptr;
  int weight = 0;
  if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
      face.family == reinterpret_cast<const char*>(family) &&
      FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch && FcWeightToOpenType(weight) == face.weight &&
      FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  // `family` and `path` point into the match, so the path is copied before this.
  FcPatternDestroy(match);
  return file;
}

}  // namespace

PdfFonts::PdfFonts(const std::vector<Face>& faces) {
  FcConfig* config = FcConfigCreate();
  if (!config) throw PdfError("fontconfig is not available");
  for (const auto& face : faces) {
    if (!g_file_test(face.file.c_str(), G_FILE_TEST_IS_REGULAR) ||
        !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(face.file.c_str()))) {
      FcConfigDestroy(config);
      throw PdfError("font file cannot be loaded: " + face.file);
    }
  }
  // Runs after all files are loaded, since a later file can change what an earlier face resolves
  // to. Two different files claiming the same family and weight fail here, because only one can be
  // the match.
  for (const auto& face : faces) {
    if (resolvedFile(config, face) != face.file) {
      FcConfigDestroy(config);
      throw PdfError("font " + face.file + " is not " + face.family + " of weight " + std::to_string(face.weight));
    }
  }
  map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (!map_ || !PANGO_IS_FC_FONT_MAP(map_)) {
    if (map_) g_object_unref(map_);
    FcConfigDestroy(config);
    throw PdfError("Pango has no fontconfig font map");
  }
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map_), config);
  FcConfigDestroy(config);  // the font map holds its own reference
}

PdfFonts::~PdfFonts() { g_object_unref(map_); }

}  // namespace fw::pdf
