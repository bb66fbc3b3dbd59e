#include "ui/bundled_fonts.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/ui_error.h"

namespace fw::ui {
namespace {

std::string parentDir(const std::string& path) {
  std::unique_ptr<char, decltype(&g_free)> dir(g_path_get_dirname(path.c_str()), &g_free);
  return dir.get();
}

bool isDirectory(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR); }

// The files of the application font set that lie under `dir`.
std::vector<std::string> appFontFilesUnder(FcConfig* config, const std::string& dir) {
  std::vector<std::string> files;
  FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
  if (!set) return files;
  const std::string prefix = dir + "/";
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    std::string path = reinterpret_cast<const char*>(file);
    if (path.starts_with(prefix)) files.push_back(std::move(path));
  }
  return files;
}

// Fontconfig reads WOFF and WOFF2, but Pango skips them (HarfBuzz cannot shape them),
// so text falls back to some other font without a word.
bool isWebFont(const std::string& path) { return path.ends_with(".woff") || path.ends_with(".woff2"); }

}  // namespace

std::string dataDirBeside(const std::string& executablePath) {
  const std::string data = parentDir(executablePath) + "/data";
  if (!isDirectory(data)) throw UiError("bundle data directory not found: " + data);
  return data;
}

std::string bundleDataDir() {
  GError* error = nullptr;
  std::unique_ptr<char, decltype(&g_free)> exe(g_file_read_link("/proc/self/exe", &error), &g_free);
  if (!exe) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw UiError("cannot find the running executable: " + message);
  }
  return dataDirBeside(exe.get());
}

void loadBundledFonts(const std::string& dataDir) {
  const std::string dir = dataDir + "/fonts";
  if (!isDirectory(dir)) throw UiError("bundled fonts not found: " + dir + " is not a directory");
  FcConfig* config = FcConfigGetCurrent();
  if (!config) throw UiError("fontconfig is not available");
  if (!FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(dir.c_str())))
    throw UiError("fontconfig could not read the bundled fonts in " + dir);
  std::vector<std::string> drawable, webFonts;
  for (auto& file : appFontFilesUnder(config, dir)) (isWebFont(file) ? webFonts : drawable).push_back(std::move(file));
  if (drawable.empty() && webFonts.empty()) throw UiError("no readable font in " + dir);
  // Pango caches what fontconfig offered when its font map was made; GTK draws through
  // the default cairo font map, so that is the one to tell.
  PangoFontMap* map = pango_cairo_font_map_get_default();
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
  if (!webFonts.empty()) {
    std::string names;
    for (const auto& file : webFonts) names += (names.empty() ? "" : ", ") + file.substr(dir.size() + 1);
    throw UiError("Pango cannot draw WOFF fonts; ship them as TrueType or OpenType: " + names);
  }
}

}  // namespace fw::ui
