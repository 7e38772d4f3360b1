#!/usr/bin/env bash
# Starts Debian's Firebird 3 server on 127.0.0.1:3050 for the server-mode tests and gives its
# administrator (SYSDBA) the password of the test settings (tests/db/firebird-test.env).
# Idempotent: a running server with that password is left alone.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../tests/db/firebird-test.env
source "$root/tests/db/firebird-test.env"
wanted="$ORVINA_FB_ADMIN_PASSWORD"
conf=/etc/firebird/3.0
fbguard=/usr/sbin/fbguard
svcmgr=$(command -v fbsvcmgr || echo /usr/bin/fbsvcmgr)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
port_open() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }
admin_ok() { "$svcmgr" 127.0.0.1:service_mgr -user SYSDBA -password "$1" -info_server_version >/dev/null 2>&1; }

if [ ! -x "$fbguard" ]; then
  echo "firebird-server: $fbguard is missing (package firebird3.0-server)" >&2
  exit 1
fi

if ! port_open; then
  # The package installs the server but does not start it; the guardian restarts it if it dies.
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u firebird -- "$fbguard" -daemon -forever
  else
    sudo -u firebird "$fbguard" -daemon -forever
  fi
  for _ in $(seq 1 60); do
    port_open && break
    sleep 0.5
  done
  if ! port_open; then
    echo "firebird-server: nothing listens on 127.0.0.1:3050" >&2
    exit 1
  fi
fi

if admin_ok "$wanted"; then
  exit 0
fi

# Debian keeps the generated password in SYSDBA.password; change it to the test's and keep that
# file in step, as the package asks.
current=$(as_root bash -c "source '$conf/SYSDBA.password' && printf '%s' \"\$ISC_PASSWORD\"" 2>/dev/null || true)
for candidate in "$current" masterkey; do
  [ -n "$candidate" ] || continue
  if admin_ok "$candidate"; then
    if "$svcmgr" 127.0.0.1:service_mgr -user SYSDBA -password "$candidate" \
        -action_modify_user -sec_username SYSDBA -sec_password "$wanted" >/dev/null; then
      as_root sed -i "s/^ISC_PASSWORD=.*/ISC_PASSWORD=\"$wanted\"/" "$conf/SYSDBA.password" || true
      admin_ok "$wanted" && exit 0
    fi
  fi
done
echo "firebird-server: the administrator password could not be set" >&2
exit 1
