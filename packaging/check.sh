#!/usr/bin/env bash
# Checks of the files that install Brisavent, with Debian's own tools. Each check takes the files
# where they are: in the source tree (the test suite) or unpacked from the package
# (scripts/package.sh --check).
#
#   check.sh desktop DESKTOP_FILE METAINFO_FILE MIME_FILE   desktop-file-validate, appstreamcli, shared-mime-info
#   check.sh unit UNIT_FILE SERVER_PROGRAM                  systemd-analyze verify and its security score
#   check.sh manpages BIN_DIR                               help2man's pages of the three programs, checked by man
#   check.sh completion COMPLETION_FILE CLI_PROGRAM         what bash completes for brisavent-cli
set -euo pipefail

fail() {
  echo "check.sh $check: $*" >&2
  exit 1
}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/brisavent-check.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

check=${1:-}
case "$check" in
desktop)
  desktop=$2 metainfo=$3 mime=$4
  desktop-file-validate "$desktop"
  appstreamcli validate --no-net --pedantic "$metainfo"
  # The file types must load into a MIME database, each with its name pattern and its header.
  mkdir -p "$tmp/mime/packages"
  cp "$mime" "$tmp/mime/packages/"
  XDG_DATA_DIRS=$tmp update-mime-database "$tmp/mime" 2>&1 | { ! grep .; } || fail "update-mime-database complains about $mime"
  grep -q '^application/x-brisavent-project' "$tmp/mime/types" || fail "the project type is not in the database"
  grep -q '^application/x-brisavent-exchange' "$tmp/mime/types" || fail "the exchange type is not in the database"
  grep -q 'x-brisavent-project:\*\.bfs' "$tmp/mime/globs2" || fail "*.bfs is not the project type"
  grep -q 'x-brisavent-exchange:\*\.exp' "$tmp/mime/globs2" || fail "*.exp is not the exchange type"
  grep -qa 'Tbl_SimProject' "$tmp/mime/magic" || fail "the project file's header is not in the magic"
  grep -qa 'Tbl_ExportClient' "$tmp/mime/magic" || fail "the exchange file's header is not in the magic"
  # Every MIME type the menu entry opens is one the package defines.
  for type in $(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' '); do
    grep -q "^$type\$" "$tmp/mime/types" || fail "$type of the menu entry is not defined"
  done
  ;;
unit)
  unit=$2 server=$3
  # The unit names the installed program; here the program at hand stands in for it.
  sed "s|/usr/bin/brisavent-server|$server|" "$unit" >"$tmp/$(basename "$unit")"
  systemd-analyze verify --man=no "$tmp/$(basename "$unit")"
  # Exposure below 3 ("OK"): systemd-analyze gives it in tenths.
  systemd-analyze security --offline=true --threshold=29 "$tmp/$(basename "$unit")" >"$tmp/security.txt" \
    || { tail -n 3 "$tmp/security.txt" >&2; fail "the unit's exposure is 3 or more"; }
  grep 'Overall exposure level' "$tmp/security.txt"
  ;;
manpages)
  bin=$2
  for page in "brisavent 1" "brisavent-cli 1" "brisavent-server 8"; do
    set -- $page
    help2man --no-info --section="$2" --name="check" --output="$tmp/$1.$2" "$bin/$1" \
      || fail "help2man cannot make the page of $1 (its --help or --version)"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$tmp/$1.$2" 2>&1 >/dev/null || true)
    [ -z "$warnings" ] || fail "man warns about the page of $1: $warnings"
    grep -q '^\.SH OPTIONS' "$tmp/$1.$2" || fail "the page of $1 has no options"
  done
  # Every command brisavent-cli knows is in its page.
  for command in $("$bin/brisavent-cli" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z0-9-]*\).*/\1/p'); do
    grep -q "^\\\\fB$command\\b\|^$command\\b\|^\\.B $command\\b\|\\\\fB$command\\\\fR" "$tmp/brisavent-cli.1" \
      || fail "the command $command is not in brisavent-cli(1)"
  done
  ;;
completion)
  file=$2 cli=$3
  # The completion as bash gives it: words typed so far, the candidates it offers.
  complete_words() {
    bash -c '
      source "$1"; shift
      COMP_WORDS=("$@"); COMP_CWORD=$(( $# - 1 ))
      _brisavent_cli
      printf "%s\n" "${COMPREPLY[@]}"' _ "$file" "$cli" "$@"
  }
  expect() {
    local want=$1; shift
    complete_words "$@" | grep -qx -- "$want" || fail "completing '$*' does not offer $want"
  }
  expect simulate sim
  expect report re
  expect --season simulate --se
  expect winter simulate --season w
  expect --lang msg 42 --l
  expect ro msg 42 --lang r
  [ -z "$(complete_words simulate --season x)" ] || fail "completing an unknown value offers something"
  ;;
*)
  echo "usage: $0 desktop|unit|manpages|completion ..." >&2
  exit 2
  ;;
esac
