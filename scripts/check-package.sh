#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh built (or the one given):
#   1. lintian reports no error and no warning (overrides only in packaging/, each with its reason);
#   2. the changelog's newest entry is the package's version;
#   3. the package unpacks into an empty root and its orvina-cli runs "init" and "info" from there,
#      on a data folder and settings of its own, and hands "--version" over to orvina-cli-full.
# Prints what failed; the exit code is the number of failed checks.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./scripts/install-deps.sh >/dev/null
build="${ORVINA_BUILD_DIR:-build}"
deb="${1:-$(ls -1t "$build"/orvina_*.deb 2>/dev/null | head -n1)}"
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "No package: run ./scripts/package.sh first."
  exit 1
fi
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== lintian $deb"
if ! lintian --fail-on error,warning --tag-display-limit 0 "$deb"; then
  echo "lintian: errors or warnings."
  failed=$((failed + 1))
fi

version=$(dpkg-deb --field "$deb" Version)
newest=$(zcat -f <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/orvina/changelog.Debian.gz) |
  sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p')
if [ "$version" != "$newest" ]; then
  echo "The changelog's newest entry is $newest, the package is $version: add an entry to packaging/changelog."
  failed=$((failed + 1))
fi

echo "== installed into an empty root"
root="$work/root"
mkdir -p "$root" "$work/home" "$work/data" "$work/tmp"
dpkg-deb -x "$deb" "$root"
run() {
  env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/home" TMPDIR="$work/tmp" LANG=C.UTF-8 \
    timeout 120 "$root/usr/bin/orvina-cli" --data-folder "$work/data" "$@"
}
if run init && run --json info >"$work/info.json" && run --version >"$work/version.txt"; then
  cat "$work/info.json"; echo; cat "$work/version.txt"
  if ! grep -qx "orvina-cli ${version%%-*}" "$work/version.txt"; then
    echo "orvina-cli --version from the package does not say the package's version $version."
    failed=$((failed + 1))
  fi
  if [ ! -s "$work/data/Orvina.fdb" ]; then
    echo "orvina-cli init made no database in the data folder."
    failed=$((failed + 1))
  fi
else
  echo "orvina-cli from the unpacked package failed."
  failed=$((failed + 1))
fi
[ "$failed" -eq 0 ] && echo "The package is fine." || echo "$failed package check(s) failed."
exit "$failed"
