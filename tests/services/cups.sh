# Sourced by test.sh: starts a private CUPS daemon on 127.0.0.1 for the test run, with capture
# queues whose backend stores each job's raw bytes, and exports how the tests reach it:
#   CUPS_SERVER            127.0.0.1:PORT of the daemon
#   CUPS_SERVERROOT        its configuration folder, so no lpoptions of the machine leak in
#   FIELDPOST_CUPS_CAPTURE folder holding QUEUE/USER/JOBID.raw for every printed job
# Queues: LABELS and LABELS-Z (capture, LABELS is the default), REJECTS (does not accept jobs),
# FAILS (accepts jobs, and its backend fails every one, which aborts the job).
# Needs root (cupsd drops to user lp for the backend).

fieldpost_cups_start() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "cups.sh: not root, so no test CUPS daemon; the label printing tests will fail" >&2
    return 0
  fi
  local here root conf spool log serverbin capture port attempt
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  root="$FIELDPOST_TEST_RUN/cups"
  conf="$root/conf" spool="$root/spool" log="$root/log" serverbin="$root/serverbin"
  capture="$root/capture"
  mkdir -p "$conf/ppd" "$spool/tmp" "$log" "$root/cache" "$root/state" "$serverbin/backend" "$capture"
  # The backend runs as user lp and must reach the capture folder.
  chmod o+x "$FIELDPOST_TEST_RUN"
  chmod 755 "$root"
  chmod 1777 "$capture"
  chgrp lp "$spool" "$spool/tmp" "$root/cache" "$root/state" && chmod 1770 "$spool/tmp"

  # Debian's helper programs, plus our backend; cupsd runs a backend only if root owns it.
  local d
  for d in cgi-bin daemon driver filter monitor notifier; do
    [ -e "/usr/lib/cups/$d" ] && ln -sfn "/usr/lib/cups/$d" "$serverbin/$d"
  done
  install -m 0755 -o root -g root "$here/cups-capture-backend" "$serverbin/backend/fieldpost-capture"

  cat >"$conf/cups-files.conf" <<CONF
ServerRoot $conf
RequestRoot $spool
TempDir $spool/tmp
CacheDir $root/cache
StateDir $root/state
ServerBin $serverbin
AccessLog $log/access_log
ErrorLog $log/error_log
PageLog $log/page_log
Printcap $root/printcap
FileDevice No
SystemGroup root
CONF

  for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 20000))
    if command -v ss >/dev/null && ss -Hltn "sport = :$port" | grep -q .; then continue; fi
    cat >"$conf/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
LogLevel warn
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    /usr/sbin/cupsd -f -c "$conf/cupsd.conf" -s "$conf/cups-files.conf" >"$log/cupsd.out" 2>&1 &
    FIELDPOST_CUPS_PID=$!
    local waited
    for waited in $(seq 1 50); do
      lpstat -h "127.0.0.1:$port" -r >/dev/null 2>&1 && break
      kill -0 "$FIELDPOST_CUPS_PID" 2>/dev/null || break
      sleep 0.1
    done
    if lpstat -h "127.0.0.1:$port" -r >/dev/null 2>&1; then
      break
    fi
    kill "$FIELDPOST_CUPS_PID" 2>/dev/null || true
    FIELDPOST_CUPS_PID=""
  done
  if [ -z "${FIELDPOST_CUPS_PID:-}" ]; then
    echo "cups.sh: the test CUPS daemon did not start; see $log" >&2
    cat "$log/cupsd.out" "$log/error_log" 2>/dev/null >&2 || true
    return 1
  fi
  on_exit "stop_process $FIELDPOST_CUPS_PID"

  local server="127.0.0.1:$port"
  # A busy machine sometimes refuses the daemon's first connections: each queue is tried again.
  add_queue() {
    local queue="$1" uri="$2" description="$3" attempt
    shift 3
    for attempt in $(seq 1 10); do
      lpadmin -h "$server" -p "$queue" -E -v "$uri" -D "$description" "$@" 2>&1 | grep -v -i deprecated >&2 || true
      lpstat -h "$server" -v "$queue" >/dev/null 2>&1 && return 0
      sleep 0.5
    done
    echo "cups.sh: the queue $queue could not be added; see $log" >&2
    return 1
  }
  local queue
  for queue in LABELS LABELS-Z REJECTS; do
    add_queue "$queue" "fieldpost-capture:$capture/$queue" "Fieldpost capture $queue"
  done
  cupsreject -h "$server" -r "Closed for the test run" REJECTS
  # a device URI without a folder makes the capture backend fail
  add_queue FAILS "fieldpost-capture:no-folder" "Fieldpost failing queue" -o printer-error-policy=abort-job
  lpadmin -h "$server" -d LABELS

  export CUPS_SERVER="$server"
  export CUPS_SERVERROOT="$conf"
  export FIELDPOST_CUPS_CAPTURE="$capture"
}

fieldpost_cups_start
