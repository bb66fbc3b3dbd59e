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

# The fuzz targets' build: every library instrumented for libFuzzer's coverage, with the
# same sanitizers; the targets themselves link libFuzzer's main (fuzz/CMakeLists.txt).
if(TOLBRENN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TOLBRENN_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  # Clang 14 cannot place the indirect-call type check ("function") beside a coroutine's
  # split parts ("Cannot represent a difference across sections"): that one check of
  # UndefinedBehaviorSanitizer is left out.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=all)
endif()

# A misspelt or missing target in target_link_libraries fails at configure time instead of
# turning into a "-lname" that only the linker refuses.
set(CMAKE_LINK_LIBRARIES_ONLY_TARGETS ON)

# Our own targets: warnings on, C++20.
function(tolbrenn_target target)
  target_link_libraries(${target} PRIVATE tolbrenn_warnings)
endfunction()

# Precompiled toolkit, JSON and standard headers, built once and shared by every library
# target of one toolkit. A header is reused only with the flags it was built with, so the
# libraries (position-independent code) and the test programs (position-independent
# executables, see tolbrenn_test) each have their own.
set(TOLBRENN_PCH_HEADERS <gtkmm.h> <nlohmann/json.hpp> <string> <vector> <memory> <functional> <optional> <map>)

# tolbrenn_shared_pch(target pch toolkit headers...): `target` reuses the header `pch`,
# which is made on first use over the imported `toolkit`.
function(tolbrenn_shared_pch target pch toolkit)
  if(NOT TARGET ${pch})
    add_library(${pch} STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cc)
    target_link_libraries(${pch} PRIVATE ${toolkit} tolbrenn_json tolbrenn_warnings)
    target_precompile_headers(${pch} PRIVATE ${ARGN})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

function(tolbrenn_gtkmm_pch target)
  tolbrenn_shared_pch(${target} tolbrenn_pch PkgConfig::GTKMM ${TOLBRENN_PCH_HEADERS})
endfunction()

# For the libraries below the widgets, which must not see gtkmm: glibmm and giomm instead.
function(tolbrenn_giomm_pch target)
  tolbrenn_shared_pch(${target} tolbrenn_giomm_pch PkgConfig::GIOMM <glibmm.h> <giomm.h> <nlohmann/json.hpp> <string>
                      <vector> <memory> <functional> <optional> <map>)
endfunction()
