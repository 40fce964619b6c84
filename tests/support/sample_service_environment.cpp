// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sample_service_environment.h"

#include <cstdlib>
#include <iostream>
#include <memory>

namespace tamberlo::test {
namespace {

std::unique_ptr<sample::SampleService>& running_service() {
  static std::unique_ptr<sample::SampleService> service;
  return service;
}

}  // namespace

SampleServiceEnvironment::SampleServiceEnvironment(sample::Fixture fixture)
    : fixture_(std::move(fixture)) {}

void SampleServiceEnvironment::SetUp() {
  auto service = std::make_unique<sample::SampleService>(fixture_);
  service->start();
  running_service() = std::move(service);
}

void SampleServiceEnvironment::TearDown() { running_service().reset(); }

sample::SampleService& sample_service() {
  if (!running_service()) {
    // Without the environment every later request would go nowhere; better to stop here.
    std::cerr << "sample_service(): no SampleServiceEnvironment was added to this test program\n";
    std::abort();
  }
  return *running_service();
}

void reset_sample_service() {
  sample_service().faults().reset();
  sample_service().clear_received();
}

}  // namespace tamberlo::test
