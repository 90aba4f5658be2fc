#!/usr/bin/env bash
# A private X server for a test, to be sourced: start_xvfb_display SIZE [Xvfb options...] starts Xvfb with a
# screen of SIZE (for example 1280x800x24) and the options given on a display number it picks itself
# (-displayfd: tests starting side by side never race for one, as `xvfb-run -a` does), exports DISPLAY and
# adds its pid to xvfb_pids;
# stop_xvfb_displays stops every one started, by pid.

xvfb_pids=()

stop_xvfb_displays() {
  local pid
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${xvfb_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  xvfb_pids=()
}

start_xvfb_display() {
  local fd_file display="" size="$1"
  shift
  command -v Xvfb >/dev/null || { echo "Xvfb is missing: run scripts/install-deps.sh" >&2; return 1; }
  fd_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp "$@" 3>"$fd_file" 2>/dev/null &
  xvfb_pids+=($!)
  # Xvfb writes its display number once it accepts clients; a crowded machine can take seconds.
  while :; do
    display="$(head -n1 "$fd_file" 2>/dev/null)"
    [ -n "$display" ] && break
    kill -0 "${xvfb_pids[-1]}" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$fd_file"
  [ -n "$display" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$display"
}
