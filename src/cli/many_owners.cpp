// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cli/command_steps.h"
#include "cli/named_file.h"
#include "cli/owner_list.h"

namespace tamberlo::cli {
namespace {

// An owners file is a list of addresses: 1 MB holds thousands of them, so a larger file is
// surely something else.
constexpr std::uintmax_t kOwnersFileMaxBytes = 1u << 20;

// Ctrl+C is registered once for the process, but each owner's run makes its own gate: the one
// registration hands the interruption to whichever owner runs, and to every later one at once.
class InterruptForwarding final {
 public:
  void stop_all() {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    if (current_) current_();
  }
  void set_current(std::function<void()> stop) {
    std::lock_guard lock(mutex_);
    current_ = std::move(stop);
    if (interrupted_ && current_) current_();
  }

 private:
  std::mutex mutex_;
  std::function<void()> current_;
  bool interrupted_ = false;
};

// nullopt: told on io.err, the run ends with a usage error.
std::optional<std::vector<std::string>> owners_to_back_up(const CliOptions& options,
                                                          const ServiceHosts& hosts,
                                                          CommandIo& io) {
  std::vector<std::string> owners;
  for (const std::string& address : options.addresses) {
    if (const std::string problem = owner_address_problem(hosts, address); !problem.empty()) {
      io.err << "tamberlo-cli: the address " << shown_address(address)
             << " cannot be backed up: " << problem << '\n';
      return std::nullopt;
    }
    owners.push_back(address);
  }
  if (!options.owners_file) return owners;
  const std::string& name = *options.owners_file;
  const Outcome<std::string> content = read_named_file(
      name, kOwnersFileMaxBytes,
      "it is larger than 1 MB, far more than a list of owners (one address a line)");
  if (!content) {
    io.err << "tamberlo-cli: the owners file " << name << " cannot be read: " << content.reason()
           << '\n';
    return std::nullopt;
  }
  const OwnerList list = parse_owner_list(hosts, *content);
  if (list.bad_line > 0) {
    io.err << "tamberlo-cli: " << name << ", line " << list.bad_line << ": " << list.problem
           << '\n';
    return std::nullopt;
  }
  owners.insert(owners.end(), list.addresses.begin(), list.addresses.end());
  if (owners.empty()) {
    io.err << "tamberlo-cli: the owners file " << name << " names no owner\n";
    return std::nullopt;
  }
  return owners;
}

}  // namespace

int run_download(const CliOptions& options, CommandSession& session, CommandIo& io) {
  // One owner: the run, its output and its exit status are that owner's own.
  if (!options.owners_file && options.addresses.size() <= 1) {
    return download_owner(options, session, io, nullptr);
  }
  const std::optional<std::vector<std::string>> owners = owners_to_back_up(options, session.hosts, io);
  if (!owners) return kExitBadUsage;

  auto forwarding = std::make_shared<InterruptForwarding>();
  // Shared with the watch, which may outlive this run by the moment the program takes to end.
  if (io.on_interrupt) io.on_interrupt([forwarding] { forwarding->stop_all(); });
  CommandIo owner_io{
      io.out,
      io.err,
      io.progress_on_err,
      io.terminal_columns,
      [forwarding](std::function<void()> stop) { forwarding->set_current(std::move(stop)); },
      io.part_files};

  const std::size_t count = owners->size();
  std::vector<std::string> not_whole;
  DownloadReport totals;
  for (std::size_t at = 0; at < count; ++at) {
    const std::string& address = (*owners)[at];
    io.out << "==== owner " << at + 1 << "/" << count << ": " << shown_address(address)
           << " ====\n";
    io.out.flush();
    CliOptions one = options;
    one.address = address;
    one.addresses = {address};
    one.owners_file.reset();
    DownloadReport report;
    const int status = download_owner(one, session, owner_io, &report);
    if (status == kExitInterrupted) return status;
    if (status != kExitSuccess) not_whole.push_back(address);
    totals.photos_saved += report.photos_saved;
    totals.photos_failed += report.photos_failed;
    totals.photos_skipped += report.photos_skipped;
  }

  io.out << "==== " << count << " owners: " << count - not_whole.size() << " backed up whole, "
         << not_whole.size() << " not; photos saved " << totals.photos_saved << ", failed "
         << totals.photos_failed << ", skipped as saved before " << totals.photos_skipped
         << " ====\n";
  for (const std::string& address : not_whole)
    io.out << "not whole: " << shown_address(address) << '\n';
  io.out.flush();
  return not_whole.empty() ? kExitSuccess : kExitFailures;
}

}  // namespace tamberlo::cli
