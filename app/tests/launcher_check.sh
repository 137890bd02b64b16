#!/usr/bin/env bash
# The launcher (bin/daubery) and the sound output it looks for first:
#
#   launcher_check.sh <launcher> [<bundle>]
#
# 1. Against a stand-in program in both layouts (installed: lib/daubery/
#    Daubery.app beside bin; build tree: Daubery.app beside bin), whose
#    --probe-audio answers what the case says: only "no output" (status 1)
#    starts the program with DAUBERY_AUDIO=null and the line on standard
#    error; a DAUBERY_AUDIO set beforehand is kept; --version asks nothing;
#    the arguments and the program's status pass through.
# 2. With the real bundle, headless, in a home of its own: the launcher on a
#    machine without sound output (SDL given a driver it does not have)
#    starts the program silently, which ends by itself with status 0; on a
#    device that exists but fails (SDL's disk driver writing where it
#    cannot) it says nothing and leaves the device to the program; the
#    program started without the launcher still brings its no-sound alert,
#    and SIGTERM ends it there with status 0.
set -euo pipefail
# shellcheck source=headless_home.sh
source "$(dirname "$0")/headless_home.sh"
launcher="$(readlink -f "$1")"
bundle="${2:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
line="no sound output found: starting without sounds"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# ---- 1. the stand-in program ----
stand_in() {
  local macos="$1/Contents/MacOS"
  mkdir -p "$macos"
  cat >"$macos/daubery" <<'EOF'
#!/bin/sh
if [ "$1" = --probe-audio ]; then
  echo probed >>"$PROBES"
  exit "$PROBE_STATUS"
fi
printf 'audio=%s args=' "${DAUBERY_AUDIO-unset}"
printf '[%s]' "$@"
echo
exit 7
EOF
  chmod +x "$macos/daubery"
}
for layout in installed build-tree; do
  root="$work/$layout"
  mkdir -p "$root/bin"
  cp "$launcher" "$root/bin/daubery"
  if [ "$layout" = installed ]; then
    stand_in "$root/lib/daubery/Daubery.app"
  else
    stand_in "$root/Daubery.app"
  fi
  # status of --probe-audio | DAUBERY_AUDIO before | first argument |
  # DAUBERY_AUDIO the program gets | the line said | probed
  while IFS='|' read -r probe before first want said probed; do
    case="$layout: probe $probe, DAUBERY_AUDIO '$before', $first"
    rm -f "$work/probes"
    status=0
    env PROBES="$work/probes" PROBE_STATUS="$probe" DAUBERY_AUDIO="$before" \
      "$root/bin/daubery" "$first" "two words" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 7 ] || fail "$case: status $status, not the program's 7"
    if [ "$first" = --version ]; then
      want_out="audio=${want} args=[--version][two words]"
    else
      want_out="audio=${want} args=[$first][two words]"
    fi
    [ "$(cat "$work/out")" = "$want_out" ] || fail "$case: the program got '$(cat "$work/out")'"
    if [ "$said" = yes ]; then
      [ "$(cat "$work/err")" = "$line" ] || fail "$case: standard error '$(cat "$work/err")'"
    else
      [ ! -s "$work/err" ] || fail "$case: said '$(cat "$work/err")'"
    fi
    if [ "$probed" = yes ]; then
      [ "$(cat "$work/probes" 2>/dev/null)" = probed ] || fail "$case: not probed once"
    else
      [ ! -e "$work/probes" ] || fail "$case: probed"
    fi
  done <<'EOF'
0||picture.dbx||no|yes
1||picture.dbx|null|yes|yes
2||picture.dbx||no|yes
1|wav:/tmp/sounds|picture.dbx|wav:/tmp/sounds|no|no
1|sdl|picture.dbx|sdl|no|no
1||--version||no|no
EOF
done

# ---- 2. the real bundle ----
if [ -n "$bundle" ]; then
  headless_home "$work/home"
  real="$work/real"
  mkdir -p "$real/bin"
  cp "$launcher" "$real/bin/daubery"
  ln -s "$(readlink -f "$bundle")" "$real/Daubery.app"
  run_env=("${headless_env[@]}" SDL_DISKAUDIOFILE=/nonexistent-folder/sound.raw)
  alert="Daubery cannot make sounds"

  # driver | the line said
  while IFS='|' read -r driver said; do
    case="the launcher with SDL's driver '$driver'"
    status=0
    timeout -s KILL 120 "${run_env[@]}" SDL_AUDIODRIVER="$driver" "$real/bin/daubery" \
      "$work/none.dbx" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 0 ] || fail "$case: status $status"
    grep -qxF "$line" "$work/err" && got=yes || got=no
    [ "$got" = "$said" ] || fail "$case: the line said: $got"
    ! grep -qF "$alert" "$work/err" || fail "$case: the no-sound alert came"
  done <<'EOF'
no-such-driver|yes
disk|no
EOF

  # The program itself, without the launcher: its alert, and SIGTERM ends it.
  "${run_env[@]}" SDL_AUDIODRIVER=no-such-driver "$bundle/Contents/MacOS/daubery" \
    "$work/none.dbx" >"$work/out" 2>"$work/err" &
  program=$!
  deadline=$((SECONDS + 60))
  until grep -qF "$alert" "$work/err" 2>/dev/null; do
    if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$program" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if grep -qF "$alert" "$work/err"; then
    kill -TERM "$program"
    status=0
    deadline=$((SECONDS + 60))
    while kill -0 "$program" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    if kill -0 "$program" 2>/dev/null; then
      kill -KILL "$program"
      fail "SIGTERM did not end the program at its no-sound alert"
    fi
    wait "$program" || status=$?
    [ "$status" -eq 0 ] || fail "SIGTERM at the no-sound alert: status $status"
  else
    kill -KILL "$program" 2>/dev/null || true
    fail "the program without sound output brought no alert"
  fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "launcher: all cases held"
