add_library(tolbrenn_warnings INTERFACE)
target_compile_options(tolbrenn_warnings INTERFACE -Wall -Wextra -Wshadow)

# The tests' build: AddressSanitizer and UndefinedBehaviorSanitizer, and any finding ends
# the program at once, so that a use after free fails the run it happens in.
if(TOLBRENN_SANITIZE)
  # GCC 12 with the sanitizers warns of maybe-uninitialized values in std::variant that
  # are not; the optimised build keeps the warning.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
                      -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# A misspelt or missing target in target_link_libraries fails at configure time instead of
# turning into a "-lname" that only the linker refuses.
set(CMAKE_LINK_LIBRARIES_ONLY_TARGETS ON)

# Our own targets: warnings on, C++20.
function(tolbrenn_target target)
  target_link_libraries(${target} PRIVATE tolbrenn_warnings)
endfunction()

# Precompiled gtkmm, JSON and standard headers, built once and shared by every library
# target that includes gtkmm. A header is reused only with the flags it was built with,
# so the libraries (position-independent code) and the test programs (position-
# independent executables, see tolbrenn_test) each have their own.
set(TOLBRENN_PCH_HEADERS <gtkmm.h> <nlohmann/json.hpp> <string> <vector> <memory> <functional> <optional> <map>)

function(tolbrenn_gtkmm_pch target)
  if(NOT TARGET tolbrenn_pch)
    add_library(tolbrenn_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cc)
    target_link_libraries(tolbrenn_pch PRIVATE PkgConfig::GTKMM tolbrenn_json tolbrenn_warnings)
    target_precompile_headers(tolbrenn_pch PRIVATE ${TOLBRENN_PCH_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM tolbrenn_pch)
endfunction()
