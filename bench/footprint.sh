#!/usr/bin/env bash
# Idle footprint of `vorelo` and `vorelo-widget`, measured in one run beside the floor: a bare Qt tray
# program of our own (bench/floor) that draws a number in its icon every second. All three start
# under one Xvfb with an XEmbed tray host (trayer), private session and system buses and a temporary
# home, each through its own xtrace so that its X requests are counted; they are left alone for
# WARMUP seconds, then sampled for SAMPLE seconds. Printed for each: RSS and PSS (smaps_rollup),
# CPU seconds per idle hour (time on CPU from schedstat, all threads), voluntary context switches
# (wake-ups) per minute for each thread and in all, X requests per minute (in all and by request),
# and for vorelo the bytes it wrote to disk. Then vorelo checks for updates (on its own and when asked)
# and refreshes its app list, each through its fetch helper, against a loopback HTTPS server
# (bench/site), and its memory is read again: the helper's memory goes with the helper.
#   bench/footprint.sh [folder]   the folder holds vorelo, vorelo-widget, bare_tray and
#                                 loopback_site, vorelo installed with its fetch helper (default:
#                                 build the tree optimised as Release, with the test hooks that
#                                 point it at the loopback server and press its buttons, and install
#                                 it to a temporary prefix)
# WARMUP (default 10) and SAMPLE (default 120) override the times.
# CPU time grows with the machine's load; CALLGRIND=1 runs each program under valgrind's callgrind
# (instrumented only while sampled) and adds the instructions it ran per idle second, a figure the
# load does not move. Its other figures are then those of a program under valgrind. WARMUP then
# defaults to 70, past vorelo's first new tray face, which loads the fonts of its size once.
set -euo pipefail
cd "$(dirname "$0")/.."

callgrind=${CALLGRIND:-0}
[ "$callgrind" = 1 ] && warmup=${WARMUP:-70} || warmup=${WARMUP:-10}
sample=${SAMPLE:-120}
work=$(mktemp -d /tmp/vorelo-footprint.XXXXXX)
pids=()
locks=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -f "${locks[@]}"
  rm -rf "$work"
}
trap cleanup EXIT

tools=(Xvfb dbus-daemon trayer xtrace dbus-send)
[ "$callgrind" = 1 ] && tools+=(valgrind callgrind_control)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "footprint: $tool is missing (./dev test installs it)" >&2; exit 1; }
done

bins=${1:-}
if [ -z "$bins" ]; then
  # Release's optimisation without its build type, which the test hooks refuse.
  cmake -S . -B build-footprint -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O3 -DNDEBUG" -DVORELO_UPDATE_TESTING=ON \
    -DVORELO_BUILD_TESTS=OFF -DVORELO_BUILD_BENCH=ON >/dev/null
  cmake --build build-footprint --target vorelo vorelo-widget vorelo-fetch bare_tray loopback_site >/dev/null
  cmake --install build-footprint --prefix "$work/prefix" >/dev/null
  cp build-footprint/bench/floor/bare_tray build-footprint/bench/site/loopback_site "$work/prefix/bin/"
  bins=$work/prefix/bin
fi
for p in vorelo vorelo-widget bare_tray loopback_site; do
  [ -x "$bins/$p" ] || { echo "footprint: no $bins/$p" >&2; exit 1; }
done

wait_file() { # path: waits until it holds a line
  local i
  for ((i = 0; i < 100; i++)); do [ -s "$1" ] && return 0; sleep 0.1; done
  echo "footprint: nothing in $1" >&2; exit 1
}
wait_socket() { # path
  local i
  for ((i = 0; i < 100; i++)); do [ -S "$1" ] && return 0; sleep 0.1; done
  echo "footprint: no socket $1" >&2; exit 1
}

# A private X server.
Xvfb -displayfd 7 -screen 0 1920x1080x24 -nolisten tcp -noreset 7>"$work/display" 2>/dev/null &
pids+=("$!")
wait_file "$work/display"
real=$(head -n1 "$work/display")
export DISPLAY=":$real"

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

