# The build-time settings of the application, each checked here and written into one
# generated source (app/base/build/build_settings.cc.in) by tolbrenn_build_settings().
set(TOLBRENN_API_BASE_URL "https://api.tolbrenn.example" CACHE STRING "API base address, with scheme")
set(TOLBRENN_APP_PROFILE "operations" CACHE STRING "Application profile")
set(TOLBRENN_APP_VERSION "1.0.32" CACHE STRING "Version text of the application package")
set(TOLBRENN_APP_BUILD_NUMBER "32" CACHE STRING "Build number of the application package (an integer)")
set(TOLBRENN_UPDATE_PUBLIC_KEY "" CACHE STRING
    "Base64 Ed25519 public key that signs update answers; empty disables in-app updates")
set(TOLBRENN_GOOGLE_CLIENT_ID "" CACHE STRING "Google OAuth desktop client id (empty: no Google sign-in)")
set(TOLBRENN_GOOGLE_ACCOUNTS_HOST "accounts.google.com" CACHE STRING "Host of Google's OAuth authorisation endpoint")
# Tile servers: scheme and host, such as https://tile.example.org. Empty leaves that kind
# of map without tiles (the maps still draw their background and layers).
set(TOLBRENN_STREET_TILE_HOST "" CACHE STRING
  "Street-map tile server, scheme and host (path /{z}/{x}/{y}.png); empty: no street tiles")
set(TOLBRENN_SATELLITE_TILE_HOST "" CACHE STRING
  "Satellite imagery server, scheme and host (path /ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}); empty: no satellite tiles")
# The public street-map web site that a truck's last position opens in the browser.
set(TOLBRENN_STREET_MAP_SITE "https://www.openstreetmap.org" CACHE STRING
  "Street-map web site, scheme and host, opened at ?mlat=..&mlon=..#map=15/../..; empty: no position link")
# The host of the WhatsApp chat-link service; a chat opens at https://<host>/<number>.
set(TOLBRENN_WHATSAPP_HOST "wa.me" CACHE STRING "Host of the WhatsApp chat-link service (https only); empty: no chat links")
# The identifier the customer portal's maps name as the requesting application.
set(TOLBRENN_CLIENT_APP_ID "com.tolbrenn.client" CACHE STRING
  "Application identifier the customer portal's map tile requests name")

if(NOT TOLBRENN_APP_PROFILE STREQUAL "operations")
  message(FATAL_ERROR "TOLBRENN_APP_PROFILE: this build knows only the profile 'operations', got '${TOLBRENN_APP_PROFILE}'")
endif()
if(TOLBRENN_API_BASE_URL STREQUAL "" OR NOT TOLBRENN_API_BASE_URL MATCHES "^https?://[^/]+")
  message(FATAL_ERROR "TOLBRENN_API_BASE_URL must be a whole address with scheme and host, got '${TOLBRENN_API_BASE_URL}'")
endif()
# The client adds "/api/v1" itself: an address with a path would send every request under it twice.
if(NOT TOLBRENN_API_BASE_URL MATCHES "^https?://[^/]+/*$")
  message(FATAL_ERROR "TOLBRENN_API_BASE_URL must be the server's scheme, host and port without a path "
                      "(the client adds /api/v1 itself), got '${TOLBRENN_API_BASE_URL}'")
endif()
foreach(setting TOLBRENN_STREET_TILE_HOST TOLBRENN_SATELLITE_TILE_HOST)
  if("${${setting}}" STREQUAL "")
    message(WARNING "${setting} is empty: maps of this build show no such tiles, only their background and layers. "
                    "Set it to the server's address, for example -D${setting}=https://tiles.example.org")
  elseif(NOT "${${setting}}" MATCHES "^https?://[^/]+$")
    message(FATAL_ERROR "${setting} must be a scheme and a host without a path, got '${${setting}}'")
  endif()
endforeach()
if(NOT TOLBRENN_WHATSAPP_HOST STREQUAL "" AND NOT TOLBRENN_WHATSAPP_HOST MATCHES "^[A-Za-z0-9.-]+(:[0-9]+)?$")
  message(FATAL_ERROR "TOLBRENN_WHATSAPP_HOST must be a host name without scheme or path, got '${TOLBRENN_WHATSAPP_HOST}'")
endif()
if(NOT TOLBRENN_STREET_MAP_SITE STREQUAL "" AND NOT TOLBRENN_STREET_MAP_SITE MATCHES "^https?://[^/]+$")
  message(FATAL_ERROR "TOLBRENN_STREET_MAP_SITE must be a scheme and a host without a path, got '${TOLBRENN_STREET_MAP_SITE}'")
endif()

# Writes the generated source and adds it to `target`. configure_file rewrites it only
# when a value changes, so only that one source is compiled again.
function(tolbrenn_build_settings target)
  foreach(name API_BASE_URL APP_PROFILE APP_VERSION APP_BUILD_NUMBER UPDATE_PUBLIC_KEY GOOGLE_CLIENT_ID
               GOOGLE_ACCOUNTS_HOST STREET_TILE_HOST SATELLITE_TILE_HOST STREET_MAP_SITE CLIENT_APP_ID WHATSAPP_HOST)
    # A C string literal of the value, whatever it holds.
    string(REPLACE "\\" "\\\\" value "${TOLBRENN_${name}}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    set(SETTING_${name} "${value}")
  endforeach()
  set(generated "${CMAKE_BINARY_DIR}/generated/build_settings.cc")
  configure_file("${CMAKE_SOURCE_DIR}/app/base/build/build_settings.cc.in" "${generated}" @ONLY)
  target_sources(${target} PRIVATE "${generated}")
endfunction()
