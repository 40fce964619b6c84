# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds Windows x86-64 programs with Debian's MinGW-w64 (POSIX threads).
# The dependencies come from scripts/windows-deps.sh: pass its folder as TAMBERLO_WINDOWS_DEPS
# (default ~/.cache/tamberlo-windows-deps).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(tamberlo_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${tamberlo_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${tamberlo_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${tamberlo_mingw}-windres)

if(NOT TAMBERLO_WINDOWS_DEPS)
  if(DEFINED ENV{TAMBERLO_WINDOWS_DEPS})
    set(TAMBERLO_WINDOWS_DEPS $ENV{TAMBERLO_WINDOWS_DEPS})
  else()
    set(TAMBERLO_WINDOWS_DEPS $ENV{HOME}/.cache/tamberlo-windows-deps)
  endif()
endif()
set(TAMBERLO_WINDOWS_DEPS ${TAMBERLO_WINDOWS_DEPS} CACHE PATH "Windows dependencies (scripts/windows-deps.sh)")
# Try-compile projects see the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAMBERLO_WINDOWS_DEPS)

# Headers and libraries come from MinGW's own tree and the dependency folder only: /usr/include
# would put glibc's headers before MinGW's.
set(CMAKE_FIND_ROOT_PATH /usr/${tamberlo_mingw} ${TAMBERLO_WINDOWS_DEPS}/prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and programs run under Wine.
find_program(TAMBERLO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TAMBERLO_WINE})

# One .exe: the C and C++ runtimes and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

