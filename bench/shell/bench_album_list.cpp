// SPDX-License-Identifier: GPL-3.0-or-later
// Large owners against the sample service, whole runs in one go:
//  - the time until the whole list is there: tamberlo-cli albums (a process of its own) and the
//    window's model, for 500 and 5,000 albums, without and with covers;
//  - covers at their paced rate (one request per 100 ms at most);
//  - the window thread's longest gap between 10 ms timer ticks and the peak memory while 5,000
//    rows and their 5,000 covers fill (the covers from a cache filled beforehand, the fastest
//    and so the hardest case for the window thread).
// Goals: the list of 500 within 2 s and of 5,000 within 5 s (the second the service's home page
// asks for included), the longest gap under 50 ms, peak memory with 5,000 covers at most 150 MB.
//   bench_album_list
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "catalogue/service_hosts.h"
#include "http/cookie_store.h"
#include "http/http_client.h"
#include "sample-service/sample_service.h"
#include "shell/covers/cover_cache.h"
#include "shell/covers/cover_picture.h"
#include "shell/window/album_list_view.h"
#include "shell/window/main_window.h"
#include "shell/window/window_style.h"

namespace {

using tamberlo::sample::Fixture;

constexpr int kTickMs = 10;

// "many" with 5,000 albums and "five" with 500 (ids apart from many's).
Fixture bench_fixture() {
  Fixture fixture = Fixture::large_owner(5000);
  tamberlo::sample::Owner five = Fixture::large_owner(500).owners.front();
  five.account = "five";
  for (auto& album : five.albums) album.id = "7" + album.id.substr(1);
  fixture.owners.push_back(std::move(five));
  return fixture;
}

double peak_megabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double resident_megabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}

struct Run {
  double seconds = 0;
  double longest_gap_ms = 0;
  bool done = false;
};

// Starts the work, then runs the event loop until `done`, timing it and the longest gap between
// ticks of a 10 ms timer on the window thread.
Run run_until(const std::function<void()>& start, const std::function<bool()>& done,
              int limit_seconds) {
  Run run;
  QEventLoop loop;
  QElapsedTimer clock;
  qint64 last = 0;
  QTimer ticks;
  ticks.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    run.longest_gap_ms = std::max(run.longest_gap_ms, static_cast<double>(now - last) / 1e6);
    last = now;
    if (done() || now > static_cast<qint64>(limit_seconds) * 1000000000) {
      run.done = done();
      run.seconds = static_cast<double>(now) / 1e9;
      loop.quit();
    }
  });
  clock.start();
  ticks.start(kTickMs);
  start();
  loop.exec();
  return run;
}

double cli_seconds(const std::string& proxy, const char* owner) {
  const std::string command = std::string(TAMBERLO_CLI) + " albums http://photo.163.com/" + owner +
                              "/ --proxy " + proxy + " > /dev/null";
  const auto began = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
  if (status != 0) std::printf("  (tamberlo-cli ended with status %d)\n", status);
  return took.count();
}

int covers_shown(const tamberlo::AlbumListModel& albums) {
  int shown = 0;
  for (int row = 0; row < albums.rowCount(); ++row) shown += albums.has_cover(row) ? 1 : 0;
  return shown;
}

void press_fetch(tamberlo::MainWindow& window, const char* owner, bool with_covers) {
  window.catalogue_page().with_covers->setChecked(with_covers);
  window.catalogue_page().owner_address->setText(
      QStringLiteral("http://photo.163.com/%1/").arg(QLatin1String(owner)));
  window.catalogue_page().fetch->click();
}

bool listed(const tamberlo::MainWindow& window, int albums) {
  return window.album_list().albums().rowCount() == albums &&
         window.catalogue_page().status->text().startsWith(QString::fromUtf8("相册获取完毕"));
}

