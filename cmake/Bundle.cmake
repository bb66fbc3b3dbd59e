# The bundle: the launcher at its top, every shared library in lib/, assets in data/.

# The dynamic linker looks up every symbol that a library of the bundle references when it
# loads the library, at each start. So that it has less to look through, inline member
# functions stay inside the library that compiles them (each library calls its own copy;
# nothing compares their addresses across libraries), and each library's calls to its own
# functions are bound when it is linked (see tolbrenn_bundle_library). Set for every target,
# so that the precompiled headers are built with the flags of the code that uses them.
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

# Relative relocations packed into a bitmap (DT_RELR) where the linker and the C library can:
# the dynamic linker applies hundreds of thousands of them at each start, and reads far less
# to do so.
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" TOLBRENN_PACK_RELATIVE_RELOCS)

# A shared library of the bundle, in lib/. Its calls to its own functions are bound at link
# time (-Bsymbolic-functions) rather than looked up by name at load; its data keeps the
# usual binding, so that a test program's copy of a global object (a provider, say) stays
# the one object that the libraries see. What a library exports is its own affair: the
# framework and the application library export everything, since the test programs call
# into them directly; a plugin exports its registration function alone.
function(tolbrenn_bundle_library target)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${TOLBRENN_BUNDLE_DIR}/lib"
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN")
  target_link_options(${target} PRIVATE LINKER:-Bsymbolic-functions)
  if(TOLBRENN_PACK_RELATIVE_RELOCS)
    target_link_options(${target} PRIVATE LINKER:-z,pack-relative-relocs)
  endif()
endfunction()

function(tolbrenn_bundle_executable target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${TOLBRENN_BUNDLE_DIR}"
    BUILD_RPATH "$ORIGIN/lib"
    INSTALL_RPATH "$ORIGIN/lib"
    BUILD_WITH_INSTALL_RPATH ON)
endfunction()