# A temporary home of a user who finished the first-run setup, with the default settings, who said
# yes to automatic update checks.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_CACHE_HOME=$work/home/.cache XDG_STATE_HOME=$work/home/.local/state
mkdir -p "$XDG_CONFIG_HOME/vorelo" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
printf '{ "onboarded": { "bool": true }, "updates.launchedBefore": { "bool": true }, "updates.automaticChecks": { "bool": true } }\n' \
  >"$XDG_CONFIG_HOME/vorelo/defaults.json"

# The loopback site vorelo checks and fetches its app list from, under an authority made for this run:
# a feed with no newer release, and the built-in app list.
mkdir -p "$work/site"
echo '{"releases": []}' >"$work/site/releases.json"
catalogue=$(find "$bins/../share" -name more-apps.json -print -quit 2>/dev/null || true)
[ -n "$catalogue" ] && cp "$catalogue" "$work/site/more-apps.json"
"$bins/loopback_site" "$work/site" "$work/authority.pem" >"$work/site.port" 2>"$work/site.log" &
pids+=("$!")
wait_file "$work/site.port"
port=$(head -n1 "$work/site.port")
# The first automatic check comes once the idle sample is over.
export VORELO_TEST_UPDATE_FEED=https://127.0.0.1:$port/releases.json VORELO_TEST_UPDATE_CA=$work/authority.pem \
  VORELO_TEST_CATALOGUE_FEED=https://127.0.0.1:$port/more-apps.json \
  VORELO_TEST_UPDATE_DELAY_MS=$(((warmup + sample + 10) * 1000))

# Each program on a display of its own, which xtrace relays to the real one and logs.
names=(bare_tray vorelo vorelo-widget)
declare -A pid fake
# Far above the numbers X servers pick for themselves, and locked as they lock theirs: an X server
# started meanwhile (by tests running beside) must not take a display over from xtrace.
free_display() { local n=$((real + 100)); while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done; echo "$n"; }
for name in "${names[@]}"; do
  n=$(free_display)
  xtrace -n -k -d ":$real" -D ":$n" -o "$work/$name.xtrace" >/dev/null 2>&1 &
  pids+=("$!")
  printf '%10d\n' "$!" >"/tmp/.X$n-lock"
  locks+=("/tmp/.X$n-lock")
  wait_socket "/tmp/.X11-unix/X$n"
  fake[$name]=$n
  wrap=()
  [ "$callgrind" = 1 ] && wrap=(valgrind -q --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/$name.callgrind")
  DISPLAY=":$n" "${wrap[@]}" "$bins/$name" >"$work/$name.log" 2>&1 &
  pid[$name]=$!
  pids+=("$!")
  # The widget reads what vorelo publishes: vorelo first.
  if [ "$name" = vorelo ]; then sleep 1; fi
done
sleep "$warmup"
for name in "${names[@]}"; do
  kill -0 "${pid[$name]}" 2>/dev/null || { echo "footprint: $name exited early" >&2; cat "$work/$name.log" >&2; exit 1; }
done

threads() { # pid: "tid name voluntary-switches nanoseconds-on-cpu" per thread
  local t
  for t in /proc/"$1"/task/*; do
    printf '%s %s %s %s\n' "${t##*/}" "$(tr ' ' '_' <"$t/comm")" \
      "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status")" "$(cut -d' ' -f1 "$t/schedstat")"
  done 2>/dev/null
}
requests() { grep -ac '^[0-9]*:<:[0-9a-f]*:' "$work/$1.xtrace" || true; }
request_names() { # name, counts before and after the sample: the sample's requests by name, per minute
  grep -a '^[0-9]*:<:[0-9a-f]*:' "$work/$1.xtrace" | tail -n "+$(($2 + 1))" | head -n "$(($3 - $2))" |
    sed -E 's/^[0-9]+:<:[0-9a-f]+: *[0-9]+: //; s/^(([A-Z-]+-)?Request\([0-9,]+\): [A-Za-z]+).*/\1/' | sort | uniq -c |
    sort -rn | awk -v t="$sample" '{ n = $1; $1 = ""; printf "    %-40s %6.1f\n", substr($0, 2), n * 60 / t }'
}
instructions() { # name: instructions of the one dump callgrind wrote
  awk '/^summary:/ { print $2 }' "$work/$1.callgrind.1" 2>/dev/null || echo 0
}
written() { awk '/^write_bytes/ { print $2 }' "/proc/$1/io"; }
files_state() { find "$HOME" -type f -printf '%p %s %T@\n' | sort; }