// The cache as a first fetch of every cover would have left it: one thumbnail per album.
void fill_cache(const QString& folder, const Fixture& fixture, const std::string& host) {
  tamberlo::CoverCache cache(folder);
  for (const auto& album : fixture.owners.front().albums) {
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv(std::stoi(album.id) % 360, 200, 220));
    cache.keep("http://" + host + "/cover/many/" + album.id + ".jpg",
               tamberlo::cover_thumbnail(picture));
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  tamberlo::apply_window_style(application);

  const Fixture fixture = bench_fixture();
  tamberlo::sample::SampleService service(fixture);
  service.start();
  // The client every request of the window goes through, as the program owns one.
  tamberlo::CookieStore cookies;
  tamberlo::HttpClient http(cookies);
  tamberlo::admit_service_hosts(http, tamberlo::ServiceHosts{});
  http.set_proxy(service.proxy_url());
  bool met = true;

  std::printf("time until the whole list is there (the home page's 1 s pause included):\n");
  for (const auto& [owner, albums] : {std::pair{"five", 500}, std::pair{"many", 5000}}) {
    const double seconds = cli_seconds(service.proxy_url(), owner);
    const double goal = albums == 500 ? 2.0 : 5.0;
    met &= seconds <= goal;
    std::printf("  tamberlo-cli albums, %d albums: %.2f s (goal %.0f s)\n", albums, seconds, goal);
  }

  QTemporaryDir cache_folder;
  tamberlo::MainWindow::Options options;
  options.with_browser = false;
  options.http = &http;
  options.cover_cache_folder = cache_folder.path();
  auto window = std::make_unique<tamberlo::MainWindow>(options);
  window->show();
  window->set_page(tamberlo::MainWindow::kCataloguePage);
  tamberlo::AlbumListModel& model = window->album_list().albums();
  for (const bool with_covers : {false, true}) {
    for (const auto& [owner, albums] : {std::pair{"five", 500}, std::pair{"many", 5000}}) {
      const Run run = run_until([&] { press_fetch(*window, owner, with_covers); },
                                [&] { return listed(*window, albums); }, 60);
      const double goal = albums == 500 ? 2.0 : 5.0;
      met &= run.done && run.seconds <= goal;
      std::printf(
          "  window model, %d albums %s covers: %.2f s (goal %.0f s), longest gap %.1f ms\n",
          albums, with_covers ? "with" : "without", run.seconds, goal, run.longest_gap_ms);
    }
  }

  // The list of 5,000 with covers is shown; its covers come at the paced rate meanwhile.
  const int covers_before = covers_shown(model);
  const Run paced = run_until([] {}, [] { return false; }, 5);
  const double rate = (covers_shown(model) - covers_before) / paced.seconds;
  met &= rate <= 10.5;
  std::printf("covers fetched behind the list: %.1f per second (at most 10), longest gap %.1f ms\n",
              rate, paced.longest_gap_ms);

  // A new window over a cache that holds every cover of "many": 5,000 rows and 5,000 covers.
  window.reset();
  QTemporaryDir full_cache;
  fill_cache(full_cache.path(), fixture, service.hosts().cover);
  options.cover_cache_folder = full_cache.path();
  window = std::make_unique<tamberlo::MainWindow>(options);
  window->show();
  window->set_page(tamberlo::MainWindow::kCataloguePage);
  tamberlo::AlbumListModel& full = window->album_list().albums();
  const double resident_before = resident_megabytes();
  const Run filled =
      run_until([&] { press_fetch(*window, "many", true); },
                [&] { return listed(*window, 5000) && covers_shown(full) == 5000; }, 120);
  // Scrolled through once, so the view has drawn covers from every part of the list.
  for (int row = 0; row < full.rowCount(); row += 50) {
    window->album_list().scrollTo(full.index(row, 0));
    QApplication::processEvents();
  }
  met &= filled.done && filled.longest_gap_ms < 50 && peak_megabytes() <= 150;
  std::printf(
      "5,000 rows and 5,000 covers (from the cache): all shown in %.2f s, longest gap %.1f ms "
      "(goal < 50 ms)\n",
      filled.seconds, filled.longest_gap_ms);
  std::printf(
      "memory: peak %.0f MB for the whole run (goal <= 150 MB), resident %.0f MB before the "
      "5,000 covers and %.0f MB after them\n",
      peak_megabytes(), resident_before, resident_megabytes());
  window.reset();
  return met ? 0 : 1;
}
