#!/usr/bin/env bash
# Prepares the demo workstation folder once: a new database, the demo account, a small
# catalogue and a few patients. Usage: scripts/demo-setup.sh BUILD_DIR HOME
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$1"
home="$2"
mkdir -p "$home"
ctl="$build/tools/fieldpostctl/fieldpostctl"
if [ ! -f "$home/WEBDAV_NEW.FDB" ]; then
  "$ctl" --home "$home" init-db
  "$ctl" --home "$home" put USER.ACCOUNT 1000
  "$ctl" --home "$home" put USER.NAME "DEMO CLINIC"
  "$ctl" --home "$home" put USER.REMOTE_USER DEMO
  "$ctl" --home "$home" put WORKSTATION.NUMBER 1
  "$ctl" --home "$home" script "$here/demo/catalogue.sql"
  "$ctl" --home "$home" add-patient --last RIVERA --first ANA --bdate 03/04/1980 --sex F --physician "DR LOPEZ" --ins MCARE --proc CBC --proc GLU
  "$ctl" --home "$home" add-patient --last SMITH --first JOHN --bdate 11/23/1955 --sex M --physician "DR LOPEZ" --ins HUM --proc LIPID --proc PSA --proc UA
  "$ctl" --home "$home" add-patient --last O\'BRIEN --first MARY --bdate 07/15/2019 --sex F --physician "DR CHEN" --proc CBC
fi
