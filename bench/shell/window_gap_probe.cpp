// SPDX-License-Identifier: GPL-3.0-or-later
// How long the window thread goes without handling a timer tick while the workers fill the album
// list (200 albums with covers), download an album (300 photos), and download 8 albums of 40
// photos all at once ("同时下载" 8) from the sample service. The ticks are counted inside the
// application's own event loop, which the end of the work quits.
// Goal: the longest gap under 50 ms in every run.
//   bench_shell_window_gap [runs]     (5 by default)
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/service_hosts.h"
#include "http/cookie_store.h"
#include "http/http_client.h"
#include "sample-service/sample_service.h"
#include "shell/window/album_list_view.h"
#include "shell/window/main_window.h"
#include "shell/window/window_style.h"

namespace {

constexpr int kTickMs = 10;
constexpr double kLateMs = 30;

struct Gaps {
  std::vector<double> milliseconds;

  double longest() const {
    return milliseconds.empty() ? 0 : *std::max_element(milliseconds.begin(), milliseconds.end());
  }
  double percentile(double share) const {
    if (milliseconds.empty()) return 0;
    std::vector<double> sorted = milliseconds;
    std::sort(sorted.begin(), sorted.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1));
    return sorted[at];
  }
  long later_than(double limit) const {
    return std::count_if(milliseconds.begin(), milliseconds.end(),
                         [limit](double gap) { return gap > limit; });
  }
};

// The steps of one run, each begun on the window thread once the one before has ended.
struct Step {
  std::function<void()> begin;
  std::function<bool()> ended;
};

// Runs the application's event loop once through every step, recording the time between
// consecutive ticks of a 10 ms timer for each step. The end of the last step ends the
// loop (exit, not quit: quit would close the window first).
std::vector<Gaps> measure(const std::vector<Step>& steps) {
  std::vector<Gaps> gaps(steps.size());
  std::size_t step = 0;
  QElapsedTimer clock;
  qint64 last = -1;
  QTimer ticks;
  ticks.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last >= 0) gaps[step].milliseconds.push_back(static_cast<double>(now - last) / 1e6);
    last = now;
    if (!steps[step].ended()) return;
    if (++step == steps.size()) {
      ticks.stop();
      QCoreApplication::exit(0);
      return;
    }
    steps[step].begin();
  });
  clock.start();
  ticks.start(kTickMs);
  QTimer::singleShot(0, steps.front().begin);
  QApplication::exec();
  return gaps;
}

// `when`: "run N" or "all N runs".
void report(const std::string& when, const char* what, const Gaps& gaps) {
  std::printf(
      "%s, %s: longest gap %.1f ms, median %.1f ms, 90th percentile %.1f ms, 99th percentile "
      "%.1f ms, %ld of %zu ticks later than %.0f ms\n",
      when.c_str(), what, gaps.longest(), gaps.percentile(0.5), gaps.percentile(0.9),
      gaps.percentile(0.99), gaps.later_than(kLateMs), gaps.milliseconds.size(), kLateMs);
  std::fflush(stdout);
}

// `albums` albums of `photos` photos of `photo_size` bytes (0: the small default picture), with
// ids from `first_id` and names numbered from 1 after `name`.
tamberlo::sample::Owner owner(const char* account, int albums, int photos, int photo_size,
                              int first_id, const std::string& name) {
  tamberlo::sample::Owner owner{account, {}};
  for (int i = 0; i < albums; ++i) {
    tamberlo::sample::Album album;
    album.id = std::to_string(first_id + i);
    album.name_utf8 = name + " " + std::to_string(i + 1);
    album.photos.resize(static_cast<std::size_t>(photos));
    for (tamberlo::sample::Photo& photo : album.photos) photo.size_bytes = photo_size;
    owner.albums.push_back(album);
  }
  return owner;
}

tamberlo::sample::Fixture probe_fixture() {
  tamberlo::sample::Fixture fixture = tamberlo::sample::Fixture::bench(300, 60 * 1024);
  fixture.owners.push_back(owner("many", 200, 1, 0, 5000, "相册"));
  fixture.owners.push_back(owner("eight", 8, 40, 60 * 1024, 6000, "同时"));
  return fixture;
}

bool status_starts_with(const tamberlo::MainWindow& window, const char* prefix) {
  return window.catalogue_page().status->text().startsWith(QString::fromUtf8(prefix));
}

void fetch(tamberlo::MainWindow& window, const char* owner_address) {
  window.catalogue_page().status->clear();
  window.catalogue_page().owner_address->setText(QString::fromUtf8(owner_address));
  window.catalogue_page().fetch->click();
}

}  // namespace

int main(int argc, char* argv[]) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  tamberlo::apply_window_style(application);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  tamberlo::sample::SampleService service(probe_fixture());
  service.start();
  // The client every request of the window goes through, as the program owns one.
  tamberlo::CookieStore cookies;
  tamberlo::HttpClient http(cookies);
  tamberlo::admit_service_hosts(http, tamberlo::ServiceHosts{});
  http.set_proxy(service.proxy_url());

  Gaps all_retrievals;
  Gaps all_downloads;
  Gaps all_parallel;
  bool complete = true;
  for (int run = 1; run <= runs; ++run) {
    QTemporaryDir save_folder;
    tamberlo::MainWindow window({QString(), false, QString(), QString(), &http});
    bool downloaded = false;
    window.messages().set_handler(
        [&](const tamberlo::Message&, std::function<void(bool)> answered) {
          downloaded = true;
          answered(true);
        });
    window.show();
    window.catalogue_page().save_location->setText(save_folder.path());
    window.catalogue_page().with_covers->setChecked(true);

    const auto listed = [&] { return status_starts_with(window, "相册获取完毕"); };
    const auto download = [&] {
      downloaded = false;
      window.catalogue_page().download->click();
    };
    const std::vector<Gaps> gaps = measure({
        {[&] { fetch(window, "http://photo.163.com/many/"); }, listed},
        {[&] { fetch(window, "http://photo.163.com/bench/"); }, listed},  // not reported
        {download, [&] { return downloaded; }},
        {[&] {
           window.catalogue_page().albums_at_once->setValue(8);
           fetch(window, "http://photo.163.com/eight/");
         },
         listed},  // not reported
        {download, [&] { return downloaded; }},
    });
    const Gaps& retrieval = gaps[0];
    const Gaps& album = gaps[2];
    const Gaps& parallel = gaps[4];
    const std::string when = "run " + std::to_string(run);
    report(when, "retrieval of 200 albums with covers", retrieval);
    report(when, "download of 300 photos", album);
    report(when, "download of 8 albums of 40 photos, 8 at once", parallel);
    complete &= downloaded && window.album_list().albums().rowCount() == 8;

    all_retrievals.milliseconds.insert(all_retrievals.milliseconds.end(),
                                       retrieval.milliseconds.begin(),
                                       retrieval.milliseconds.end());
    all_downloads.milliseconds.insert(all_downloads.milliseconds.end(), album.milliseconds.begin(),
                                      album.milliseconds.end());
    all_parallel.milliseconds.insert(all_parallel.milliseconds.end(), parallel.milliseconds.begin(),
                                     parallel.milliseconds.end());
    window.close();
  }
  const std::string all = "all " + std::to_string(runs) + " runs";
  report(all, "retrievals", all_retrievals);
  report(all, "downloads", all_downloads);
  report(all, "downloads of 8 albums at once", all_parallel);
  return complete ? 0 : 1;
}
