#!/usr/bin/env bash
# Starts the CUPS scheduler with a PDF printer for the printing tests ("OrvinaPDF", writing into
# /tmp/orvina-cups-pdf; both names are also in tests/print/cups-test.env). Idempotent and quiet;
# it never fails the test run: where CUPS cannot run here, the printer test skips and says why.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=../../tests/print/cups-test.env
source "$root/tests/print/cups-test.env"

say() { echo "cups: $*" >&2; }

cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
lpadmin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
if [ ! -x "$cupsd" ] || [ ! -x "$lpadmin" ] || [ ! -e /usr/lib/cups/backend/cups-pdf ]; then
  say "cups or printer-driver-cups-pdf is not installed; the printer test will skip"
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  # The PDF backend runs as root only; the scheduler of the machine may still have the printer.
  lpstat -p "$ORVINA_CUPS_PRINTER" >/dev/null 2>&1 || say "not root: cannot set up $ORVINA_CUPS_PRINTER"
  exit 0
fi

mkdir -p "$ORVINA_CUPS_OUTPUT"
chmod 1777 "$ORVINA_CUPS_OUTPUT"
# The PDF backend reads cups-pdf-<name>.conf for the device URI cups-pdf:/<name>.
conf=/etc/cups/cups-pdf-orvina.conf
want="Out $ORVINA_CUPS_OUTPUT
AnonDirName $ORVINA_CUPS_OUTPUT
Label 0
UserUMask 0000"
if [ "$(cat "$conf" 2>/dev/null)" != "$want" ]; then
  printf '%s\n' "$want" > "$conf"
fi

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  "$cupsd" >/dev/null 2>&1 || { say "cupsd did not start; the printer test will skip"; exit 0; }
  for _ in $(seq 1 40); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.25
  done
fi
if ! lpstat -p "$ORVINA_CUPS_PRINTER" >/dev/null 2>&1; then
  ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null || ls /usr/share/ppd/cups-pdf/*.ppd 2>/dev/null | head -n1)
  "$lpadmin" -p "$ORVINA_CUPS_PRINTER" -E -v cups-pdf:/orvina ${ppd:+-P "$ppd"} >/dev/null 2>&1 ||
    say "cannot add the printer $ORVINA_CUPS_PRINTER; the printer test will skip"
fi
exit 0
