#!/usr/bin/env bash
# The installed program with a hostile-sized but valid calendar as its only one: 2,000 zones as
# Outlook writes them (from 1601) each used by an event in the year 2500, beside a meeting now
# (bench/hostile/FarFutureCalendar.hpp), with "Wait during calendar events" on. Vorelo starts under
# Xvfb with a private session bus and a temporary home; every 3 s for SECONDS (default 30) it is
# sent a desktop action over D-Bus (`vorelo --action log-stand-up`), and printed are the time each
# took to be answered and vorelo's resident memory and CPU time (from /proc) at that moment, then
# its peak memory and CPU time in all.
#   bench/calendar-hold.sh BUILD   BUILD is an optimised build folder (Release, benchmarks on);
#                                  it is installed to a temporary prefix
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/calendar-hold.sh BUILD}
seconds=${SECONDS_TO_WATCH:-30}
for tool in Xvfb dbus-daemon xdpyinfo python3 bc; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done
work=$(mktemp -d /tmp/vorelo-hold.XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cmake --build "$build" --target vorelo write_far_future_calendar >/dev/null
cmake --install "$build" --prefix "$work/prefix" >/dev/null
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME/vorelo" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$build/bench/hostile/write_far_future_calendar" "$work/invitation.ics"
echo "calendar: $(stat -c %s "$work/invitation.ics") bytes"
python3 - "$work/invitation.ics" "$XDG_CONFIG_HOME/vorelo/defaults.json" <<'PY'
import json, sys
settings = {"holdDuringCalendarEvents": True, "intervalMinutes": 1}
suite = {"settings": {"data.json": settings}, "calendar.sources": {"string": json.dumps([sys.argv[1]])},
         "onboarded": {"bool": True}, "updates.launchedBefore": {"bool": True},
         "updates.automaticChecks": {"bool": False}}
open(sys.argv[2], "w").write(json.dumps(suite, indent=2) + "\n")
PY

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
read -r address buspid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -s -d ' ')
pids+=("$buspid")
export DBUS_SESSION_BUS_ADDRESS=$address

vorelo=$work/prefix/bin/vorelo
"$vorelo" >"$work/vorelo.log" 2>&1 &
app=$!
pids+=($app)
started=$(date +%s.%N)
ticks=$(getconf CLK_TCK)
cpu() { awk -v t="$ticks" '{printf "%.2f", ($14 + $15) / t}' "/proc/$app/stat"; }
for _ in $(seq 1 $((seconds / 3))); do
  sleep 2
  sent=$(date +%s.%N)
  timeout 20 "$vorelo" --action log-stand-up >/dev/null 2>&1 || echo "the action failed"
  answered=$(date +%s.%N)
  printf '%5.1f s: answered in %.2f s, RSS %d MB, CPU %s s\n' "$(echo "$sent - $started" | bc)" \
    "$(echo "$answered - $sent" | bc)" $(($(awk '/VmRSS/{print $2}' "/proc/$app/status") / 1024)) "$(cpu)"
done
echo "peak RSS $(($(awk '/VmHWM/{print $2}' "/proc/$app/status") / 1024)) MB, CPU $(cpu) s in all"