declare -A req0 req1 wr0 rss pss
for name in "${names[@]}"; do
  p=${pid[$name]}
  [ "$callgrind" = 1 ] && callgrind_control -i on "$p" >/dev/null 2>&1
  req0[$name]=$(requests "$name"); wr0[$name]=$(written "$p")
  threads "$p" >"$work/$name.threads0"
done
files0=$(files_state)
sleep "$sample"
for name in "${names[@]}"; do
  p=${pid[$name]}
  threads "$p" >"$work/$name.threads1"
  req1[$name]=$(requests "$name")
  read -r rss[$name] pss[$name] < <(awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } END { print r, p }' "/proc/$p/smaps_rollup")
  [ "$callgrind" = 1 ] && callgrind_control -d "$p" >/dev/null 2>&1
done
files1=$(files_state)

# Threads met in both readings count their difference, new ones all they have.
per_thread='NR == FNR { w[$1] = $3; c[$1] = $4; next } { dw = $3 - w[$1]; dc = $4 - c[$1] }'
printf '%-14s %8s %8s %9s %12s %10s' program "RSS MiB" "PSS MiB" "CPU s/h" "wake-ups/min" "X req/min"
[ "$callgrind" = 1 ] && printf ' %14s' "instr/s"
printf '\n'
for name in "${names[@]}"; do
  read -r cpu wake < <(awk -v t="$sample" "$per_thread"' { sc += dc; sw += dw } END { printf "%.2f %.0f\n", sc / 1e9 * 3600 / t, sw * 60 / t }' \
    "$work/$name.threads0" "$work/$name.threads1")
  req=$(awk -v a="${req0[$name]}" -v b="${req1[$name]}" -v t="$sample" 'BEGIN { printf "%.1f", (b - a) * 60 / t }')
  printf '%-14s %8.1f %8.1f %9s %12s %10s' "$name" "$(awk -v r="${rss[$name]}" 'BEGIN { print r / 1024 }')" \
    "$(awk -v p="${pss[$name]}" 'BEGIN { print p / 1024 }')" "$cpu" "$wake" "$req"
  if [ "$callgrind" = 1 ]; then
    sleep 1 # the dump is written by the program's own thread
    awk -v i="$(instructions "$name")" -v t="$sample" 'BEGIN { printf " %14.0f", i / t }'
  fi
  printf '\n'
  awk -v t="$sample" "$per_thread"' { printf "  %-18s %6.0f wake-ups/min %7.3f CPU s/h\n", $2, dw * 60 / t, dc / 1e9 * 3600 / t }' \
    "$work/$name.threads0" "$work/$name.threads1"
  request_names "$name" "${req0[$name]}" "${req1[$name]}"
done
echo "vorelo wrote $(( $(written "${pid[vorelo]}") - ${wr0[vorelo]} )) bytes in ${sample} s"
awk -v v="${rss[vorelo]}" -v f="${rss[bare_tray]}" 'BEGIN { printf "vorelo RSS / bare tray RSS: %.2f\n", v / f }'
echo "targets: vorelo <= 70 wake-ups/min, 0 X req/min, <= 0.4 CPU s/h, 0 bytes written, RSS <= 1.3 x bare tray;"
echo "         vorelo-widget <= 70 wake-ups/min, <= 1 CPU s/h"
if [ "$files0" != "$files1" ]; then
  echo "files changed while idle:"; diff <(echo "$files0") <(echo "$files1") || true
fi

