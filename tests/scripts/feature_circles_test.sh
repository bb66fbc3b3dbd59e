#!/usr/bin/env bash
# The feature circle check on small planted trees: a circle fails it and is named, a tree
# whose features include each other in one direction passes, and the real tree passes.
set -uo pipefail
check="$1"
tree="$2"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# plant ROOT FEATURE FILE INCLUDED...: a source file of FEATURE that includes each of the
# given headers.
plant() {
  local root="$1" feature="$2" file="$3"
  shift 3
  mkdir -p "$root/$feature/$(dirname "$file")"
  : >"$root/$feature/$file"
  for included in "$@"; do echo "#include \"$included\"" >>"$root/$feature/$file"; done
}

# expect NAME STATUS PATTERN ROOT: the check's exit status on ROOT is STATUS and its output
# holds PATTERN (a fixed string; empty for none).
expect() {
  local name="$1" status="$2" pattern="$3" root="$4" output actual
  output=$(python3 "$check" --counts "$root" 2>&1)
  actual=$?
  if [ "$actual" -ne "$status" ]; then
    echo "FAIL $name: exit status $actual, expected $status; output:" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  elif [ -n "$pattern" ] && ! grep -qF -- "$pattern" <<<"$output"; then
    echo "FAIL $name: no \"$pattern\" in:" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  else
    echo "ok $name"
  fi
}

# Three features in a circle, a fourth that only reaches into it, and a feature that
# includes its own headers, which never counts.
circle="$scratch/circle"
plant "$circle" alpha alpha_screen.cc "features/beta/beta_sheet.h" "features/alpha/alpha_card.h"
plant "$circle" beta deep/beta_sheet.h "features/gamma/gamma_dialog.h"
plant "$circle" gamma gamma_dialog.cc "features/alpha/alpha_screen.h"
plant "$circle" delta delta_screen.cc "features/alpha/alpha_screen.h" "components/pull_list.h"
expect "a planted circle fails and is named" 1 \
  "circle: alpha -> beta -> gamma -> alpha" "$circle"
expect "the counts leave out a feature's own includes" 1 \
  "4 includes from one feature into another, over 4 pairs" "$circle"

# Two features that include each other: the shortest circle.
pair="$scratch/pair"
plant "$pair" one one.cc "features/two/two.h"
plant "$pair" two two.h "features/one/one.h"
expect "two features that include each other fail" 1 "circle: one -> two -> one" "$pair"

# Two separate circles are both named.
plant "$pair" three three.cc "features/four/four.h"
plant "$pair" four four.cc "features/three/three.h"
expect "every circle is named" 1 "circle: four -> three -> four" "$pair"

# The same features in one direction only; an include written in a comment is no include.
line="$scratch/line"
plant "$line" alpha alpha_screen.cc "features/beta/beta_sheet.h" "features/gamma/gamma_dialog.h"
plant "$line" beta beta_sheet.cc "features/gamma/gamma_dialog.h"
plant "$line" gamma gamma_dialog.cc
echo '// #include "features/alpha/alpha_screen.h"' >>"$line/gamma/gamma_dialog.cc"
expect "features in one direction pass" 0 "no circle" "$line"

expect "a missing folder is an error" 2 "No feature folder" "$scratch/none"

expect "the application's features include each other in no circle" 0 "no circle" "$tree"

exit $((failures > 0))
