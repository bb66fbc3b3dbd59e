#!/usr/bin/env bash
# Speaks the three recording notices of recorded customer calls with espeak-ng and
# encodes them to MP3 with ffmpeg: OUTDIR/call_notice_fr.mp3, _ar.mp3 and _en.mp3.
# Run by the build; nothing of the audio is committed.
set -euo pipefail
out=${1:?usage: make_call_notices.sh OUTDIR}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

speak() {
  local lang=$1 voice=$2 text=$3
  espeak-ng -v "$voice" -s 150 -w "$work/$lang.wav" "$text"
  ffmpeg -hide_banner -loglevel error -y -i "$work/$lang.wav" -codec:a libmp3lame -b:a 64k "$work/$lang.mp3"
  mv "$work/$lang.mp3" "$out/call_notice_$lang.mp3"
}

speak fr fr "Cet appel est enregistré afin d'assurer la qualité du service."
speak ar ar "قد يتم تسجيل هذه المكالمة لضمان جودة الخدمة"
speak en en "This call is recorded to ensure service quality."
