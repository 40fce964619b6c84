# SPDX-License-Identifier: GPL-3.0-or-later
# The compiler and linker flags Debian builds its packages with, read from dpkg-buildflags with
# every hardening feature on: fortify, the strong stack protector, PIE, full RELRO with
# immediate binding. Debian 12's dpkg does not yet know control-flow protection and stack-clash
# protection, so they are appended through dpkg-buildflags' own MAINT_APPEND variables. The
# optimisation and debug flags stay the build type's. The file-prefix map dpkg-buildflags adds
# keeps the source folder's path out of the programs, so that two builds in two folders match.
#
# Only for a native GCC build on a system with dpkg: a cross build for another system (MinGW)
# or a sanitizer build configures its own flags.
option(TAMBERLO_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)

function(tamberlo_apply_build_flags target)
  if(NOT TAMBERLO_HARDENING OR CMAKE_CROSSCOMPILING OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux"
     OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  find_program(TAMBERLO_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT TAMBERLO_DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: built without Debian's hardening flags")
    return()
  endif()

  set(environment
      DEB_BUILD_MAINT_OPTIONS=hardening=+all
      "DEB_CXXFLAGS_MAINT_APPEND=-fcf-protection -fstack-clash-protection")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env ${environment} ${TAMBERLO_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O[0-9s]?)$")
    set(${kind} ${flags})
  endforeach()
  message(STATUS "Hardening flags from dpkg-buildflags: ${CPPFLAGS} ${CXXFLAGS} ${LDFLAGS}")
  target_compile_options(${target} INTERFACE ${CPPFLAGS} ${CXXFLAGS})
  target_link_options(${target} INTERFACE ${LDFLAGS})
endfunction()
