#!/usr/bin/env bash
# Prepares a demo workstation folder once: a new database and the demo settings and data.
set -euo pipefail
build="$1"
home="$2"
mkdir -p "$home"
ctl="$build/tools/fieldpostctl/fieldpostctl"
if [ ! -f "$home/WEBDAV_NEW.FDB" ]; then
  "$ctl" --home "$home" init-db
  "$ctl" --home "$home" put USER.ACCOUNT 1000
  "$ctl" --home "$home" put USER.NAME "DEMO CLINIC"
  "$ctl" --home "$home" put WORKSTATION.NUMBER 1
fi
