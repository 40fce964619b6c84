# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack before it packs: the files in the package carry the last commit's date
# (SOURCE_DATE_EPOCH), so that two builds of one commit give the same package. A date the
# caller exported wins.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_TAMBERLO_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE last_commit_date OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND last_commit_date)
    set(ENV{SOURCE_DATE_EPOCH} "${last_commit_date}")
  endif()
endif()
