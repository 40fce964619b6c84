# SPDX-License-Identifier: GPL-3.0-or-later
# The libraries of the Windows build, as the targets the Linux build gets from pkg-config and
# CMake packages. They live in the folder scripts/windows-deps.sh fills.
set(tamberlo_deps_prefix ${TAMBERLO_WINDOWS_DEPS}/prefix)
if(NOT EXISTS ${tamberlo_deps_prefix}/.curl-done)
  message(FATAL_ERROR "No Windows dependencies in ${TAMBERLO_WINDOWS_DEPS}: run scripts/windows-deps.sh")
endif()

find_package(re2 CONFIG REQUIRED)
if(EXISTS ${tamberlo_deps_prefix}/re2-version)
  file(STRINGS ${tamberlo_deps_prefix}/re2-version RE2_VERSION LIMIT_COUNT 1)
endif()
add_library(PkgConfig::RE2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::RE2 INTERFACE re2::re2)

# curl, static, over mbed TLS, with zlib and the Windows libraries it calls.
find_library(tamberlo_curl_library NAMES libcurl.a REQUIRED)
find_library(tamberlo_mbedtls_library NAMES libmbedtls.a REQUIRED)
find_library(tamberlo_mbedx509_library NAMES libmbedx509.a REQUIRED)
find_library(tamberlo_mbedcrypto_library NAMES libmbedcrypto.a REQUIRED)
find_library(tamberlo_zlib_library NAMES libz.a REQUIRED)
add_library(CURL::libcurl INTERFACE IMPORTED)
target_include_directories(CURL::libcurl INTERFACE ${tamberlo_deps_prefix}/include)
target_compile_definitions(CURL::libcurl INTERFACE CURL_STATICLIB)
target_link_libraries(CURL::libcurl INTERFACE
  ${tamberlo_curl_library} ${tamberlo_mbedtls_library} ${tamberlo_mbedx509_library}
  ${tamberlo_mbedcrypto_library} ${tamberlo_zlib_library}
  bcrypt advapi32 crypt32 ws2_32 secur32 iphlpapi)

# libjpeg-turbo, static, for the backup pages' thumbnails. A dependency folder made before it
# was added lacks it until scripts/windows-deps.sh runs again; the pages are then left out.
find_library(tamberlo_jpeg_library NAMES libjpeg.a)
if(tamberlo_jpeg_library)
  add_library(JPEG::JPEG INTERFACE IMPORTED)
  target_include_directories(JPEG::JPEG INTERFACE ${tamberlo_deps_prefix}/include)
  target_link_libraries(JPEG::JPEG INTERFACE ${tamberlo_jpeg_library})
endif()

# Header-only libraries, linked into the dependency folder from their Debian packages.
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE ${tamberlo_deps_prefix}/include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${tamberlo_deps_prefix}/include)

if(TAMBERLO_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()

# Debian's CA certificates, shipped beside the program: curl over mbed TLS checks every
# server against them (the program finds them through its own folder).
set(TAMBERLO_CA_BUNDLE ${tamberlo_deps_prefix}/share/curl-ca-bundle.crt)
file(COPY ${TAMBERLO_CA_BUNDLE} DESTINATION ${PROJECT_BINARY_DIR})
