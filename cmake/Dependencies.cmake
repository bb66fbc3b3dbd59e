# Every pkg-config dependency is an imported target, so its headers count as system headers
# and stay out of our warnings.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(GTKMM REQUIRED IMPORTED_TARGET gtkmm-3.0)
# glibmm and giomm alone, for the code below the widgets.
pkg_check_modules(GIOMM REQUIRED IMPORTED_TARGET giomm-2.4)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0 gio-unix-2.0)
pkg_check_modules(GMODULE REQUIRED IMPORTED_TARGET gmodule-2.0)
pkg_check_modules(SOUP REQUIRED IMPORTED_TARGET libsoup-3.0)
pkg_check_modules(GSTREAMER REQUIRED IMPORTED_TARGET gstreamer-1.0)
pkg_check_modules(GST_PBUTILS REQUIRED IMPORTED_TARGET gstreamer-pbutils-1.0)
pkg_check_modules(GST_WEBRTC REQUIRED IMPORTED_TARGET gstreamer-webrtc-1.0 gstreamer-sdp-1.0)
pkg_check_modules(SECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(POPPLER_GLIB REQUIRED IMPORTED_TARGET poppler-glib)
# CUPS ships no pkg-config file; CMake's own module gives the Cups::Cups target.
find_package(Cups REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)

# JSON discipline: no implicit conversions anywhere.
add_library(tolbrenn_json INTERFACE)
target_link_libraries(tolbrenn_json INTERFACE nlohmann_json::nlohmann_json)
target_compile_definitions(tolbrenn_json INTERFACE JSON_USE_IMPLICIT_CONVERSIONS=0)
