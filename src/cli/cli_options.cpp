// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <string>

#include "about/about.h"
#include "download/download_plan.h"

namespace tamberlo::cli {

namespace {

// Registered on the top-level app; each subcommand's fallthrough() lets these options also be
// given after the subcommand name.
void add_common_options(CLI::App& app, CliOptions& options) {
  app.add_option("--proxy", options.proxy,
                 "HTTP proxy for every request, e.g. http://127.0.0.1:8080")
      ->type_name("URL");
  app.add_option("--cookie", options.cookie,
                 "Cookie text sent with the download's requests, as the browser shows it "
                 "(\"name=value; name2=value2\")")
      ->type_name("TEXT");
  app.add_option("--cookie-file", options.cookie_file,
                 "Netscape cookies.txt with the login cookies of the album service")
      ->type_name("FILE");
}

// A whole number of albums from 1 to the most the batch runs at once; anything else is named
// back with what is allowed.
std::string check_jobs(const std::string& text) {
  // CLI11 takes an empty returned string as acceptance and any other text as the error it reports.
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Requiring stop == end rejects trailing text such as "3x"; a value too large for int gives an
  // error code and fails here as well. "0" fails the range check and gets the message.
  if (error == std::errc() && stop == end && value >= 1 && value <= kMostAlbumsAtOnce) return {};
  // The parser names the option in front of this text.
  return "the number of albums to download at the same time goes from 1 to " +
         std::to_string(kMostAlbumsAtOnce) + " (got \"" + text + "\")";
}

// "albums ADDRESS": the owner's albums as a table or JSON.
CLI::App* add_albums_command(CLI::App& app, CliOptions& options) {
  CLI::App* albums = app.add_subcommand("albums", "List an owner's albums");
  // Options this subcommand does not know are handed up to the parent, so --proxy and the cookie
  // options are accepted after "albums".
  albums->fallthrough();
  albums
      ->add_option("ADDRESS", options.address,
                   "The owner's home page, e.g. http://photo.163.com/name/")
      ->required();
  albums->add_flag("--own", options.own, "The albums are your own: ask again for withheld ones");
  albums->add_flag("--json", options.json, "Print a JSON array instead of a table");
  return albums;
}

// "download ADDRESS... [--owners FILE]": the chosen albums of one owner or several.
CLI::App* add_download_command(CLI::App& app, CliOptions& options) {
  CLI::App* download = app.add_subcommand("download", "Download an owner's albums");
  download->fallthrough();
  // Not required here: --owners alone is enough, so the check that at least one is given comes
  // after parsing.
  download->add_option("ADDRESS", options.addresses,
                       "The owner's home page; several owners are backed up one after another");
  download
      ->add_option("--owners", options.owners_file,
                   "A file of owners' home pages, one a line (blank lines and lines starting "
                   "with # are left out), backed up after those given as ADDRESS")
      ->type_name("FILE");
  download
      ->add_option("--albums", options.albums,
                   "Serial numbers of the albums to download, e.g. 1,3,4 (default: every "
                   "album that can be opened)")
      ->type_name("LIST");
  download->add_flag("--own", options.own, "The albums are your own: ask again for withheld ones");
  download->add_option("--out", options.out, "Folder to save into (default: the current folder)")
      ->type_name("DIR");
  download
      ->add_option("--jobs", options.jobs,
                   "Albums downloaded at the same time, 1 to " + std::to_string(kMostAlbumsAtOnce) +
                       ", each with its own connection and pauses (default: 1)")
      ->type_name("N")
      ->check(CLI::Validator([](std::string& text) { return check_jobs(text); }, ""));
  download->add_flag("--again", options.again,
                     "Download every photo anew, beside the ones saved before (default: photos "
                     "an earlier run saved and that are still there are skipped)");
  return download;
}

// "verify DIR": a backup checked against its album data.
CLI::App* add_verify_command(CLI::App& app, CliOptions& options) {
  CLI::App* verify = app.add_subcommand(
      "verify", "Check a backup (an owner folder or an album folder) against its album data");
  verify->fallthrough();
  verify
      ->add_option("DIR", options.verify_folder,
                   "The owner folder, an album folder, or a save location of several owners")
      ->required();
  verify->add_flag("--json", options.json,
                   "Print the findings, the albums and the total as one JSON document");
  verify->add_flag("--repair", options.repair,
                   "Fetch what is missing, changed or damaged again from where it came from "
                   "(damaged copies are moved to .damaged in the album folder)");
  return verify;
}

}  // namespace

ParsedCommandLine parse_command_line(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err) {
  CliOptions options;
  CLI::App app("Downloads whole photo albums of the NetEase photo-album service.", "tamberlo-cli");
  // --version prints the program's version text together with the versions from
  // core_library_versions().
  app.set_version_flag("--version", version_text("tamberlo-cli", core_library_versions()));
  // Exactly one subcommand must be given; without one, parsing fails as a usage error.
  app.require_subcommand(1);
  // The common options go on the parent app; the subcommands reach them through fallthrough.
  add_common_options(app, options);

  add_albums_command(app, options);
  CLI::App* download = add_download_command(app, options);
  CLI::App* verify = add_verify_command(app, options);

  try {
    app.parse(argc, argv);
    // ADDRESS and --owners are each optional to the parser; when both are absent, this raises the
    // same kind of usage error the parser would, so it takes the status 2 path below.
    if (download->parsed() && options.addresses.empty() && !options.owners_file) {
      throw CLI::RequiredError("ADDRESS or --owners");
    }
  } catch (const CLI::Success& success) {
    // CLI::Success is thrown for --help and --version; app.exit prints to out and returns status
    // 0, and no options are returned.
    return {std::nullopt, app.exit(success, out, err)};
  } catch (const CLI::ParseError& error) {
    // Prints the reason and a hint to err; the status it returns is replaced by kExitBadUsage.
    app.exit(error, out, err);
    return {std::nullopt, kExitBadUsage};
  }
  // albums is the fallback because exactly one subcommand was parsed and it is the only other one.
  options.command = download->parsed() ? Command::download
                    : verify->parsed() ? Command::verify
                                       : Command::albums;
  // Keeps the first owner in address, which the single-owner steps read; with only --owners,
  // address stays empty.
  if (!options.addresses.empty()) options.address = options.addresses.front();
  return {options, kExitSuccess};
}

}  // namespace tamberlo::cli
