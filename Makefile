# Set-up, build, run, test, benchmarks and the Debian package of quelvaro.
# Every target installs the Debian 12 packages of packages.txt that are missing first.
#
#   make build      build/ (Ninja, RelWithDebInfo); the program is build/bin/quelvaro
#   make run        build, then start the program with datos/ as its working directory
#   make test       build, all tests in build/; then build-asan/ (ASan + UBSan), all but e2e
#   make test-asan  only the sanitized half of `make test`
#   make bench      build-bench/ (Release), run every bench_* program
#   make package    the Debian package, into build-pkg/
#   make screenshots  build, then pictures of the four windows into docs/screenshots/
#   make fuzz       build-fuzz/ (clang, libFuzzer), each fuzz target for FUZZ_SECONDS
#   make soak       long random sessions of the program, stopped at SOAK_STOPS random calls
#   make deps       only the package installation
#   make clean      remove the build folders above

SHELL := bash
.SHELLFLAGS := -eu -o pipefail -c
.DEFAULT_GOAL := build
.NOTPARALLEL:
.PHONY: deps build run test test-plain test-asan bench package screenshots fuzz soak clean help

NPROC := $(shell nproc)
PACKAGES_FILE := packages.txt

BUILD_DIR := build
ASAN_DIR := build-asan
BENCH_DIR := build-bench
PKG_DIR := build-pkg
FUZZ_DIR := build-fuzz
SCREENSHOTS_DIR := docs/screenshots

CMAKE_CONFIGURE := cmake -G Ninja -S .

# Tests run as they do on CI: without any display.
NO_DISPLAY := env -u DISPLAY -u WAYLAND_DISPLAY
CTEST := ctest --output-on-failure --no-tests=error -j $(NPROC) --timeout 900

# Sanitizer settings for everything that runs sanitized programs, the build included
# (gtest_discover_tests runs the test programs while building). Leaks stay fatal; the
# suppressions leave out only memory that system libraries keep.
SANITIZER_ENV := env \
  ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1:abort_on_error=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0

help:
	@sed -n '2,16s/^# \{0,1\}//p' Makefile

