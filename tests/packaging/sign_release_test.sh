#!/usr/bin/env bash
# scripts/sign-release.sh refuses to publish what no installed program would accept (a key other than
# the one built in, a plain http address) and prints nothing then; what it prints otherwise names
# the package's upstream version and address, and its signature verifies with openssl.
set -u
script=$1
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
openssl genpkey -algorithm ed25519 -out "$tmp/key.pem" 2>/dev/null
openssl pkey -in "$tmp/key.pem" -pubout -out "$tmp/key.pub.pem"
mkdir -p "$tmp/tree/DEBIAN"
printf 'Package: orvina\nVersion: 1:7.9.0-2\nArchitecture: all\nMaintainer: T <t@example.cz>\nDescription: t\n' \
  >"$tmp/tree/DEBIAN/control"
deb="$tmp/orvina_7.9.0-2_all.deb"
dpkg-deb --root-owner-group --build "$tmp/tree" "$deb" >/dev/null

# arguments | exit code | a line the output must hold ("" for no output at all)
cases=(
  "$tmp/key.pem $deb https://h/dl|1|"
  "--other-key $tmp/key.pem $deb http://h/dl|2|"
  "--other-key $tmp/key.pem $deb|2|"
  "--other-key $tmp/key.pem $deb https://h/dl/|0|URL=https://h/dl/orvina_7.9.0-2_all.deb"
  "--other-key $tmp/key.pem $deb https://h/dl https://h/zmeny.htm|0|Version=7.9.0"
)
for case_ in "${cases[@]}"; do
  IFS='|' read -r arguments code line <<<"$case_"
  # shellcheck disable=SC2086
  out=$("$script" $arguments 2>/dev/null)
  got=$?
  [ "$got" -eq "$code" ] || fail "sign-release.sh $arguments: exit $got, not $code"
  if [ -z "$line" ]; then
    [ -z "$out" ] || fail "sign-release.sh $arguments printed: $out"
  else
    grep -qxF -- "$line" <<<"$out" || fail "sign-release.sh $arguments: no line '$line' in: $out"
  fi
done

out=$("$script" --other-key "$tmp/key.pem" "$deb" https://h/dl)
sed -n 's/^Signature=//p' <<<"$out" | base64 -d >"$tmp/sig"
[ "$(stat -c %s "$tmp/sig")" -eq 64 ] || fail "the signature is not 64 bytes"
openssl pkeyutl -verify -rawin -pubin -inkey "$tmp/key.pub.pem" -in "$deb" -sigfile "$tmp/sig" >/dev/null ||
  fail "the printed signature does not verify"
[ "$(sed -n 's/^SHA256=//p' <<<"$out")" = "$(sha256sum "$deb" | cut -d' ' -f1)" ] || fail "wrong SHA256"
[ "$(sed -n 's/^Size=//p' <<<"$out")" = "$(stat -c %s "$deb")" ] || fail "wrong Size"

[ "$failures" -eq 0 ] && echo "sign-release: all cases pass"
exit "$failures"
