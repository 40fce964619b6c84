#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A server with a self-signed certificate must be refused by the Linux build and by the Windows
# build under Wine alike. That the Windows build checks at all is shown the other way round: a
# copy of it whose CA bundle holds that very certificate is answered.
# Usage: tests/windows/tls_check.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
linux_build=$(realpath "$1")
windows_build=$(realpath "$2")
source "$(dirname "$0")/common.sh"

work=$(mktemp -d /tmp/tamberlo-tls.XXXXXX)
server_pid=
finish() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap 'finish; wine_cleanup 2>/dev/null || true' EXIT

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost \
  -addext subjectAltName=DNS:localhost -keyout "$work/key.pem" -out "$work/certificate.pem" \
  2>/dev/null
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
openssl s_server -quiet -accept "127.0.0.1:$port" -cert "$work/certificate.pem" \
  -key "$work/key.pem" -www >/dev/null 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done
# By name: mbed TLS 2.28 matches names, not IP addresses, against a certificate.
url="https://localhost:$port/"

failed=0
expect() { # what, expected outcome (answered|refused), command...
  local what=$1 expected=$2
  shift 2
  local output status=0
  output=$("$@" 2>&1) || status=$?
  output=${output//$'\r'/}
  if [ "$expected" = answered ]; then
    [ "$status" -eq 0 ] && [[ "$output" == "answered 200" ]] ||
      { echo "tls_check: $what: expected an answer, got: $output" >&2; failed=1; }
  else
    # Refused for the certificate, not for any other failure of the connection.
    [ "$status" -eq 1 ] && grep -qi "certificate\|peer\|verif" <<<"$output" ||
      { echo "tls_check: $what: expected a refused certificate, got: $output" >&2; failed=1; }
  fi
  echo "tls_check: $what: $output"
}

expect "Linux, self-signed" refused "$linux_build/tamberlo-https-probe" "$url"
expect "Windows under Wine, self-signed" refused \
  "$WINE64" "$windows_build/tamberlo-https-probe.exe" "$url"

mkdir "$work/trusting"
cp "$windows_build/tamberlo-https-probe.exe" "$work/trusting/"
cp "$work/certificate.pem" "$work/trusting/curl-ca-bundle.crt"
expect "Windows under Wine, the certificate in its bundle" answered \
  "$WINE64" "$work/trusting/tamberlo-https-probe.exe" "$url"
exit "$failed"
