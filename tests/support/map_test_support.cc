/*
 * Paints and measures cairo drawings in memory, and hands out a temporary directory and a local
 * port for tests. Draw calls are counted by wrapping an image in cairo's observer surface and
 * parsing the text log it prints afterwards. The helpers share no state, so the order of calls
 * between them doesn't matter.
 */
#include "support/map_test_support.h"

#include <arpa/inet.h>
#include <glib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <stdexcept>

namespace map_test {

std::string pngTile(fw::map::Rgba color) {
  // RGB24 stores no alpha, so a translucent colour is blended with the surface's initial black:
  // red 1.0 at alpha 0.5 ends up as half-bright red.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, 256, 256);
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgba(color.red, color.green, color.blue, color.alpha);
  cr->paint();
  std::string bytes;
  surface->write_to_png_stream([&bytes](const unsigned char* data, unsigned int length) {
    bytes.append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  });
  return bytes;
}

DrawCalls drawCallsWithin(int width, int height, const cairo_rectangle_t& clip,
                          const std::function<void(const Cairo::RefPtr<Cairo::Context>&)>& draw) {
  auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  // The observer counts every call, also those that its clip makes do nothing.
  auto observer = Cairo::RefPtr<Cairo::Surface>(
      new Cairo::Surface(cairo_surface_create_observer(image->cobj(), CAIRO_SURFACE_OBSERVER_NORMAL), true));
  {
    auto cr = Cairo::Context::create(observer);
    cr->rectangle(clip.x, clip.y, clip.width, clip.height);
    cr->clip();
    draw(cr);
  }
  std::string log;
  cairo_surface_observer_print(
      observer->cobj(),
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &log);
  // Takes 3 from a log line that starts "fill: count 3"; group 2 holds the digits. A missing line
  // throws, so it can't pass for a count of zero.
  const auto countOf = [&](const char* what) {
    std::smatch m;
    const std::regex line(std::string("(^|\n)") + what + ": count ([0-9]+)");
    if (!std::regex_search(log, m, line)) throw std::runtime_error(std::string("no count of ") + what);
    return std::stoi(m[2].str());
  };
  // Filled by position: this order must match the fields of DrawCalls.
  return {countOf("glyphs"), countOf("fill"), countOf("stroke"), countOf("paint")};
}

std::uint32_t pixelAt(const Cairo::RefPtr<Cairo::ImageSurface>& surface, int x, int y) {
  // Pending drawing must reach the pixel memory before it is read directly.
  surface->flush();
  // The stride is in bytes, so the row is found before the cast to 32-bit pixels. Neither x nor y
  // is range-checked.
  const unsigned char* row = surface->get_data() + y * surface->get_stride();
  const auto* px = reinterpret_cast<const std::uint32_t*>(row) + x;
  // Drops the top byte: 0xFF336699 gives 0x336699.
  return *px & 0xFFFFFF;
}

TempDir::TempDir() {
  gchar* made = g_dir_make_tmp("map-test-XXXXXX", nullptr);
  if (!made) throw std::runtime_error("no temporary directory");
  path_ = made;
  g_free(made);
}

TempDir::~TempDir() {
  // With an error code, a failed removal is not thrown out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

int closedPort() {
  // Bind a port, learn its number and close it again: nothing listens there afterwards.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose; getsockname then writes its choice into address.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    throw std::runtime_error("no free port");
  }
  close(fd);
  return ntohs(address.sin_port);
}

}  // namespace map_test
