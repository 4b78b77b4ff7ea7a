#!/usr/bin/env bash
# An X display of the test's own, and the waits that the tests on it share. Sourced by the
# end-to-end scripts:
#
#   source "$(dirname "$0")/../x_session.sh"
#   x_start 1280x1024x24
#   game &  x_track $!
#   window=$(x_window '^Title$' "$!") || fail ...
#
# or run to give one command a display:  bash tests/x_session.sh 1024x768x24 COMMAND...
#
# The server takes a number no one else holds (Xvfb -displayfd binds it and then says which),
# so any number of these run side by side. Every wait here ends on what it waits for; its limit,
# x_patience seconds, is only there so that a hang ends the test, and a loaded machine never
# comes near it. Whatever was started is ended by its PID when the script exits.

x_patience=${X_PATIENCE:-60}
x_server=
x_dir=
x_pids=()
x_exit_hooks=()

# x_at_exit COMMAND: runs COMMAND (a string for eval) when the script exits, before the server
# goes.
x_at_exit() { x_exit_hooks+=("$1"); }

# x_track PID: a process that must not outlive the script.
x_track() { x_pids+=("$1"); }

# x_workspace OUT_DIR [HOOK]: the test's output folder, emptied of the last run's logs and
# pictures, and a work folder of the test's own in $work, removed at exit after HOOK (a string
# for eval: what must be undone before the folder can go).
x_workspace() {
  mkdir -p "$1"
  rm -f "$1"/*.txt "$1"/*.png
  work=$(mktemp -d)
  x_at_exit "${2:-:}; rm -rf \"\$work\""
}

# fail MESSAGE: says what went wrong, under the script's name, and ends the test.
fail() { echo "$(basename "$0" .sh): $*" >&2; exit 1; }
now_ms() { date +%s%3N; }

# Its names are the session's own: a hook may name the script's variables (its "$pid", say),
# which a local of the same name would hide, unset, from it.
x_cleanup() {
  local x_pid x_hook
  for x_pid in "${x_pids[@]}"; do kill -KILL "$x_pid" 2>/dev/null || true; done
  for x_hook in "${x_exit_hooks[@]}"; do eval "$x_hook" || true; done
  if [[ -n $x_server ]]; then
    kill "$x_server" 2>/dev/null || true
    wait "$x_server" 2>/dev/null || true
  fi
  [[ -z $x_dir ]] || rm -rf "$x_dir"
}
trap x_cleanup EXIT

# x_start [SCREEN]: starts Xvfb with one screen of SCREEN (WIDTHxHEIGHTxDEPTH) and exports
# DISPLAY once it takes connections. Keys do not repeat: on a loaded machine a key's release
# may come later than the repeat delay. The server does not reset when its last client goes,
# which would turn the next one away for a moment.
x_start() {
  local screen=${1:-1280x1024x24} number=
  x_dir=$(mktemp -d)
  mkfifo "$x_dir/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset -r \
    3>"$x_dir/display" >/dev/null 2>"$x_dir/xvfb.log" &
  x_server=$!
  # Blocks until Xvfb writes its number, or ends (and the pipe with it) if it fails.
  read -r -t "$x_patience" number <"$x_dir/display" || true
  if [[ -z $number ]]; then
    echo "x_session: Xvfb did not start: $(cat "$x_dir/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=":$number"
}

# x_stop [SIGNAL]: ends the server with SIGNAL (TERM), as a logout or a crashed display would,
# waits for it and forgets it, so that x_start may start another.
x_stop() {
  [[ -n $x_server ]] || return 0
  kill "-${1:-TERM}" "$x_server" 2>/dev/null || true
  wait "$x_server" 2>/dev/null || true
  x_server=
  rm -rf "$x_dir"
  x_dir=
}

# x_until COMMAND...: runs COMMAND until it succeeds; fails after x_patience seconds.
x_until() {
  local deadline=$((SECONDS + x_patience))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# x_window TITLE [PID]: prints the id of the shown top-level window whose title matches TITLE
# (a regular expression) once there is one. Fails at once when PID, the program that should
# open it, has ended.
x_window() {
  local title=$1 pid=${2-} deadline=$((SECONDS + x_patience)) id
  while :; do
    id=$(timeout 10 xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1 || true)
    if [[ -n $id ]]; then
      echo "$id"
      return 0
    fi
    if [[ -n $pid ]] && ! kill -0 "$pid" 2>/dev/null; then return 1; fi
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# x_no_window TITLE: waits until no shown window's title matches TITLE.
x_no_window() { x_until x_none_shown "$1"; }
x_none_shown() { [[ -z $(timeout 10 xdotool search --onlyvisible --name "$1" 2>/dev/null) ]]; }

# x_wait_exit PID [LIMIT]: waits for PID, a child of this shell, to end and returns its status;
# after LIMIT seconds (x_patience) it is killed, which only a hang lets happen (status 137).
x_wait_exit() {
  local pid=$1 limit=${2:-$x_patience} watchdog status=0
  # The watchdog ends its sleep when it is ended; and should it be ended before it knows the
  # sleep's PID, the sleep holds no output of the test open: ctest would wait for it.
  (
    trap 'kill "$nap" 2>/dev/null; exit 0' TERM
    sleep "$limit" &
    nap=$!
    wait "$nap"
    kill -KILL "$pid" 2>/dev/null
  ) </dev/null >/dev/null 2>&1 &
  watchdog=$!
  wait "$pid" || status=$?
  kill "$watchdog" 2>/dev/null || true
  wait "$watchdog" 2>/dev/null || true
  return "$status"
}

# x_close X11_CLOSE WINDOW PID: the close box of WINDOW (through the x11_close helper), and
# PID, the program, ends with status 0; says what went wrong on standard error otherwise.
x_close() {
  local status=0
  timeout 10 "$1" "$2" || { echo "the window could not be asked to close" >&2; return 1; }
  x_wait_exit "$3" || status=$?
  ((status == 0)) && return 0
  if ((status == 137)); then echo "the program still runs after its window was closed" >&2
  else echo "the program ended with status $status" >&2; fi
  return 1
}

# x_key_closing WINDOW KEY: types KEY into WINDOW, which the key may close. When the window is
# gone before the key's release can reach it, xdotool gives up with the key still down in the
# server (it types through XTEST into a focused window), and every later press of that key on
# this display would be a repeat: so the key is let go again, whatever happened.
x_key_closing() {
  timeout 10 xdotool key --window "$1" "$2" 2>/dev/null || true
  timeout 10 xdotool keyup "$2" 2>/dev/null || true
}

# x_shot WINDOW FILE: a screenshot of the window's content.
x_shot() { timeout 10 import -window "$1" "$2" 2>/dev/null; }

# x_changed WINDOW BEFORE AFTER: takes AFTER once the window no longer looks like BEFORE.
x_changed() {
  x_shot "$1" "$3" || return 1
  local differ
  differ=$(timeout 10 compare -metric AE "$2" "$3" null: 2>&1 >/dev/null || true)
  [[ $differ =~ ^[0-9]+$ ]] && ((differ > 0))
}

# x_wait_change WINDOW BEFORE AFTER: waits for the window to change from BEFORE, taken with
# x_shot, and keeps the new picture in AFTER.
x_wait_change() { x_until x_changed "$@"; }

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -euo pipefail
  [[ $# -ge 2 ]] || { echo "usage: $0 SCREEN COMMAND..." >&2; exit 2; }
  x_start "$1"
  shift
  status=0
  "$@" || status=$?
  exit "$status"
fi
