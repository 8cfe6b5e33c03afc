#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo workstation folder demo/ (embedded
# database, demo data), starts the demo laboratory (labsim on 127.0.0.1), synchronises the
# workstation with it, prints the demo login and starts the workstation on it. Arguments go to the program
# (any first argument turns the activity log on).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$root"
source scripts/packages.sh
install_missing_packages
scripts/build.sh
build="${FIELDPOST_BUILD_DIR:-$root/build}"
export FIELDPOST_HOME="$root/demo"
scripts/demo-setup.sh "$build" "$FIELDPOST_HOME"
scripts/demo-labsim.sh "$build" "$FIELDPOST_HOME"
scripts/demo-login.sh "$build" "$FIELDPOST_HOME"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the workstation under a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a "$build/app/fieldpost" "$@"
fi
exec "$build/app/fieldpost" "$@"
