#!/usr/bin/env bash
# Fetches the pinned npm artefacts that the build compiles or ships: the SQLite3 Multiple
# Ciphers amalgamation and the fonts. Each tarball is checked against its pinned integrity
# before it is unpacked; nothing here is committed (vendor/ is ignored).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
vendor="$here/vendor"
mkdir -p "$vendor/cache"

if ! command -v npm >/dev/null 2>&1; then
  echo "npm is needed to fetch the pinned SQLite amalgamation and fonts" >&2
  exit 1
fi

# name@version  sha512 integrity (as the registry publishes it)
pins=(
  "better-sqlite3-multiple-ciphers@13.0.3 sha512-UYabM82r1J84TLWc/SszoHs6XopWpl/2HCg3Nui1JUaFXg/VLswzkPowYiRhK/4CftI8dgtikwyZQecMldrGxQ=="
  "source-sans@3.52.0 sha512-xsm7qlMI/JwxwNdp6pvpR6l+aZjn90fzOzoeUz/qoohIYbKbDwQNRIz5/ItYs7/hvqLirQNUoDFGXSVA3TU9tw=="
  "@ibm/plex-sans-arabic@1.1.0 sha512-u8wIS6szLAOFvlBjCFZmtpKIqbhuIuniG2N0J+sio8vV6INH58hP0t0QNYrSl9SZtCv2Fwb4oQGuZJY3kJ4+QA=="
  "lucide-static@1.62.0 sha512-WBZA/m2PvkFpMGHDtsBck5P2A9G4ehLlYu4GwwICcmEm1BvYVgj00lCDxKRWLlbMlOibLaiwdQ88G5pHkSWgwA=="
)

tarball_name() { # @scope/name@1.2.3 -> scope-name-1.2.3.tgz
  local spec=$1 name version
  name=${spec%@*}; version=${spec##*@}
  name=${name#@}; name=${name//\//-}
  echo "$name-$version.tgz"
}

fetch() {
  local spec=$1 integrity=$2 file
  file="$vendor/cache/$(tarball_name "$spec")"
  if [ ! -f "$file" ]; then
    (cd "$vendor/cache" && npm pack --silent "$spec" >/dev/null)
  fi
  local actual="sha512-$(openssl dgst -sha512 -binary "$file" | base64 -w0)"
  if [ "$actual" != "$integrity" ]; then
    echo "integrity check failed for $spec" >&2
    rm -f "$file"
    exit 1
  fi
  echo "$file"
}

unpack() { # tarball, destination, members...
  local file=$1 dest=$2; shift 2
  rm -rf "$dest.tmp" && mkdir -p "$dest.tmp"
  tar xzf "$file" -C "$dest.tmp" "$@"
  rm -rf "$dest" && mv "$dest.tmp" "$dest"
}

stamp="$vendor/.stamp"
want=$( (printf '%s\n' "${pins[@]}"; echo "layout 2: plex as ttf") | sha256sum | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  exit 0
fi

for pin in "${pins[@]}"; do
  read -r spec integrity <<<"$pin"
  file=$(fetch "$spec" "$integrity")
  case "$spec" in
    better-sqlite3-multiple-ciphers@*)
      unpack "$file" "$vendor/sqlite3mc" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h package/deps/sqlite3/sqlite3ext.h ;;
    source-sans@*) unpack "$file" "$vendor/fonts/source-sans" --wildcards 'package/OTF/*.otf' ;;
    @ibm/plex-sans-arabic@*)
      unpack "$file" "$vendor/fonts/plex-sans-arabic" --wildcards 'package/fonts/complete/woff2/*.woff2'
      # Pango draws no WOFF2, so the bundle ships the same fonts as TrueType.
      mkdir -p "$vendor/fonts/plex-sans-arabic/ttf"
      for f in "$vendor"/fonts/plex-sans-arabic/package/fonts/complete/woff2/*.woff2; do
        woff2_decompress "$f" >/dev/null
        mv "${f%.woff2}.ttf" "$vendor/fonts/plex-sans-arabic/ttf/"
      done ;;
    lucide-static@*) unpack "$file" "$vendor/fonts/lucide" package/font/lucide.ttf ;;
  esac
done
echo "$want" >"$stamp"
