// SPDX-License-Identifier: GPL-3.0-or-later
// Addresses the user types: the owner account, the parts of a URL and the form sent on the wire.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/album_protocol.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "http/url.h"
#include "http/url_text.h"

using namespace tamberlo;

namespace {

bool only_printable_ascii(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view typed = up_to_zero(FuzzInput(data, size).rest());

  const OwnerAccount owner = owner_account_from_input(ServiceHosts{}, typed);
  if (!owner.accepted) FUZZ_CHECK(owner.account.empty());

  for (const bool keep_port : {false, true}) {
    const Text host = url_host(typed, keep_port);
    FUZZ_CHECK(to_lower_ascii(host) == host);
  }
  (void)url_port(typed);
  FUZZ_CHECK(url_path(typed).starts_with('/'));
  if (const auto parts = parse_url(typed)) {
    FUZZ_CHECK(to_lower_ascii(parts->host) == parts->host && !parts->scheme.empty());
    FUZZ_CHECK(host_of(typed) == parts->host);
  }

  // On the wire: nothing left that libcurl would refuse, each byte kept or escaped as "%XX".
  const std::string escaped = escape_unsafe_bytes(typed);
  FUZZ_CHECK(only_printable_ascii(escaped));
  std::size_t unsafe = 0;
  for (const char c : typed) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) ++unsafe;
  }
  FUZZ_CHECK(escaped.size() == typed.size() + 2 * unsafe);
  const std::string wire = wire_url(typed);
  FUZZ_CHECK(only_printable_ascii(wire) && wire.ends_with(escaped));
  FUZZ_CHECK(wire.find("://") != std::string::npos);
  return 0;
}
