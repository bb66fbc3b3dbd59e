# SQLite3 Multiple Ciphers, compiled from the amalgamation that scripts/fetch_vendor.sh
# unpacks (pinned and integrity-checked there). The built-in cipher set includes ChaCha20,
# which is also the package's default cipher; the store selects it explicitly per
# connection with "PRAGMA cipher = 'chacha20'".
set(TOLBRENN_SQLITE3MC_DIR "${TOLBRENN_VENDOR_DIR}/sqlite3mc/package/deps/sqlite3")

foreach(file sqlite3.c sqlite3.h sqlite3ext.h)
  if(NOT EXISTS "${TOLBRENN_SQLITE3MC_DIR}/${file}")
    message(FATAL_ERROR
      "SQLite3 Multiple Ciphers is missing (${TOLBRENN_SQLITE3MC_DIR}/${file}): "
      "run scripts/setup.sh first, which fetches the pinned amalgamation into vendor/")
  endif()
endforeach()

file(STRINGS "${TOLBRENN_SQLITE3MC_DIR}/sqlite3.c" _sqlite3mc_chacha LIMIT_COUNT 1 REGEX "^#define HAVE_CIPHER_CHACHA20 1")
if(NOT _sqlite3mc_chacha)
  message(FATAL_ERROR "${TOLBRENN_SQLITE3MC_DIR}/sqlite3.c does not build the ChaCha20 cipher; is this the SQLite3 Multiple Ciphers amalgamation?")
endif()

add_library(sqlite3mc STATIC "${TOLBRENN_SQLITE3MC_DIR}/sqlite3.c")
# Hidden symbols: libsoup (and so the process) also loads the system's libsqlite3, and
# neither copy may bind to the other's functions.
set_target_properties(sqlite3mc PROPERTIES
  LINKER_LANGUAGE C
  POSITION_INDEPENDENT_CODE ON
  C_VISIBILITY_PRESET hidden)
# The headers count as system headers for our targets, so their warnings stay out of ours.
target_include_directories(sqlite3mc SYSTEM PUBLIC "${TOLBRENN_SQLITE3MC_DIR}")
target_compile_definitions(sqlite3mc
  PRIVATE
    SQLITE_THREADSAFE=1
    SQLITE_DEFAULT_MEMSTATUS=0
    SQLITE_DQS=0
    # Temporary tables and sort spills are not encrypted by the cipher layer: keep them in
    # memory unless a connection asks otherwise.
    SQLITE_TEMP_STORE=2
    SQLITE_DEFAULT_WAL_SYNCHRONOUS=1
    SQLITE_OMIT_LOAD_EXTENSION=1
    SQLITE_LIKE_DOESNT_MATCH_BLOBS=1
    HAVE_CIPHER_CHACHA20=1
    HAVE_USLEEP=1
    HAVE_LOCALTIME_R=1
    HAVE_FDATASYNC=1)
# Vendored code: its warnings are not ours to fix.
target_compile_options(sqlite3mc PRIVATE -w)
# The amalgamation is large and hot; an unoptimised build of it makes every store test and
# benchmark slow for nothing.
if(NOT CMAKE_BUILD_TYPE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  target_compile_options(sqlite3mc PRIVATE -O2)
endif()
target_link_libraries(sqlite3mc PUBLIC Threads::Threads -ldl -lm)
