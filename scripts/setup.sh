#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the client needs,
# then fetches the pinned npm artefacts (encrypted SQLite amalgamation, fonts).
# A machine that already has everything finishes in a few seconds.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  libgtkmm-3.0-dev libsoup-3.0-dev nlohmann-json3-dev libsecret-1-dev
  libcups2-dev libpoppler-glib-dev libsodium-dev libqrencode-dev libzxing-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth dbus dbus-x11 gnome-keyring
  fonts-inter openssl woff2 tzdata locales
  libgeoclue-2-dev geoclue-2.0
  cups-daemon cups-client
  clang libclang-rt-dev
  poppler-utils
  webp-pixbuf-loader
  pulseaudio-utils ffmpeg espeak-ng
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-nice libgstreamer-plugins-bad1.0-dev
  python3
)
# The machine image brings Node.js and npm; a bare Debian gets them from Debian.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update
  $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Tests check that a French or an Algerian Arabic desktop (its own decimal point and
# grouping) changes no shown or typed number or date, so those locales must exist.
for wanted in fr_FR ar_DZ; do
  if ! locale -a 2>/dev/null | grep -x "$wanted.utf8" >/dev/null; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd localedef -i "$wanted" -f UTF-8 "$wanted.UTF-8"
  fi
done

"$here/scripts/fetch_vendor.sh"
