#!/usr/bin/env bash
# Signs a release package with the maker's Ed25519 key and prints the section of the version file
# (the file that "urlFileInf" names) that offers it:
#   scripts/sign-release.sh [--other-key] KEY.pem PACKAGE.deb BASE_URL [NOTES_URL] >> orvina.inf
# The program installs an update only when this signature verifies with the public key built into it
# (packaging/release-key.pub.pem); a key whose public half differs is refused here too, unless
# --other-key says that this is meant (a test's throw-away key).
set -euo pipefail

other_key=0
if [ "${1:-}" = "--other-key" ]; then other_key=1; shift; fi
if [ $# -lt 3 ] || [ $# -gt 4 ]; then
  echo "usage: $0 [--other-key] KEY.pem PACKAGE.deb BASE_URL [NOTES_URL]" >&2
  exit 2
fi
key=$1 package=$2 base=${3%/} notes=${4:-}
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
case "$base" in https://*) ;; *) echo "BASE_URL must be an https address: $base" >&2; exit 2 ;; esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
openssl pkey -in "$key" -pubout -out "$work/public.pem"
if [ "$other_key" -eq 0 ] && ! cmp -s <(openssl pkey -pubin -in "$work/public.pem" -outform DER) \
  <(openssl pkey -pubin -in "$root/packaging/release-key.pub.pem" -outform DER); then
  echo "$key is not the release key built into the program (packaging/release-key.pub.pem)" >&2
  exit 1
fi

name=$(dpkg-deb --field "$package" Package)
version=$(dpkg-deb --field "$package" Version)
upstream=${version#*:}
upstream=${upstream%-*}
openssl pkeyutl -sign -rawin -inkey "$key" -in "$package" -out "$work/package.sig"
# What the program will do: the signature checked with the public half, before anything is published.
openssl pkeyutl -verify -rawin -pubin -inkey "$work/public.pem" -in "$package" -sigfile "$work/package.sig" >/dev/null

file=$(basename "$package")
echo "; $name $version, signed $(date -u +%Y-%m-%dT%H:%M:%SZ)"
echo "[Orvina]"
echo "Version=$upstream"
echo "URL=$base/$file"
echo "Size=$(stat -c %s "$package")"
echo "SHA256=$(sha256sum "$package" | cut -d' ' -f1)"
echo "Signature=$(base64 -w0 "$work/package.sig")"
[ -z "$notes" ] || echo "Info=$notes"
