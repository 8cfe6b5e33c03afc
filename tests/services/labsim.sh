# Sourced by test.sh: starts one labsim (the laboratory's web service) on 127.0.0.1 for the test
# run and exports how the tests reach it:
#   FIELDPOST_LABSIM_URL      https://127.0.0.1:PORT (the server list is at URL/servers_dns_emp.ini)
#   FIELDPOST_LABSIM_CA       its test certificate authority (PEM), for the WEB.CAFILE setting
#   FIELDPOST_LABSIM_SERVICE  the service path that follows the URL
#   FIELDPOST_LABSIM_HOME     its folder (LAB.FDB, labsim.ini, labsim.log)

fieldpost_labsim_start() {
  local root build labsim home port attempt waited
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  build="${FIELDPOST_BUILD_DIR:-$root/build}"
  labsim="$build/tools/labsim/labsim"
  home="$FIELDPOST_TEST_RUN/labsim"
  if [ ! -x "$labsim" ]; then
    echo "labsim.sh: $labsim is not built; the lab link tests will fail" >&2
    return 0
  fi
  mkdir -p "$home"
  FIELDPOST_LABSIM_PID=""
  for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 20000))
    if command -v ss >/dev/null && ss -Hltn "sport = :$port" | grep -q .; then continue; fi
    "$labsim" --home "$home" --port "$port" >"$home/labsim.log" 2>&1 &
    FIELDPOST_LABSIM_PID=$!
    # The first start creates the database and the certificates, which takes a few seconds.
    for waited in $(seq 1 600); do
      grep -q '^labsim ready' "$home/labsim.log" 2>/dev/null && break
      kill -0 "$FIELDPOST_LABSIM_PID" 2>/dev/null || break
      sleep 0.1
    done
    grep -q '^labsim ready' "$home/labsim.log" && break
    kill "$FIELDPOST_LABSIM_PID" 2>/dev/null || true
    FIELDPOST_LABSIM_PID=""
  done
  if [ -z "$FIELDPOST_LABSIM_PID" ]; then
    echo "labsim.sh: labsim did not start; its log:" >&2
    cat "$home/labsim.log" >&2 || true
    return 1
  fi
  on_exit "stop_process $FIELDPOST_LABSIM_PID"
  export FIELDPOST_LABSIM_URL="https://127.0.0.1:$port"
  export FIELDPOST_LABSIM_CA="$home/ca.pem"
  export FIELDPOST_LABSIM_SERVICE="/corvane/orderhub.dll"
  export FIELDPOST_LABSIM_HOME="$home"
}

fieldpost_labsim_start
