// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Splits one fuzz input into the arguments of a reader. Arguments are separated by a zero byte,
// which texts never hold, so seeds stay readable: printf 'source\0start\0end' > seed.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  // The next argument, up to the next zero byte (or the end).
  std::string_view part() {
    const std::size_t zero = rest_.find('\0');
    const std::string_view taken = rest_.substr(0, zero);
    rest_.remove_prefix(zero == std::string_view::npos ? rest_.size() : zero + 1);
    return taken;
  }

  // One byte of switches taken from the front; 0 when the input is used up.
  unsigned char flags() {
    if (rest_.empty()) return 0;
    const auto byte = static_cast<unsigned char>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }

  // Whatever is left, zero bytes included (for readers of raw bytes).
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// The text up to the first zero byte: what a Text can hold.
inline std::string_view up_to_zero(std::string_view bytes) {
  return bytes.substr(0, bytes.find('\0'));
}