# Installs what packages.txt lists and dpkg does not show as installed:
# `apt-get update` once, then `apt-get install` of just the missing ones.
deps:
	@if ! command -v dpkg-query >/dev/null; then \
	  echo "deps: not a Debian system; install the equivalents of $(PACKAGES_FILE) yourself." >&2; \
	  exit 0; \
	fi; \
	missing=(); \
	for p in $$(sed 's/#.*//' $(PACKAGES_FILE)); do \
	  status="$$(dpkg-query -W -f='$${Status}\n' "$$p" 2>/dev/null || true)"; \
	  case "$$status" in *"install ok installed"*) ;; *) missing+=("$$p") ;; esac; \
	done; \
	if [ $${#missing[@]} -eq 0 ]; then exit 0; fi; \
	echo "deps: installing missing packages: $${missing[*]}"; \
	sudo=(); \
	if [ "$$(id -u)" -ne 0 ]; then \
	  if ! command -v sudo >/dev/null; then \
	    echo "deps: missing packages and no sudo; as root run: apt-get install $${missing[*]}" >&2; \
	    exit 1; \
	  fi; \
	  sudo=(sudo); \
	fi; \
	"$${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update; \
	"$${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$${missing[@]}"

build: deps
	$(CMAKE_CONFIGURE) -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR)

run: build
	@if [ -z "$${DISPLAY:-}" ] && [ -z "$${WAYLAND_DISPLAY:-}" ]; then \
	  echo "There is no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so start the program under Xvfb with: xvfb-run -a make run" >&2; \
	  exit 1; \
	fi
	mkdir -p datos
	cd datos && exec "$(CURDIR)/$(BUILD_DIR)/bin/quelvaro"

test: build
	$(MAKE) --no-print-directory test-plain test-asan

test-plain:
	cd $(BUILD_DIR) && $(NO_DISPLAY) $(CTEST)

test-asan: deps
	$(CMAKE_CONFIGURE) -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUELVARO_SANITIZE=ON -DQUELVARO_BUILD_BENCH=OFF
	$(SANITIZER_ENV) cmake --build $(ASAN_DIR)
	cd $(ASAN_DIR) && $(NO_DISPLAY) $(SANITIZER_ENV) $(CTEST) -LE e2e

bench: deps
	@echo "Cores (nproc): $(NPROC)"
	$(CMAKE_CONFIGURE) -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DQUELVARO_BUILD_TESTS=OFF
	cmake --build $(BENCH_DIR)
	@benches="$$(ninja -C $(BENCH_DIR) -t targets all | sed -n 's|^\(bin/bench_[^:]*\):.*|\1|p' | sort -u)"; \
	if [ -z "$$benches" ]; then echo "There are no benchmarks yet (bench/, targets bench_*)."; exit 0; fi; \
	mkdir -p $(BENCH_DIR)/run; \
	for b in $$benches; do \
	  echo; echo "== $$b"; \
	  (cd $(BENCH_DIR)/run && "$(CURDIR)/$(BENCH_DIR)/$$b" $(BENCH_ARGS)); \
	done

package: build
	rm -f $(PKG_DIR)/*.deb
	cpack --config $(BUILD_DIR)/CPackConfig.cmake -G DEB -B "$(CURDIR)/$(PKG_DIR)"
	@echo "Package: $$(ls "$(CURDIR)/$(PKG_DIR)"/*.deb)"

# The program on a private Xvfb with openbox, a little sample data and a sale being
# prepared (tests/e2e/screenshots.py); each window taken with its frame.
screenshots: build
	$(NO_DISPLAY) PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 tests/e2e/screenshots.py \
	  --program "$(CURDIR)/$(BUILD_DIR)/bin/quelvaro" --out "$(CURDIR)/$(SCREENSHOTS_DIR)"

# Coverage-guided fuzzing of the readers, the sort and the journal (tests/fuzz/). Each
# target runs FUZZ_SECONDS in FUZZ_JOBS parallel jobs; new inputs go to
# build-fuzz/corpus/<target> (the committed seeds in tests/fuzz/corpus stay as they
# are), findings to build-fuzz/findings/, the statistics to build-fuzz/logs/; each
# target's line sums the executions of its jobs and gives the best coverage reached.
FUZZ_SECONDS ?= 180
FUZZ_JOBS ?= 1
FUZZ_TARGETS ?= numbers record_files name_sort journal
fuzz: deps
	CC=clang CXX=clang++ $(CMAKE_CONFIGURE) -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELVARO_FUZZ=ON
	cmake --build $(FUZZ_DIR)
	@mkdir -p $(FUZZ_DIR)/findings $(FUZZ_DIR)/logs; \
	for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_DIR)/corpus/$$t $(FUZZ_DIR)/logs/$$t; rm -f $(FUZZ_DIR)/logs/$$t/*.log; \
	  echo "== fuzz_$$t: $(FUZZ_SECONDS) s, $(FUZZ_JOBS) job(s)"; \
	  (cd $(FUZZ_DIR)/logs/$$t && "$(CURDIR)/$(FUZZ_DIR)/bin/fuzz_$$t" \
	    "$(CURDIR)/$(FUZZ_DIR)/corpus/$$t" "$(CURDIR)/tests/fuzz/corpus/$$t" \
	    -max_total_time=$(FUZZ_SECONDS) -jobs=$(FUZZ_JOBS) -workers=$(FUZZ_JOBS) -max_len=4096 -timeout=10 \
	    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$(CURDIR)/$(FUZZ_DIR)/findings/$$t-" \
	    $(FUZZ_ARGS) > run.log 2>&1) || { tail -n 40 $(FUZZ_DIR)/logs/$$t/run.log $(FUZZ_DIR)/logs/$$t/fuzz-*.log 2>/dev/null; exit 1; }; \
	  logs="$$(ls $(FUZZ_DIR)/logs/$$t/fuzz-*.log 2>/dev/null || echo $(FUZZ_DIR)/logs/$$t/run.log)"; \
	  cat $$logs | awk '/^stat::number_of_executed_units/ { n += $$2 } \
	    /\tDONE / { for (i = 1; i < NF; i++) { if ($$i == "cov:" && $$(i+1) > c) c = $$(i+1); if ($$i == "ft:" && $$(i+1) > f) f = $$(i+1) } } \
	    END { printf "   executions in all jobs: %d; coverage: cov %d, ft %d\n", n, c, f }'; \
	done

# Long random sessions of the built program (tests/reliability/soak_test.py), each start
# stopped dead at a random call that changes a file and judged after the next start;
# SOAK_WORKERS sessions side by side, each on a private Xvfb. SOAK_SEED (default: the
# clock) is the first session's seed; every stop prints its session and number.
SOAK_STOPS ?= 1000
SOAK_WORKERS ?= 8
SOAK_SEED ?=
soak: build
	$(NO_DISPLAY) PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 tests/reliability/soak_test.py \
	  --program "$(CURDIR)/$(BUILD_DIR)/bin/quelvaro" --shim "$(CURDIR)/$(BUILD_DIR)/lib/crash_shim.so" \
	  --stops $(SOAK_STOPS) --workers $(SOAK_WORKERS) $(if $(SOAK_SEED),--seed $(SOAK_SEED))

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(BENCH_DIR) $(PKG_DIR) $(FUZZ_DIR)
