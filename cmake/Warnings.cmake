add_library(tolbrenn_warnings INTERFACE)
target_compile_options(tolbrenn_warnings INTERFACE -Wall -Wextra -Wshadow)

if(TOLBRENN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Our own targets: warnings on, C++20.
function(tolbrenn_target target)
  target_link_libraries(${target} PRIVATE tolbrenn_warnings)
endfunction()

# Precompiled gtkmm and standard headers, built once and shared by every target that
# includes gtkmm.
function(tolbrenn_gtkmm_pch target)
  if(NOT TARGET tolbrenn_pch)
    add_library(tolbrenn_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cc)
    target_link_libraries(tolbrenn_pch PRIVATE PkgConfig::GTKMM tolbrenn_json tolbrenn_warnings)
    target_precompile_headers(tolbrenn_pch PRIVATE <gtkmm.h> <nlohmann/json.hpp> <string> <vector> <memory> <functional>)
  endif()
  target_precompile_headers(${target} REUSE_FROM tolbrenn_pch)
endfunction()
