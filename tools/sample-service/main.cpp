// SPDX-License-Identifier: GPL-3.0-or-later
#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>

#include "sample-service/sample_service.h"

using tamberlo::sample::Faults;
using tamberlo::sample::Fixture;
using tamberlo::sample::SampleService;

namespace {

// What the command line asks for before the service exists.
struct StartOptions {
  // With 0 the system picks a free port; the chosen address is printed once the service starts.
  int port = 0;
  std::string fixture_file;
  // 0 means no owner is generated; the same holds for generate_owner.
  int generate_album = 0;
  int generate_owner = 0;
  // The default size is 200000 bytes per photo.
  int photo_size = 200000;
  std::string newest_version;
  std::vector<std::string> added_photos;
  std::vector<std::string> deleted_photos;  // "ALBUM:N"
  std::vector<std::string> renamed_albums;  // "ALBUM=NAME"
  tamberlo::sample::ServiceOptions service;
  Faults faults;
};

// The whole file is read in binary mode and parsed by Fixture::from_json. Any error propagates to
// main, which exits with 1.
Fixture load_fixture(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the fixture file " + file);
  std::ostringstream text;
  text << in.rdbuf();
  return Fixture::from_json(text.str());
}

void add_fixture_options(CLI::App& app, StartOptions& start) {
  app.add_option("--port", start.port, "port to listen on (0: a free one)");
  app.add_option("--fixture", start.fixture_file,
                 "JSON file with the owners and albums (default: demo)")
      ->check(CLI::ExistingFile);
  app.add_option("--generate-album", start.generate_album,
                 "add an owner \"bench\" with one album of this many photos");
  app.add_option("--generate-owner", start.generate_owner,
                 "add an owner \"many\" with this many albums");
  app.add_option("--photo-size", start.photo_size, "bytes per photo of the generated album")
      ->capture_default_str();
  app.add_option("--newest-version", start.newest_version, "version the update page announces");
  app.add_option("--add-photo", start.added_photos,
                 "ALBUM: the owner added a photo at the end of the album (listed count one higher)");
  app.add_option("--delete-photo", start.deleted_photos,
                 "ALBUM:N: the owner deleted the album's photo N (listed count one lower)");
  app.add_option("--rename-album", start.renamed_albums, "ALBUM=NAME: the owner renamed the album");
}

// "ALBUM<separator>REST" split in two; throws for a text without the separator.
std::pair<std::string, std::string> split_change(const std::string& text, char separator) {
  // The text is split at the first separator, and an empty album part is rejected. For example,
  // "1001:3" gives {"1001", "3"} and "1001=a=b" gives {"1001", "a=b"}; the rest may be empty.
  const std::size_t at = text.find(separator);
  if (at == std::string::npos || at == 0) {
    throw std::runtime_error("not ALBUM" + std::string(1, separator) + "…: " + text);
  }
  return {text.substr(0, at), text.substr(at + 1)};
}

tamberlo::sample::OwnerChanges owner_changes(const StartOptions& start) {
  tamberlo::sample::OwnerChanges changes;
  // Ids are copied as given, so an id given twice adds two photos.
  changes.photo_added_to = start.added_photos;
  for (const std::string& deleted : start.deleted_photos) {
    const auto [album, number] = split_change(deleted, ':');
    // std::stoi throws std::invalid_argument for "1001:x" or "1001:", and reads "1001:3x" as 3.
    changes.photo_deleted.emplace_back(album, std::stoi(number));
  }
  for (const std::string& renamed : start.renamed_albums) {
    changes.renamed.push_back(split_change(renamed, '='));
  }
  return changes;
}

void add_host_options(CLI::App& app, tamberlo::sample::Hosts& hosts) {
  // capture_default_str shows each host's built-in default in the help text.
  app.add_option("--web-host", hosts.web)->capture_default_str();
  app.add_option("--script-host", hosts.script)->capture_default_str();
  app.add_option("--cover-host", hosts.cover)->capture_default_str();
  app.add_option("--alternate-cover-host", hosts.alternate_cover)->capture_default_str();
  app.add_option("--primary-image-host", hosts.primary_image)->capture_default_str();
  app.add_option("--alternate-image-host", hosts.alternate_image)->capture_default_str();
}

// A switch is a flag, a number an option that takes it.
void add_fault_option(CLI::App& app, const char* option, const char* help,
                      std::atomic<bool>& field) {
  // The flag's count sets the switch, so any use of it turns the fault on.
  app.add_flag_function(
      option, [&field](std::int64_t count) { field = count > 0; }, help);
}

void add_fault_option(CLI::App& app, const char* option, const char* help,
                      std::atomic<int>& field) {
  // The value is stored as given, with no range check here.
  app.add_option_function<int>(
      option, [&field](const int& value) { field = value; }, help);
}

void add_fault_options(CLI::App& app, Faults& faults) {
// For each entry of TAMBERLO_SAMPLE_FAULTS, the overload chosen by the field's type adds either a
// flag or a numeric option.
#define TAMBERLO_SAMPLE_FAULT_OPTION(type, field, option, help) \
  add_fault_option(app, option, help, faults.field);
  TAMBERLO_SAMPLE_FAULTS(TAMBERLO_SAMPLE_FAULT_OPTION)
#undef TAMBERLO_SAMPLE_FAULT_OPTION
}

Fixture make_fixture(const StartOptions& start) {
  // The demo is used only when no file is given. Generated owners are added on top of either.
  Fixture fixture = start.fixture_file.empty() ? Fixture::demo() : load_fixture(start.fixture_file);
  if (start.generate_album > 0) {
    Fixture bench = Fixture::bench(start.generate_album, start.photo_size);
    fixture.owners.push_back(std::move(bench.owners.front()));
  }
  if (start.generate_owner > 0) {
    fixture.owners.push_back(std::move(Fixture::large_owner(start.generate_owner).owners.front()));
  }
  // An empty value keeps the fixture's own newest_version.
  if (!start.newest_version.empty()) fixture.newest_version = start.newest_version;
  // Owner changes come last, so they can also target generated albums, as in --delete-photo
  // 9001:1.
  apply_owner_changes(fixture, owner_changes(start));
  return fixture;
}

// Serves until SIGINT or SIGTERM, which the caller has blocked for every thread.
void serve_until_signalled(const StartOptions& start, const sigset_t& signals) {
  SampleService service(make_fixture(start), start.service);
  // The faults are copied in after construction and before start.
  service.faults().take_from(start.faults);
  service.start(start.port);
  std::cout << "listening on " << service.proxy_url() << std::endl;
  int received = 0;
  // Blocks until SIGINT or SIGTERM arrives, then stops the service.
  sigwait(&signals, &received);
  service.stop();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "The sample album service: answers as the album service, its image hosts and the "
      "maker's update page would, on 127.0.0.1, for use as an HTTP proxy."};
  StartOptions start;
  add_fixture_options(app, start);
  add_host_options(app, start.service.hosts);
  add_fault_options(app, start.faults);
  // On bad arguments or --help, this returns from main.
  CLI11_PARSE(app, argc, argv);

  // Signals are taken by sigwait, never by the serving threads.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // The mask is set before any service thread exists, so those threads inherit it and the signals
  // wait for sigwait.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    serve_until_signalled(start, signals);
  } catch (const std::exception& error) {
    std::cerr << "tamberlo-sample-service: " << error.what() << std::endl;
    // Any exception, from loading, building or serving, exits with status 1.
    return 1;
  }
  return 0;
}
