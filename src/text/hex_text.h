// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Bytes spelled in hexadecimal digits: digests and the escapes of addresses.
namespace tamberlo {

// Bytes as two lowercase hex digits each, as digests are written.
std::string lowercase_hex(std::string_view bytes);

// Every byte `keep` refuses as "%XX" (uppercase digits, as addresses spell them), the others
// as they are.
std::string percent_encode(std::string_view bytes, bool (*keep)(unsigned char byte));

}  // namespace tamberlo
