#pragma once

#include <glib.h>

#include <framework/db/temp_dir.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// Poppler's command-line tools (poppler-utils) over PDF bytes, each run to its end, for
// tests that read a document back as its reader would.
namespace testsupport {

// The tool's standard output; throws when it cannot run or fails.
inline std::string runTool(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err, &status,
                    &error)) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error(args[0] + " did not run: " + message);
  }
  std::string output = out ? out : "";
  std::string errors = err ? err : "";
  g_free(out);
  g_free(err);
  if (!g_spawn_check_wait_status(status, nullptr)) throw std::runtime_error(args[0] + " failed: " + errors);
  return output;
}

// One PDF written to a temporary file for the tools.
class PdfFile {
 public:
  explicit PdfFile(const std::string& bytes) : path_(dir_.file("note.pdf")) {
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  const std::string& path() const { return path_; }

  std::string info() const { return runTool({"pdfinfo", path_}); }
  std::string fonts() const { return runTool({"pdffonts", path_}); }
  std::string layoutText() const { return runTool({"pdftotext", "-layout", path_, "-"}); }
  // The text inside a box given in points.
  std::string textIn(double x, double y, double width, double height) const {
    return runTool({"pdftotext", "-r", "72", "-x", std::to_string(static_cast<int>(x)), "-y",
                    std::to_string(static_cast<int>(y)), "-W", std::to_string(static_cast<int>(width + 1)), "-H",
                    std::to_string(static_cast<int>(height + 1)), path_, "-"});
  }

  // The page as grey levels at `dpi`.
  struct Raster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  };
  Raster raster(int dpi) const {
    runTool({"pdftoppm", "-r", std::to_string(dpi), "-gray", "-singlefile", path_, dir_.file("page")});
    const std::string pgm = TempDir::read(dir_.file("page.pgm"));
    // "P5\n<width> <height>\n255\n" then one byte a pixel.
    Raster raster;
    std::size_t at = 0;
    auto field = [&]() {
      while (at < pgm.size() && g_ascii_isspace(pgm[at])) ++at;
      std::size_t end = at;
      while (end < pgm.size() && !g_ascii_isspace(pgm[end])) ++end;
      std::string value = pgm.substr(at, end - at);
      at = end;
      return value;
    };
    if (field() != "P5") throw std::runtime_error("pdftoppm wrote no grey map");
    raster.width = std::stoi(field());
    raster.height = std::stoi(field());
    field();
    ++at;
    raster.pixels.assign(pgm.begin() + static_cast<std::ptrdiff_t>(at), pgm.end());
    if (raster.pixels.size() != static_cast<std::size_t>(raster.width) * raster.height)
      throw std::runtime_error("pdftoppm wrote a short grey map");
    return raster;
  }

 private:
  TempDir dir_;
  std::string path_;
};

}  // namespace testsupport
