#!/usr/bin/env bash
# Synchronises the demo workstation with the demo laboratory (account, settings, catalogue,
# usage counters) and prints the login to type in the login window.
# Usage: scripts/demo-login.sh BUILD_DIR HOME   (labsim must run: scripts/demo-labsim.sh)
set -uo pipefail
build="$1"
home="$2"
ctl="$build/tools/fieldpostctl/fieldpostctl"
if ! "$ctl" --home "$home" startup-sync >"$home/startup-sync.txt" 2>&1; then
  echo "demo-login.sh: the synchronisation with the demo laboratory did not complete; see $home/startup-sync.txt" >&2
fi
for pair in "DEMO DEMO" "PLOVER PLOVER"; do
  set -- $pair
  if "$ctl" --home "$home" login "$1" "$2" >/dev/null 2>&1; then
    echo "================================================================"
    echo " Demo login:  user $1   password $2"
    echo "================================================================"
    exit 0
  fi
done
echo "demo-login.sh: neither the demo account's login nor the fallback pair is accepted;" >&2
echo "  reset it with: $ctl --home $home put USER.REMOTE_PASS \"\"  (then user PLOVER, password PLOVER)" >&2
exit 1
