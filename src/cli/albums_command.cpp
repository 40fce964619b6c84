// SPDX-License-Identifier: GPL-3.0-or-later
#include <nlohmann/json.hpp>

#include "cli/album_table.h"
#include "cli/command_steps.h"

namespace tamberlo::cli {

int run_albums(const CliOptions& options, CommandSession& session, CommandIo& io) {
  const Step<RunInputs> inputs = prepare_run(options, session, io);
  if (!inputs) return inputs.kind();
  // Standard output carries the table or the JSON alone, so it can be piped: the retrieval's
  // log is left out, and its messages go to standard error.
  const auto run = make_run(options, session, io, nullptr, &io.err);
  if (const Step<void> listed = retrieve_album_list(*run, options, *inputs, io); !listed) {
    return listed.kind();
  }
  run->output.finish();
  const std::vector<AlbumEntry>& albums = run->albums.albums;
  if (options.json) {
    io.out << album_json(albums).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
           << '\n';
  } else {
    io.out << album_table(albums);
  }
  io.out.flush();
  if (!io.out) {
    io.err << "tamberlo-cli: the album list could not be written to standard output\n";
    return kExitFailures;
  }
  if (run->albums.cut_short) {
    io.err << "tamberlo-cli: the album list broke off before its end; only " << albums.size()
           << " albums could be read\n";
    return kExitFailures;
  }
  if (run->albums.unreadable_entries > 0) {
    io.err << "tamberlo-cli: " << run->albums.unreadable_entries
           << " entries of the album list could not be read; those albums are not listed\n";
    return kExitFailures;
  }
  return kExitSuccess;
}

}  // namespace tamberlo::cli
