// SPDX-License-Identifier: GPL-3.0-or-later
// What a hostile server costs the client: peak memory for an endless photo body and for a
// 250 MB album list (its length announced, or endless in chunks), each measured in a child process
// of its own, and the time until a body that trickles one byte a second is given up, with the
// program's real limits.
//
// Usage: bench_hostile_answers [--skip-trickle]
// (the program also runs as its own child: bench_hostile_answers --child KIND PROXY)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "catalogue/album_protocol.h"
#include "catalogue/catalogue_requests.h"
#include "catalogue/service_hosts.h"
#include "http/cookie_store.h"
#include "http/http_client.h"
#include "http/request_forms.h"
#include "sample-service/sample_service.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// The client the benchmark's requests go through, as a front end owns one.
tamberlo::HttpClient& http_client() {
  static tamberlo::CookieStore cookies;
  static tamberlo::HttpClient client(cookies);
  static std::once_flag admitted;
  std::call_once(admitted, [] { tamberlo::admit_service_hosts(client, tamberlo::ServiceHosts{}); });
  return client;
}

// What one child does; its exit status tells whether the request failed as it should.
int run_child(const std::string& kind, const std::string& proxy) {
  http_client().set_proxy(proxy);
  if (kind == "endless-photo") {
    tamberlo::HttpRequest request = tamberlo::object_get(
        "http://img.ph.126.net/photo/bench/9001/1.jpg", tamberlo::service_header_defaults());
    request.header_lines.insert(request.header_lines.begin(), "Cookie: NTES_SESS=bench");
    request.cookie_scope = tamberlo::CookieScope::service_domains;
    const tamberlo::HttpResult result = http_client().send(std::move(request));
    return result.body.empty() && result.failure.error == tamberlo::TransferError::too_large ? 0
                                                                                             : 1;
  }
  if (kind == "huge-album-list" || kind == "endless-album-list") {
    // 250 MB with its length announced, or an endless body in chunks, answered where the album
    // list is asked for and read as the album-list reader would get it.
    const tamberlo::Text list =
        tamberlo::fetch_album_list(
            http_client(),
            kind == "huge-album-list"
                ? "http://s1.ph.126.net/_test/trickle?bytes=262144000&chunk=1048576&ms=0"
                : "http://img.ph.126.net/photo/bench/9001/1.jpg")
            .text;
    return list.empty() && tamberlo::read_listed_album_fields(list).empty() ? 0 : 1;
  }
  return 2;
}

struct ChildRun {
  bool ok = false;
  double peak_mib = 0;
  double seconds = 0;
};

ChildRun measure(const char* self, const std::string& kind, const std::string& proxy) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execl(self, self, "--child", kind.c_str(), proxy.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  ChildRun run;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return run;
}

void report(const char* what, const ChildRun& run, double limit_mib) {
  const double allowed = 1.2 * limit_mib + 30.0;
  std::printf("%-28s peak %7.1f MiB  limit %5.0f MiB  allowed 1.2 x limit + 30 = %6.1f MiB  %s%s\n",
              what, run.peak_mib, limit_mib, allowed, run.peak_mib <= allowed ? "met" : "MISSED",
              run.ok ? "" : "  (the request did not fail as expected)");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return run_child(argv[2], argv[3]);
  const bool skip_trickle = argc > 1 && std::strcmp(argv[1], "--skip-trickle") == 0;

  tamberlo::sample::SampleService service(tamberlo::sample::Fixture::bench(1, 1000));
  service.start();
  service.faults().photo_endless = true;
  const std::string proxy = service.proxy_url();

  report("endless photo body", measure(argv[0], "endless-photo", proxy),
         static_cast<double>(tamberlo::kDefaultBodyLimit) / kMiB);
  report("250 MB album list", measure(argv[0], "huge-album-list", proxy),
         static_cast<double>(tamberlo::kDefaultPageBodyLimit) / kMiB);
  report("endless album list", measure(argv[0], "endless-album-list", proxy),
         static_cast<double>(tamberlo::kDefaultPageBodyLimit) / kMiB);

  if (!skip_trickle) {
    // One byte a second, with the program's own limits: given up by the speed floor.
    http_client().set_proxy(proxy);
    const auto start = std::chrono::steady_clock::now();
    const tamberlo::HttpResult result = http_client().send(
        tamberlo::object_get("http://img.ph.126.net/_test/trickle?bytes=100000&chunk=1&ms=1000",
                             tamberlo::service_header_defaults()));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const tamberlo::TransferLimits limits = http_client().settings().limits;
    std::printf(
        "trickling body (1 byte/s)    given up after %.1f s (%s; floor %zu bytes per %.0f s)\n",
        seconds, result.failure.detail.c_str(), limits.low_speed_bytes,
        std::chrono::duration<double>(limits.low_speed_window).count());
  }
  return 0;
}
