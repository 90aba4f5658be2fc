#!/usr/bin/env bash
# Sets up what is missing, builds Quillet with its tests and runs every test.
# The build goes to ./build, or to $QUILLET_BUILD_DIR; $QUILLET_CMAKE_ARGS adds configure options
# (for example -DQUILLET_SANITIZE=address;undefined). Arguments go to CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
read -r -a cmake_args <<< "${QUILLET_CMAKE_ARGS:-}"
bash scripts/build.sh "${cmake_args[@]}"
export QT_QPA_PLATFORM=offscreen
# Sanitizer builds: stop at the first error, with a readable report.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0}"

# A private PulseAudio server for the audio tests: the default sink "vsink" (its monitor is the computer's
# sound) and a second null sink "vmic" whose monitor, remapped as the default source "vmic_src", is the
# microphone. Stopped by its pid on every exit. Without pulseaudio the audio tests skip (under CI they fail).
rig_dir=""
stop_audio_rig() {
  if [ -n "$rig_dir" ]; then
    if [ -f "$rig_dir/pulse/pid" ]; then
      local pid
      pid="$(cat "$rig_dir/pulse/pid")"
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -rf "$rig_dir"
  fi
}
start_audio_rig() {
  command -v pulseaudio >/dev/null || { echo "pulseaudio is missing: no audio rig"; return 0; }
  rig_dir="$(mktemp -d)"
  mkdir -p "$rig_dir/pulse"
  chmod 700 "$rig_dir"
  trap stop_audio_rig EXIT
  export XDG_RUNTIME_DIR="$rig_dir" PULSE_RUNTIME_PATH="$rig_dir/pulse" PULSE_SERVER="unix:$rig_dir/pulse/native"
  export PULSE_STATE_PATH="$rig_dir/state" PULSE_COOKIE="$rig_dir/cookie"
  pulseaudio -D -n --exit-idle-time=-1 --use-pid-file=yes --log-target=file:"$rig_dir/pulse.log" \
    --load="module-native-protocol-unix socket=$rig_dir/pulse/native auth-anonymous=1" \
    --load="module-null-sink sink_name=vsink" \
    --load="module-null-sink sink_name=vmic" \
    --load="module-remap-source master=vmic.monitor source_name=vmic_src" \
    --load="module-always-sink" 2>/dev/null || { echo "pulseaudio did not start: no audio rig"; return 0; }
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-sink vsink && pactl set-default-source vmic_src && export QUILLET_AUDIO_RIG=1
}
start_audio_rig

cd "${QUILLET_BUILD_DIR:-build}"
ctest --output-on-failure --parallel "$(nproc)" "$@"
