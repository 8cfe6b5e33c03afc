#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo workstation folder demo/ (embedded
# database, demo data), starts the demo laboratory (labsim on 127.0.0.1), synchronises the
# workstation with it, prints the demo login and starts the workstation on it; a demo laboratory it
# started stops when the window closes. Arguments go to the program (any first argument turns the
# activity log on).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
source scripts/packages.sh
install_missing_packages
scripts/build.sh
build="${FIELDPOST_BUILD_DIR:-$root/build}"
export FIELDPOST_HOME="$root/demo"
scripts/demo-setup.sh "$build" "$FIELDPOST_HOME"
# A demo laboratory started here ends with the window; one that already ran is left running.
if ! scripts/demo-labsim.sh "$build" "$FIELDPOST_HOME" status; then
  trap 'scripts/demo-labsim.sh "$build" "$FIELDPOST_HOME" stop' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
fi
scripts/demo-labsim.sh "$build" "$FIELDPOST_HOME"
scripts/demo-login.sh "$build" "$FIELDPOST_HOME"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the workstation under a virtual X server (xvfb-run)." >&2
  xvfb-run -a "$build/app/fieldpost" "$@"
else
  "$build/app/fieldpost" "$@"
fi
