#!/usr/bin/env bash
# Idle footprint of the installed `vorelo`: started under Xvfb with an XEmbed tray host (trayer),
# private session and system buses and a temporary home, left alone for WARMUP seconds, then
# sampled for SAMPLE seconds. Prints RSS and PSS (smaps_rollup), CPU seconds per idle hour, voluntary
# context switches per minute (summed over its threads) and the bytes it wrote to disk.
#   bench/footprint.sh [path/to/vorelo]      (default: build the Release tree and install it to a temp prefix)
# WARMUP (default 10) and SAMPLE (default 120) override the times.
set -euo pipefail
cd "$(dirname "$0")/.."

warmup=${WARMUP:-10}
sample=${SAMPLE:-120}
work=$(mktemp -d /tmp/vorelo-footprint.XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb dbus-daemon trayer; do
  command -v "$tool" >/dev/null || { echo "footprint: $tool is missing (./dev test installs it)" >&2; exit 1; }
done

bin=${1:-}
if [ -z "$bin" ]; then
  cmake -S . -B build-footprint -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORELO_BUILD_TESTS=OFF -DVORELO_BUILD_BENCH=OFF >/dev/null
  cmake --build build-footprint >/dev/null
  cmake --install build-footprint --prefix "$work/prefix" >/dev/null
  bin=$work/prefix/bin/vorelo
fi

wait_file() { # path: waits until it holds a line
  local i
  for ((i = 0; i < 100; i++)); do [ -s "$1" ] && return 0; sleep 0.1; done
  echo "footprint: nothing in $1" >&2; exit 1
}

# A private X server.
Xvfb -displayfd 7 -screen 0 1920x1080x24 -nolisten tcp -noreset 7>"$work/display" 2>/dev/null &
pids+=("$!")
wait_file "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"

# Private buses: nothing of the real session answers, and the system bus is empty.
bus() { # session|system
  cat >"$work/$1.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>$1</type><listen>unix:dir=$work</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
  dbus-daemon --nofork --print-address=7 --config-file="$work/$1.conf" 7>"$work/$1.address" &
  pids+=("$!")
  wait_file "$work/$1.address"
}
bus session
bus system
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/session.address")
DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$work/system.address")
export DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS

trayer --edge top --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
pids+=("$!")
sleep 1

# A temporary home of a user who finished the first-run setup, with the default settings.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_CACHE_HOME=$work/home/.cache XDG_STATE_HOME=$work/home/.local/state
mkdir -p "$XDG_CONFIG_HOME/vorelo" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
printf '{\n  "onboarded": {\n    "bool": true\n  }\n}\n' >"$XDG_CONFIG_HOME/vorelo/defaults.json"

"$bin" >"$work/vorelo.log" 2>&1 &
app=$!
pids+=("$app")
sleep "$warmup"
kill -0 "$app" 2>/dev/null || { echo "footprint: vorelo exited early" >&2; cat "$work/vorelo.log" >&2; exit 1; }

cpu_ticks() { # utime + stime of the whole process (all threads), in clock ticks
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$app/stat"
}
switches() { # voluntary context switches over its threads
  cat /proc/"$app"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'
}
written() { awk '/^write_bytes/ { print $2 }' "/proc/$app/io"; }
files_state() { find "$HOME" -type f -printf '%p %s %T@\n' | sort; }

hz=$(getconf CLK_TCK)
cpu0=$(cpu_ticks); sw0=$(switches); wr0=$(written); files0=$(files_state)
peak_rss=0; peak_pss=0
for ((i = 0; i < sample; i++)); do
  sleep 1
  read -r rss pss < <(awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } END { print r, p }' "/proc/$app/smaps_rollup")
  ((rss > peak_rss)) && peak_rss=$rss
  ((pss > peak_pss)) && peak_pss=$pss
done
cpu1=$(cpu_ticks); sw1=$(switches); wr1=$(written); files1=$(files_state)

awk -v rss="$rss" -v pss="$pss" -v prss="$peak_rss" -v ppss="$peak_pss" -v c0="$cpu0" -v c1="$cpu1" -v hz="$hz" \
    -v s0="$sw0" -v s1="$sw1" -v w0="$wr0" -v w1="$wr1" -v t="$sample" 'BEGIN {
  printf "RSS            %7.1f MiB (peak %.1f)\n", rss / 1024, prss / 1024
  printf "PSS            %7.1f MiB (peak %.1f)   target <= 35 MiB\n", pss / 1024, ppss / 1024
  printf "CPU            %7.2f s per idle hour       target <= 2 s\n", (c1 - c0) / hz * 3600 / t
  printf "ctx switches   %7.0f voluntary per minute  target <= 200\n", (s1 - s0) * 60 / t
  printf "disk writes    %7d bytes in %d s          target 0\n", w1 - w0, t
}'
if [ "$files0" != "$files1" ]; then
  echo "files changed while idle:"; diff <(echo "$files0") <(echo "$files1") || true
fi
