// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "catalogue/service_hosts.h"
#include "http/cookie_store.h"
#include "http/http_client.h"
#include "sample-service/sample_service.h"
#include "shell/covers/cover_cache.h"
#include "shell/demo_service.h"
#include "shell/platform.h"
#include "shell/program_about.h"
#include "shell/program_identity.h"
#include "shell/qt_translations.h"
#include "shell/settings/window_settings.h"
#include "shell/window/main_window.h"
#include "shell/window/window_style.h"

namespace {

// What the program takes from its command line.
struct ProgramOptions {
  ProgramOptions() {
    parser.setApplicationDescription(QStringLiteral("Downloads whole NetEase photo albums."));
    parser.addOption(proxy);
    parser.addOption(demo);
  }

  // The parser is declared first because the help and version members below register themselves
  // with it as they are initialised.
  QCommandLineParser parser;
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  // The third argument makes --proxy take a value, shown as URL in the help text.
  const QCommandLineOption proxy{QStringLiteral("proxy"),
                                 QStringLiteral("Send every request through this HTTP proxy."),
                                 QStringLiteral("URL")};
  const QCommandLineOption demo{
      QStringLiteral("demo"),
      QStringLiteral("Run the sample album service inside the program and use it instead of the "
                     "real service.")};
};

// --help and --version are answered before the window system is reached, so they work
// without a display; everything else is read after Qt has taken its own options. True when
// one of them was answered.
bool answered_without_display(ProgramOptions& options, int argc, char* argv[]) {
  // No application object exists yet, so the arguments are read from argv directly.
  QStringList arguments;
  for (int at = 0; at < argc; ++at) arguments.append(QString::fromLocal8Bit(argv[at]));
  // parse() does not exit on unknown options, such as Qt's own, which are left for process() below
  // to deal with after Qt has taken its part.
  options.parser.parse(arguments);
  if (options.parser.isSet(options.help)) {
    // Without an application object yet, Qt cannot name the program in its usage line.
    QString text = options.parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), QStringLiteral("tamberlo"));
    std::printf("%s", qPrintable(text));
    return true;
  }
  if (options.parser.isSet(options.version)) {
    std::printf("%s\n",
                tamberlo::version_text("tamberlo", tamberlo::window_library_versions()).c_str());
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The name and version are set before any option is read, so the version option and the help
  // text have them.
  QApplication::setApplicationName(QStringLiteral("tamberlo"));
  QApplication::setApplicationVersion(QStringLiteral(TAMBERLO_VERSION));

  ProgramOptions program_options;
  if (answered_without_display(program_options, argc, argv)) return 0;
  const QCommandLineParser& options = program_options.parser;
  const QCommandLineOption& proxy = program_options.proxy;
  const QCommandLineOption& demo = program_options.demo;

  tamberlo::allow_browser_for_root();
  QApplication application(argc, argv);
  // process() sees the arguments Qt has left after taking its own options, and ends the program on
  // an option it does not know.
  program_options.parser.process(application);
  tamberlo::apply_program_identity();
  // Every request of the window goes through this client; its cookies are those the embedded
  // browser shares.
  tamberlo::CookieStore cookies;
  tamberlo::HttpClient http(cookies);
  const tamberlo::ServiceHosts hosts;
  // The hosts are registered with the client before any request, including the demo proxy's.
  tamberlo::admit_service_hosts(http, hosts);
  std::unique_ptr<tamberlo::sample::SampleService> demo_service;
  // --demo wins: when both are given, --proxy is ignored.
  if (options.isSet(demo)) {
    try {
      demo_service = tamberlo::start_demo_service();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "tamberlo: the sample service cannot start: %s\n", error.what());
      // The program ends before any window is made when the sample service cannot start.
      return 1;
    }
    std::fprintf(stderr,
                 "tamberlo: demo mode, sample service at %s (log in with the password "
                 "\"%s\")\n",
                 demo_service->proxy_url().c_str(), demo_service->fixture().login_password.c_str());
    // The demo's proxy address sends both the client and the embedded browser to the sample
    // service.
    tamberlo::use_proxy(http, QString::fromStdString(demo_service->proxy_url()));
  } else if (options.isSet(proxy)) {
    tamberlo::use_proxy(http, options.value(proxy));
  }

  tamberlo::install_qt_translations(application);
  tamberlo::apply_window_style(application);
  tamberlo::MainWindow::Options window_options;
  window_options.settings_file = tamberlo::WindowSettings::user_file();
  window_options.cover_cache_folder = tamberlo::CoverCache::user_folder();
  window_options.http = &http;
  // The window gets a pointer to the client, which lives on this stack frame until exec() returns.
  window_options.hosts = hosts;
  tamberlo::MainWindow window(window_options);
  window.show();
  // The startup sequence runs after show(), so the window is already on screen when it starts.
  window.run_startup_sequence();
  return QApplication::exec();
}
