# A private Firebird server on 127.0.0.1 for the shared-database tests: own configuration,
# security database (SYSDBA with the workstation's factory password) and lock folder.
# Exports FIELDPOST_TEST_FBSERVER ("127.0.0.1/PORT") and FIELDPOST_TEST_FBSERVER_DIR (a folder
# the server can reach, for its database files).
fb_dir="$FIELDPOST_TEST_RUN/firebird"
fb_root=/usr/lib/x86_64-linux-gnu/firebird/3.0
mkdir -p "$fb_dir/lock" "$fb_dir/data"
# the server's root is a copy of the engine's own root with a configuration of its own
for entry in "$fb_root"/*; do
  case "$(basename "$entry")" in
    include|firebird.conf|databases.conf) ;;
    *) cp -rL "$entry" "$fb_dir/" ;;
  esac
done
: > "$fb_dir/databases.conf"
cp /var/lib/firebird/3.0/system/security3.fdb "$fb_dir/security3.fdb"
fb_port=3051
while ss -ltn | grep -q ":$fb_port "; do fb_port=$((fb_port + 1)); done
cat > "$fb_dir/firebird.conf" <<CONF
RemoteServicePort = $fb_port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $fb_dir/security3.fdb
AuthServer = Srp
UserManager = Srp
CONF
echo "CREATE OR ALTER USER SYSDBA PASSWORD 'plinthova' USING PLUGIN Srp; COMMIT;" |
  FIREBIRD="$fb_dir" FIREBIRD_LOCK="$fb_dir/lock" isql-fb -q -user SYSDBA "$fb_dir/security3.fdb"
FIREBIRD="$fb_dir" FIREBIRD_LOCK="$fb_dir/lock" /usr/sbin/firebird > "$fb_dir/server.log" 2>&1 &
fb_pid=$!
on_exit "stop_process $fb_pid"
for _ in $(seq 1 50); do
  ss -ltn | grep -q "127.0.0.1:$fb_port " && break
  sleep 0.2
done
if ! ss -ltn | grep -q "127.0.0.1:$fb_port "; then
  echo "The test Firebird server did not start:" >&2
  cat "$fb_dir/server.log" >&2
  exit 1
fi
export FIELDPOST_TEST_FBSERVER="127.0.0.1/$fb_port"
export FIELDPOST_TEST_FBSERVER_DIR="$fb_dir/data"
