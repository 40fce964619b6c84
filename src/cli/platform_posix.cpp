#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "cli/platform.h"

namespace tamberlo::cli {

void ignore_broken_pipes() { std::signal(SIGPIPE, SIG_IGN); }

bool take_over_closed_standard_output() {
  if (fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF) {
    return false;
  }
  const int null_device = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_device != -1 && null_device != STDOUT_FILENO) {
    dup2(null_device, STDOUT_FILENO);
    close(null_device);
  }
  return true;
}

}  // namespace tamberlo::cli
