// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/about.h"

#include <curl/curl.h>

namespace tamberlo {

std::vector<LibraryVersion> core_library_versions() {
  // curl_version_info may give null, or a record without a version string; "?" stands in for
  // either.
  const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
  return {{"libcurl", curl != nullptr && curl->version != nullptr ? curl->version : "?"},
          {"RE2", TAMBERLO_RE2_VERSION}};
}

std::string library_list(const std::vector<LibraryVersion>& libraries) {
  std::string list;
  for (const LibraryVersion& library : libraries) {
    // The separator goes only between entries, so libcurl 7.88.1 and RE2 2022 give "libcurl
    // 7.88.1, RE2 2022", and no libraries give "".
    if (!list.empty()) list += ", ";
    list += library.name + ' ' + library.version;
  }
  return list;
}

std::string version_text(std::string_view program, const std::vector<LibraryVersion>& libraries) {
  std::string text(program);
  text += ' ';
  text += TAMBERLO_VERSION;
  text += "\nLicence: ";
  text += kLicenceName;
  text += " (";
  text += kLicenceIdentifier;
  text +=
      ").\nThis is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\nRuns with ";
  // The libraries go on the last line, after "Runs with ", and the text ends with a period and no
  // line end.
  text += library_list(libraries);
  text += '.';
  return text;
}

}  // namespace tamberlo
