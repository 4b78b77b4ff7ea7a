# The stages of scripts/test, sourced by it and by scripts/stress-test: builds, test runs and
# fuzzing, each a function. A test stage is judged by the exit status of what it runs; its
# counts go to zv_passed and zv_failed, the names of its failing tests to zv_failures, and a
# stage that failed to zv_failed_stages. zv_jobs sets the parallelism (nproc by default, which
# follows taskset).

zv_jobs=${zv_jobs:-$(nproc)}
zv_fuzz_seconds=${ZV_FUZZ_SECONDS:-60}
zv_passed=0
zv_failed=0
zv_failures=()
zv_failed_stages=()
zv_logs=${zv_logs:-}

zv_stage() { printf '\n==== %s ====\n' "$*"; }

# The suite's trees ask for their tests (and the plain one for its benchmarks) outright, so that a
# missing GoogleTest or Google Benchmark stops the build instead of leaving them out.
# The sanitizer trees are built with -O1, as the sanitizers advise: unoptimised, painting alone
# makes the soak several times slower, and the checks find the same faults.
zv_build_plain() {
  zv_stage "build (warnings as errors)"
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_WERROR=ON -DZV_TESTS=ON -DZV_BENCH=ON \
    >/dev/null
  cmake --build build -j"$zv_jobs"
}
zv_build_asan() {
  zv_stage "build with AddressSanitizer and UndefinedBehaviorSanitizer"
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
    -DZV_WERROR=ON -DZV_SANITIZE=address,undefined -DZV_TESTS=ON >/dev/null
  cmake --build build-asan -j"$zv_jobs"
}
zv_build_tsan() {
  zv_stage "build with ThreadSanitizer"
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
    -DZV_WERROR=ON -DZV_SANITIZE=thread -DZV_TESTS=ON >/dev/null
  cmake --build build-tsan -j"$zv_jobs"
}
zv_build_fuzz() {
  [[ -f tests/fuzz/CMakeLists.txt ]] || return 0
  zv_stage "build the fuzzers"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_FUZZ=ON \
    -DZV_BENCH=OFF >/dev/null
  cmake --build build-fuzz --target fuzzers -j"$zv_jobs"
}

# zv_ctest STAGE DIR CTEST_ARGS...: runs the tests of DIR. The console output is kept in
# $zv_logs/STAGE.log when zv_logs names a folder, and ctest's JUnit report beside it.
zv_ctest() {
  local stage=$1 dir=$2
  shift 2
  local keep=${zv_logs:-$(mktemp -d)} status=0
  keep=$(cd "$keep" && pwd)  # ctest takes a relative JUnit path from the build folder
  local log="$keep/$stage.log" junit="$keep/$stage.xml"
  rm -f "$log" "$junit"
  ctest --test-dir "$dir" --output-on-failure -j"$zv_jobs" --timeout 600 \
    --output-junit "$junit" "$@" 2>&1 | tee "$log" || status=$?
  local tests=0 failures=0
  if [[ -f $junit ]]; then
    tests=$(grep -m1 -oE '^[[:space:]]*tests="[0-9]+"' "$junit" | grep -oE '[0-9]+' || echo 0)
    failures=$(grep -m1 -oE '^[[:space:]]*failures="[0-9]+"' "$junit" | grep -oE '[0-9]+' || echo 0)
    local name
    while IFS= read -r name; do zv_failures+=("$stage: $name"); done < <(
      grep -E '<testcase .*status="fail"' "$junit" | sed -E 's/.*<testcase name="([^"]*)".*/\1/')
  fi
  zv_passed=$((zv_passed + tests - failures))
  zv_failed=$((zv_failed + failures))
  if ((status != 0)); then
    # A run that failed with no failing test counted (ctest itself broke) still fails.
    ((failures > 0)) || { zv_failed=$((zv_failed + 1)); zv_failures+=("$stage: ctest, status $status"); }
    zv_failed_stages+=("$stage")
  fi
  echo "stage $stage: $((tests - failures)) passed, $failures failed (ctest status $status)"
  [[ -n $zv_logs ]] || rm -rf "$keep"
  return 0
}

zv_test_plain() {
  zv_stage "tests"
  zv_ctest plain build
}
zv_test_asan() {
  zv_stage "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    zv_ctest asan build-asan -LE 'e2e|nosan'
}
zv_test_tsan() {
  zv_stage "threaded tests under ThreadSanitizer"
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 zv_ctest tsan build-tsan -L threaded
}
zv_fuzz() {
  [[ -d build-fuzz/fuzz ]] || return 0
  zv_stage "fuzzers, ${zv_fuzz_seconds}s each"
  local fuzzer name corpus seeds passed=0 failed=0
  for fuzzer in build-fuzz/fuzz/fuzz_*; do
    [[ -x "$fuzzer" ]] || continue
    name=$(basename "$fuzzer")
    corpus=$(mktemp -d)
    seeds=tests/fuzz/corpus/${name#fuzz_}
    if "$fuzzer" -max_total_time="$zv_fuzz_seconds" -print_final_stats=1 "$corpus" \
         $( [[ -d $seeds ]] && echo "$seeds" ) >"build-fuzz/$name.log" 2>&1; then
      passed=$((passed + 1))
      echo "$name: $(grep -E 'stat::number_of_executed_units' "build-fuzz/$name.log" | awk '{print $2}') runs, no crash"
    else
      failed=$((failed + 1))
      zv_failures+=("fuzz: $name")
      echo "$name: FAILED"; tail -n 40 "build-fuzz/$name.log"
    fi
    rm -rf "$corpus"
  done
  zv_passed=$((zv_passed + passed))
  zv_failed=$((zv_failed + failed))
  ((failed == 0)) || zv_failed_stages+=(fuzz)
  echo "stage fuzz: $passed passed, $failed failed"
}

zv_builds=(zv_build_plain zv_build_asan zv_build_tsan zv_build_fuzz)
zv_tests=(zv_test_plain zv_test_asan zv_test_tsan zv_fuzz)
