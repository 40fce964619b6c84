#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A server with a self-signed certificate must be refused by the Linux build and by the Windows
# build under Wine alike. That the Windows build checks at all is shown the other way round: a
# copy of it whose CA bundle holds that very certificate is answered. The Windows build also
# trusts the roots of Windows' own certificate store: a server whose certificate is put there
# (and nowhere else) is answered, while the self-signed one is still refused.
# Usage: tests/windows/tls_check.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
linux_build=$(realpath "$1")
windows_build=$(realpath "$2")
source "$(dirname "$0")/common.sh"

work=$(mktemp -d /tmp/tamberlo-tls.XXXXXX)
server_pids=()
finish() {
  for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap 'finish; wine_cleanup 2>/dev/null || true' EXIT

# A server for localhost with a certificate of its own, $work/NAME.pem; its address goes to
# the variable named NAME_url. By name: mbed TLS 2.28 matches names, not IP addresses, against a
# certificate.
start_server() { # name
  local name=$1 port
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=localhost/O=$name" \
    -addext subjectAltName=DNS:localhost -keyout "$work/$name.key" -out "$work/$name.pem" \
    2>/dev/null
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  openssl s_server -quiet -accept "127.0.0.1:$port" -cert "$work/$name.pem" \
    -key "$work/$name.key" -www >/dev/null 2>&1 &
  server_pids+=($!)
  for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
  done
  printf -v "${name}_url" 'https://localhost:%s/' "$port"
}
start_server self_signed
start_server store_only
url=$self_signed_url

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
cp "$work/self_signed.pem" "$work/trusting/curl-ca-bundle.crt"
expect "Windows under Wine, the certificate in its bundle" answered \
  "$WINE64" "$work/trusting/tamberlo-https-probe.exe" "$url"

# Windows' own store: refused while the certificate is not there, answered once it is, and the
# self-signed server stays refused.
expect "Windows under Wine, before the certificate is in the system's store" refused \
  "$WINE64" "$windows_build/tamberlo-https-probe.exe" "$store_only_url"
openssl x509 -in "$work/store_only.pem" -outform der -out "$work/store_only.der"
"$WINE64" "$windows_build/tamberlo-trust-certificate.exe" "$(windows_path "$work/store_only.der")" \
  >/dev/null || { echo "tls_check: the certificate could not be put into the store" >&2; failed=1; }
expect "Windows under Wine, the certificate only in the system's store" answered \
  "$WINE64" "$windows_build/tamberlo-https-probe.exe" "$store_only_url"
expect "Windows under Wine, self-signed, with the store's roots" refused \
  "$WINE64" "$windows_build/tamberlo-https-probe.exe" "$url"
exit "$failed"
