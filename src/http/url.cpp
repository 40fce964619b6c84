// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/url.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

#include "text/hex_text.h"
#include "text/text.h"

namespace tamberlo {
namespace {

struct CurlUrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

// A part the address lacks (no query, say) makes curl_url_get fail, giving nullopt; otherwise
// libcurl's string is copied and freed through owned.
std::optional<std::string> url_part(CURLU* url, CURLUPart part, unsigned int flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK) return std::nullopt;
  std::unique_ptr<char, CurlTextDeleter> owned(text);
  return std::string(text);
}

// "name://" at the very start, the name made of the characters a scheme may hold.
bool names_scheme(std::string_view url) {
  std::size_t i = 0;
  while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) != 0 ||
                            url[i] == '+' || url[i] == '-' || url[i] == '.')) {
    ++i;
  }
  return i > 0 && std::isalpha(static_cast<unsigned char>(url[0])) != 0 &&
         url.substr(i, 3) == "://";
}

}  // namespace

std::optional<UrlParts> parse_url(std::string_view url) {
  std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
  // libcurl's own default scheme would be https.
  const std::string copy = (names_scheme(url) ? "" : "http://") + std::string(url);
  // CURLU_NON_SUPPORT_SCHEME lets addresses with schemes other than the ones libcurl speaks parse
  // too, so the caller can judge them.
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, copy.c_str(),
                              CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  const auto scheme = url_part(parsed.get(), CURLUPART_SCHEME);
  const auto host = url_part(parsed.get(), CURLUPART_HOST);
  if (!scheme || !host) return std::nullopt;
  UrlParts parts;
  parts.scheme = to_lower_ascii(*scheme);
  parts.host = to_lower_ascii(*host);
  // CURLU_DEFAULT_PORT fills in the scheme's own port when none is named; with neither the part is
  // missing and port stays 0.
  const auto port = url_part(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  parts.port = port ? leading_integer(*port) : 0;
  // A missing or empty path both become "/".
  parts.path = url_part(parsed.get(), CURLUPART_PATH).value_or("/");
  if (parts.path.empty()) parts.path = "/";
  parts.query = url_part(parsed.get(), CURLUPART_QUERY).value_or("");
  return parts;
}

std::string host_of(std::string_view url) {
  const auto parts = parse_url(url);
  // An unreadable address yields an empty host, so comparisons of two unreadable hosts come out
  // equal.
  return parts ? parts->host : std::string();
}

std::string wire_url(std::string_view url) {
  return (names_scheme(url) ? "" : "http://") + escape_unsafe_bytes(url);
}

std::string escape_unsafe_bytes(std::string_view url) {
  // The predicate is true for bytes 0x21 to 0x7E, which stay as they are; space, control bytes,
  // 0x7F and every high byte get encoded.
  return percent_encode(url, [](unsigned char byte) { return byte > 0x20 && byte < 0x7F; });
}

}  // namespace tamberlo
