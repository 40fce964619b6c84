#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes every reader of bytes from the service or the user (targets in fuzz/).
#
#   scripts/fuzz.sh [SECONDS]   build build-fuzz/ with clang's libFuzzer and run each target for
#                               SECONDS (default 20) over a scratch copy of its seed corpus plus
#                               the inputs that once broke it (fuzz/regressions/TARGET/)
#   scripts/fuzz.sh --runs N    the same, but each target runs N inputs from a fixed seed, so
#                               the test command's fuzzing takes a bounded time (CTest's
#                               fuzz_readers runs it so); which inputs a run reaches still
#                               depends on the machine (the order the folders list the seeds
#                               in, the addresses the program is loaded at), so a new machine
#                               may find what another did not
#   scripts/fuzz.sh --build     only build build-fuzz/
#   scripts/fuzz.sh --replay    only replay seeds and kept inputs through plain drivers built with
#                               the normal compiler in build-fuzz-replay/
#
# Without clang++ or its libFuzzer runtime, the first two fall back to --replay.
# A failing input is kept in build-fuzz/crashes/TARGET/; once the reader is fixed, copy it into
# fuzz/regressions/TARGET/ so every later run tries it again.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=fuzz
seconds=20
runs=
usage() {
  echo "usage: scripts/fuzz.sh [SECONDS | --runs N | --build | --replay]" >&2
  exit 2
}
case "${1:-}" in
  --build) mode=build ;;
  --replay) mode=replay ;;
  --runs)
    runs=${2:-}
    case "$runs" in '' | *[!0-9]* | 0) usage ;; esac
    ;;
  '') ;;
  *[!0-9]* | 0) usage ;;
  *) seconds=$1 ;;
esac
if [ -n "$runs" ]; then
  limit=(-seed=1 -runs="$runs")
  extent="$runs inputs from seed 1"
else
  limit=(-max_total_time="$seconds")
  extent="${seconds} s"
fi

jobs=$(($(nproc) < 2 ? $(nproc) : 2))

# True when clang++ can link a libFuzzer target (Debian keeps the runtime in libclang-rt-14-dev).
have_libfuzzer() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local probe
  probe=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$probe/probe.cpp"
  local status=0
  clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1 || status=1
  rm -rf "$probe"
  return "$status"
}

# Configures (first time only) and builds one fuzz build folder.
build() {
  local dir=$1
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S fuzz -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  fi
  nice cmake --build "$dir" --parallel "$jobs"
}

corpus_folders() {
  local target=$1
  for folder in "fuzz/corpus/$target" "fuzz/regressions/$target"; do
    [ -d "$folder" ] && printf '%s\n' "$folder"
  done
  return 0
}

replay() {
  build build-fuzz-replay -DTAMBERLO_FUZZ_REPLAY=ON
  local failed=()
  while read -r target; do
    mapfile -t folders < <(corpus_folders "$target")
    if ((${#folders[@]} == 0)); then
      echo "fuzz: $target has no inputs to replay"
      continue
    fi
    if build-fuzz-replay/fuzz_"$target" "${folders[@]}" >"build-fuzz-replay/$target.log" 2>&1; then
      echo "fuzz: $target: $(tail -n 1 "build-fuzz-replay/$target.log")"
    else
      failed+=("$target")
      tail -n 30 "build-fuzz-replay/$target.log"
    fi
  done <build-fuzz-replay/targets.txt
  report "${failed[@]}"
}

fuzz() {
  build build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  local failed=()
  while read -r target; do
    local scratch crashes log
    scratch=$(mktemp -d)
    crashes="build-fuzz/crashes/$target"
    log="build-fuzz/$target.log"
    mkdir -p "$crashes"
    [ -d "fuzz/corpus/$target" ] && cp -R "fuzz/corpus/$target/." "$scratch/"
    local folders=("$scratch")
    [ -d "fuzz/regressions/$target" ] && folders+=("fuzz/regressions/$target")
    local dictionary=()
    [ -f "fuzz/dictionaries/$target.dict" ] && dictionary=(-dict="fuzz/dictionaries/$target.dict")
    if nice build-fuzz/fuzz_"$target" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$crashes/" "${dictionary[@]}" "${folders[@]}" \
      >"$log" 2>&1; then
      echo "fuzz: $target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" |
        grep -o '[0-9]*$') runs ($extent), corpus $(find "$scratch" -type f | wc -l) inputs"
    else
      failed+=("$target")
      grep -v -E '^(#[0-9]|INFO:|MERGE)' "$log" | tail -n 40
      echo "fuzz: $target failed; input kept in $crashes/"
    fi
    rm -rf "$scratch"
  done <build-fuzz/targets.txt
  report "${failed[@]}"
}

report() {
  if (($# > 0)); then
    echo "fuzz: failed: $*" >&2
    exit 1
  fi
  echo "fuzz: every target passed"
}

if [ "$mode" = replay ]; then
  replay
elif ! have_libfuzzer; then
  echo "fuzz: clang++ with libFuzzer is missing; the kept inputs are only replayed"
  if [ "$mode" = build ]; then build build-fuzz-replay -DTAMBERLO_FUZZ_REPLAY=ON; else replay; fi
elif [ "$mode" = build ]; then
  build build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
else
  fuzz
fi
