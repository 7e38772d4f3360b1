#!/usr/bin/env bash
# Starts two Debian tinyproxy instances on 127.0.0.1 for the transfer tests: one open, one with basic
# authentication (ports and credentials in tests/portal/proxy-test.env). Their configuration, logs and
# pid files are generated into a run folder. Idempotent: a proxy that answers on its port is left alone.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../tests/portal/proxy-test.env
source "$root/tests/portal/proxy-test.env"
run="${ORVINA_PROXY_RUN_DIR:-/tmp/orvina-tinyproxy}"
tinyproxy=$(command -v tinyproxy || echo /usr/bin/tinyproxy)

if [ ! -x "$tinyproxy" ]; then
  echo "tinyproxy: $tinyproxy is missing (package tinyproxy)" >&2
  exit 1
fi
# Never anything but loopback.
case "$ORVINA_PROXY_HOST" in
  127.*) ;;
  *) echo "tinyproxy: $ORVINA_PROXY_HOST is not a loopback address" >&2; exit 1 ;;
esac

port_open() { (exec 3<>"/dev/tcp/$ORVINA_PROXY_HOST/$1") 2>/dev/null; }

mkdir -p "$run"
chmod 0755 "$run"

start_proxy() { # name port [user password]
  local name=$1 port=$2 conf="$run/$1.conf"
  if port_open "$port"; then
    return 0
  fi
  {
    if [ "$(id -u)" -eq 0 ]; then
      # As root tinyproxy drops to this user, which must write the log and the pid file.
      echo "User nobody"
      echo "Group nogroup"
    fi
    echo "Port $port"
    echo "Listen $ORVINA_PROXY_HOST"
    echo "Timeout 60"
    echo "MaxClients 20"
    echo "Allow 127.0.0.1"
    echo "LogFile \"$run/$name.log\""
    echo "LogLevel Info"
    echo "PidFile \"$run/$name.pid\""
    echo "ViaProxyName \"orvina-test-$name\""
    if [ $# -ge 4 ]; then
      echo "BasicAuth $3 $4"
    fi
  } > "$conf"
  chmod 0600 "$conf"
  touch "$run/$name.log"
  rm -f "$run/$name.pid"
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$run/$name.log"
    chmod 0777 "$run"
  fi
  "$tinyproxy" -c "$conf" || { echo "tinyproxy: $name did not start" >&2; return 1; }
  for _ in $(seq 1 40); do
    port_open "$port" && return 0
    sleep 0.25
  done
  echo "tinyproxy: nothing listens on $ORVINA_PROXY_HOST:$port" >&2
  return 1
}

status=0
start_proxy open "$ORVINA_PROXY_PORT" || status=1
start_proxy auth "$ORVINA_PROXY_AUTH_PORT" "$ORVINA_PROXY_USER" "$ORVINA_PROXY_PASSWORD" || status=1
exit $status