# A check and an app-list refresh, each job in a fetch helper of its own; then vorelo at rest again.
hook() { # method: calls vorelo's test hook
  dbus-send --session --print-reply --dest=app.vorelo.Vorelo /app/vorelo/Vorelo/Interface \
    "app.vorelo.Vorelo.Testing.Interface.$1" 2>/dev/null
}
press() { # window button: answers one of the updater's windows
  dbus-send --session --print-reply --dest=app.vorelo.Vorelo /app/vorelo/Vorelo/UpdateWindows \
    app.vorelo.Vorelo.Testing.UpdateWindows.Press "string:$1" "string:$2" >/dev/null 2>&1 || true
}
windows_now() { # the update windows and alerts vorelo shows
  dbus-send --session --print-reply --dest=app.vorelo.Vorelo /app/vorelo/Vorelo/UpdateWindows \
    app.vorelo.Vorelo.Testing.UpdateWindows.Windows 2>/dev/null | sed -n 's/.*string "\(.*\)"/\1/p'
  hook Alerts | sed -n 's/.*string "\(.*\)/alert: \1/p'
}
vpid=${pid[vorelo]}
fetch_helpers() { pgrep -P "$vpid" -x vorelo-fetch | wc -l; }
# Resident memory in KiB: all of it, the process's own (heap, stacks, the pixels of its windows in
# shared memory) and what it maps from files (code, fonts: shared with every program that maps them,
# and dropped by the kernel under memory pressure).
mem_now() { awk '/^RssAnon:/ { a = $2 } /^RssFile:/ { f = $2 } /^RssShmem:/ { s = $2 } END { print a + f + s, a + s, f }' "/proc/$vpid/status"; }
mem_idle=$(mem_now)
for ((i = 0; i < 900; i++)); do grep -q updates.lastCheck "$XDG_CONFIG_HOME/vorelo/defaults.json" && break; sleep 0.1; done
sleep 5
mem_check=$(mem_now)
hook ShowMoreApps >/dev/null
for ((i = 0; i < 300; i++)); do hook MoreApps | grep -q 'done' && break; sleep 0.1; done
refreshed=$(hook MoreApps | sed -n 's/.*string "\(.*\)"/\1/p')
hook HideMoreApps >/dev/null
sleep 5
mem_refresh=$(mem_now)
hook CheckForUpdates >/dev/null
# The probe, and the framework's own check when the feed answers it: one window or alert tells the end.
shown=
for ((i = 0; i < 600; i++)); do shown=$(windows_now); [ -n "$shown" ] && break; sleep 0.1; done
sleep 1 # drawn
hook AnswerAlert >/dev/null
press UpdateNotFoundWindow ok
press UpdateErrorWindow ok
for ((i = 0; i < 100; i++)); do [ -z "$(windows_now)" ] && break; sleep 0.1; done
sleep 5
[ -z "$(windows_now)" ] || echo "footprint: a window of the check still shows: $(windows_now)" >&2
[ "$(fetch_helpers)" = 0 ] || echo "footprint: a fetch helper is still running" >&2
mem_after=$(mem_now)
last=$(grep -q updates.lastCheck "$XDG_CONFIG_HOME/vorelo/defaults.json" && echo done || echo "none came")
echo "after an automatic check ($last), the app list refreshed ($refreshed) and a check asked for (it showed: ${shown:-nothing}):"
echo "vorelo memory from its idle value, MiB         RSS   process's own   mapped files"
for row in "after the automatic check:$mem_check" "after the app list (window opened, closed):$mem_refresh" \
  "after the check asked for (answered):$mem_after"; do
  awk -v label="${row%%:*}" -v now="${row#*:}" -v idle="$mem_idle" 'BEGIN {
    split(now, n, " "); split(idle, i, " ")
    printf "  %-44s %+6.2f %+15.2f %+14.2f\n", label, (n[1] - i[1]) / 1024, (n[2] - i[2]) / 1024, (n[3] - i[3]) / 1024 }'
done
awk -v now="$mem_after" -v idle="$mem_idle" 'BEGIN { split(now, n, " "); split(idle, i, " ")
  printf "vorelo RSS %.1f MiB, %+.2f MiB from its idle value, of which its own memory %+.2f MiB (target: within 1 MiB)\n", n[1] / 1024, (n[1] - i[1]) / 1024, (n[2] - i[2]) / 1024 }'
maps=$(grep -cE 'libQt6Network|libssl|libcrypto|libarchive' "/proc/$vpid/maps" || true)
echo "vorelo maps $maps pieces of the network, TLS and archive libraries"
