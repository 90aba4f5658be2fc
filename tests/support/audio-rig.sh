#!/usr/bin/env bash
# A private PulseAudio server for the audio tests, to be sourced: start_audio_rig starts it and exports
# its address, stop_audio_rig stops it by its pid and removes its folder (installed as an EXIT trap).
# The default sink "vsink" (its monitor is the computer's sound) and a second null sink "vmic" whose
# monitor, remapped as the default source "vmic_src", is the microphone: what is played into "vmic" is
# heard by the microphone. Sets QUILLET_AUDIO_RIG=1 when it runs. Without a working pulseaudio it says so
# and, on a desktop (CI unset or empty), returns 0 (the audio tests then skip, saying why); under CI (CI not
# empty), where every rig must be there, it returns 1. A rig already running (QUILLET_AUDIO_RIG set) is reused.

audio_rig_dir=""

stop_audio_rig() {
  if [ -n "$audio_rig_dir" ]; then
    if [ -f "$audio_rig_dir/pulse/pid" ]; then
      local pid
      pid="$(cat "$audio_rig_dir/pulse/pid")"
      kill "$pid" 2>/dev/null || true
      while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
    fi
    rm -rf "$audio_rig_dir"
    audio_rig_dir=""
    unset QUILLET_AUDIO_RIG
  fi
}

# No rig: a note on a desktop, an error under CI.
audio_rig_missing() {
  if [ -n "${CI:-}" ]; then
    echo "error: $1: no audio rig, and CI needs one" >&2
    return 1
  fi
  echo "$1: no audio rig (the audio tests will be skipped)"
  return 0
}

start_audio_rig() {
  [ -n "${QUILLET_AUDIO_RIG:-}" ] && return 0
  command -v pulseaudio >/dev/null || { audio_rig_missing "pulseaudio is missing"; return; }
  audio_rig_dir="$(mktemp -d)"
  mkdir -p "$audio_rig_dir/pulse"
  chmod 700 "$audio_rig_dir"
  trap stop_audio_rig EXIT
  export XDG_RUNTIME_DIR="$audio_rig_dir" PULSE_RUNTIME_PATH="$audio_rig_dir/pulse"
  export PULSE_SERVER="unix:$audio_rig_dir/pulse/native"
  export PULSE_STATE_PATH="$audio_rig_dir/state" PULSE_COOKIE="$audio_rig_dir/cookie"
  # The server keeps off every D-Bus bus: on a desktop's session bus a PulseAudio takes the name
  # org.PulseAudio1, and a second one (a test's own server, or this one beside the desktop's) then refuses to
  # start. A bus address that leads nowhere also stops libdbus from launching a bus of its own.
  local no_bus="unix:path=$audio_rig_dir/no-bus"
  DBUS_SESSION_BUS_ADDRESS="$no_bus" DBUS_SYSTEM_BUS_ADDRESS="$no_bus" \
  pulseaudio -D -n --exit-idle-time=-1 --use-pid-file=yes --log-target=file:"$audio_rig_dir/pulse.log" \
    --load="module-native-protocol-unix socket=$audio_rig_dir/pulse/native auth-anonymous=1" \
    --load="module-null-sink sink_name=vsink" \
    --load="module-null-sink sink_name=vmic" \
    --load="module-remap-source master=vmic.monitor source_name=vmic_src" \
    --load="module-always-sink" 2>/dev/null || { audio_rig_missing "pulseaudio did not start"; return; }
  # It answers once it has started, however long a crowded machine makes that; a server that ended will not.
  until pactl info >/dev/null 2>&1; do
    kill -0 "$(cat "$audio_rig_dir/pulse/pid" 2>/dev/null)" 2>/dev/null || break
    sleep 0.1
  done
  if pactl set-default-sink vsink && pactl set-default-source vmic_src; then
    export QUILLET_AUDIO_RIG=1
  else
    audio_rig_missing "pulseaudio did not answer"
  fi
}
