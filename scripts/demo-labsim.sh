#!/usr/bin/env bash
# Starts labsim (the laboratory's web service) for the demo workstation and points the
# workstation at it. Usage: scripts/demo-labsim.sh BUILD_DIR HOME [start|stop|status]
#   start (default): runs labsim in the background on 127.0.0.1:${FIELDPOST_DEMO_LABSIM_PORT:-18443}
#   with its folder HOME/labsim (kept between runs), unless it already runs; then sets WEB.DNS,
#   WEB.CAFILE and WEB.REPOSITORY of the workstation in HOME. Needs HOME's database (demo-setup.sh).
#   stop: stops the labsim that start left running.
#   status: exit code 0 when that labsim runs, 1 otherwise.
set -euo pipefail
build="$1"
home="$2"
action="${3:-start}"
labsim_home="$home/labsim"
pidfile="$labsim_home/labsim.pid"
port="${FIELDPOST_DEMO_LABSIM_PORT:-18443}"

running() { [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; }

if [ "$action" = status ]; then
  running
  exit
fi
if [ "$action" = stop ]; then
  if running; then kill "$(cat "$pidfile")"; fi
  rm -f "$pidfile"
  exit 0
fi

mkdir -p "$labsim_home"
if ! running; then
  setsid "$build/tools/labsim/labsim" --home "$labsim_home" --port "$port" >"$labsim_home/labsim.log" 2>&1 </dev/null &
  echo $! >"$pidfile"
  # The first start creates the lab's database and certificates.
  for _ in $(seq 1 600); do
    grep -q '^labsim ready' "$labsim_home/labsim.log" 2>/dev/null && break
    running || break
    sleep 0.1
  done
  if ! grep -q '^labsim ready' "$labsim_home/labsim.log" 2>/dev/null; then
    echo "demo-labsim.sh: labsim did not start:" >&2
    cat "$labsim_home/labsim.log" >&2
    exit 1
  fi
fi
url="$(sed -n 's/^labsim ready //p' "$labsim_home/labsim.log")"
ctl="$build/tools/fieldpostctl/fieldpostctl"
"$ctl" --home "$home" put WEB.DNS "$url/servers_dns_emp.ini"
"$ctl" --home "$home" put WEB.CAFILE "$labsim_home/ca.pem"
"$ctl" --home "$home" put WEB.REPOSITORY "$url/corvane/orderhub.dll"
echo "labsim for the demo: $url (log $labsim_home/labsim.log)"
