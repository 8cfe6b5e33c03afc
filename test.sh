#!/usr/bin/env bash
# Installs what is missing, builds, starts the services the tests need, runs every test,
# stops what it started. Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
source scripts/packages.sh
install_missing_packages
scripts/build.sh

FIELDPOST_TEST_RUN="$(mktemp -d /tmp/fieldpost-test.XXXXXX)"
export FIELDPOST_TEST_RUN
cleanups=()
on_exit() { cleanups+=("$1"); }
# Asks a service to end, and ends it when it does not within five seconds (the Firebird
# server waits on its clients when asked).
stop_process() {
  local pid="$1" i
  kill "$pid" 2>/dev/null || return 0
  for i in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
}
run_cleanups() {
  local i
  for ((i = ${#cleanups[@]} - 1; i >= 0; i--)); do eval "${cleanups[$i]}" || true; done
  rm -rf "$FIELDPOST_TEST_RUN"
}
trap run_cleanups EXIT

# Each service script starts one service for the run, exports how the tests reach it and
# registers its stop with on_exit.
for service in tests/services/*.sh; do
  [ -e "$service" ] || continue
  source "$service"
done

# The embedded engine's lock files stay with this run, so a test run never waits on (or is
# frozen by) another program's engine on this machine.
export FIREBIRD_LOCK="$FIELDPOST_TEST_RUN/engine-lock"
mkdir -p "$FIREBIRD_LOCK"

cd "${FIELDPOST_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j"$(nproc)" "$@"
