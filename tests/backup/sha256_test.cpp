// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "support/sandbox.h"

namespace tamberlo {
namespace {

// A message together with its expected digest, written as 64 lowercase hex digits.
struct KnownDigest {
  std::string bytes;
  const char* digest;
};

// The published test vectors (FIPS 180-2 and the empty message).
TEST(Sha256Test, KnownDigests) {
  const KnownDigest cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const KnownDigest& c : cases) {
    // value() reads the digest out of the outcome, and each expected digest must also pass the hex
    // check.
    EXPECT_EQ(sha256_hex(c.bytes).value(), c.digest) << c.bytes.size() << " bytes";
    EXPECT_TRUE(is_sha256_hex(c.digest));
  }
}

// A photo arriving in pieces of any size has the digest of its whole bytes, and a hasher
// starts afresh after finish().
TEST(Sha256Test, PiecesGiveTheDigestOfTheWhole) {
  std::string bytes;
  // Bytes from 0 to 250 in a pattern whose period, 251, is no multiple of 64, so consecutive
  // 64-byte blocks differ.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>((i * 7919) % 251);
  const std::string whole = sha256_hex(bytes).value();
  Sha256 hasher;
  // Pieces of 63, 64 and 65 bytes fall just short of, exactly on and just past the 64-byte block,
  // and one hasher serves every size.
  for (const std::size_t piece : {1u, 63u, 64u, 65u, 4096u, 65536u}) {
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      hasher.update(std::string_view(bytes).substr(at, piece));
    }
    EXPECT_EQ(hasher.finish().value(), whole) << "pieces of " << piece;
  }
}

TEST(Sha256Test, OfAFile) {
  test::Sandbox sandbox;
  const std::string bytes(300000, '\xD8');
  sandbox.write_file("photo.jpg", bytes);
  const Outcome<std::string> digest = sha256_of_file(sandbox / "photo.jpg");
  ASSERT_TRUE(digest.ok()) << digest.reason();
  EXPECT_EQ(*digest, sha256_hex(bytes).value());
  // A file that cannot be opened yields a failure with a reason in place of a digest.
  const Outcome<std::string> missing = sha256_of_file(sandbox / "missing.jpg");
  ASSERT_FALSE(missing.ok());
  EXPECT_FALSE(missing.reason().empty());
}

TEST(Sha256Test, HexDigitsOnly) {
  const std::string good(64, 'a');
  // Strings that are too short, too long, uppercase or hold a non-hex letter are each refused;
  // only 64 lowercase hex digits pass.
  for (const std::string bad : {std::string(63, 'a'), std::string(65, 'a'), std::string(64, 'A'),
                                std::string(63, 'a') + "g"}) {
    EXPECT_FALSE(is_sha256_hex(bad)) << bad;
  }
  EXPECT_TRUE(is_sha256_hex(good));
}

}  // namespace
}  // namespace tamberlo
