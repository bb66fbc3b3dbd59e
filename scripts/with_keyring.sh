#!/usr/bin/env bash
# Runs a command with a fresh, unlocked secret service on the current session bus, in a
# throw-away home so that no real keyring is touched. Meant to run inside dbus-run-session.
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
mkdir -p "$XDG_DATA_HOME/keyrings"
echo -n test-keyring | gnome-keyring-daemon --unlock --replace --components=secrets >/dev/null
"$@"
