// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "download/download_batch.h"
#include "download/part_files.h"
#include "http/cookie_store.h"
#include "http/http_client.h"
#include "http/transfer_gate.h"
#include "sample-service/sample_service.h"
#include "scratch_folder.h"
#include "support/recording_observers.h"
#include "support/shared_http_client.h"

namespace tamberlo::testing {

// One sample service per test, reached through its proxy, a scratch folder as the save root,
// an observer that records what the engine reports and pauses that return at once.
class DownloadServiceTest : public ::testing::Test {
 protected:
  // Each test starts without cookies, its browser cookie text empty.
  DownloadServiceTest() {
    test::cookie_store().clear();
    context.part_files = &part_files;
  }

  // Starts the service with these owners; the first owner's account becomes the plan's.
  void start(std::vector<sample::Owner> owners);
  // The owner's albums as a retrieval gives them (serial numbers from 1, names, counts, ids,
  // data addresses). The plan takes those `chosen` says (missing entries: chosen).
  void choose_albums(const std::string& account, std::vector<int> chosen = {});
  DownloadReport run_batch();
  AlbumReport download_first_album();

  // Photo requests the service received, in arrival order: host + path.
  std::vector<std::string> photo_requests() const;
  std::filesystem::path album_folder(const std::string& account_utf8,
                                     const std::string& folder_utf8) const;

  std::unique_ptr<sample::SampleService> service;
  ScratchFolder save;
  RecordingDownloadObserver observer;
  InstantPacing pacing;
  TransferGate gate;
  DownloadPlan plan;
  PartFiles part_files;
  DownloadContext context{observer, test::http_client(), gate, pacing};
};

// Photo j of album id lives at "/photo/<id>/<j>.jpg"; its picture carries that path.
std::string photo_path_of(const std::string& album_id, int number);

// Hands out the suffixes 1, 2, 3, ... so that file names are known beforehand.
SuffixSource counting_suffixes();

sample::Album album(std::string id, std::string name_utf8, int photos, int photo_size = 0);

}  // namespace tamberlo::testing
