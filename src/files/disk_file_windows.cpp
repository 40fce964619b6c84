// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/disk_file_windows.h"

namespace tamberlo {

bool is_plain_disk_file(HANDLE file) {
  if (GetFileType(file) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file, &information)) return false;
  return (information.dwFileAttributes & kNotPlain) == 0;
}

}  // namespace tamberlo
