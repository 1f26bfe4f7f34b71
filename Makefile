# Set-up, build, run, test, benchmarks and packages of quelvaro. `make help` prints this
# list, the one list of the targets (docs/building.md and docs/testing.md tell more).
# Every target that builds first installs the Debian 12 packages of packages.txt that
# are missing.
#
#   make build        build/ (Ninja, RelWithDebInfo); the program is build/bin/quelvaro.
#                     The default target
#   make run          build, then start the program with datos/ as its working directory
#   make check        build, then the unit tests, in seconds (the label unit: ctest -L unit)
#   make test         build, all tests in build/; beside them build-asan/ (ASan + UBSan),
#                     all but the e2e and package labels, and make test-windows
#   make test-plain   only the plain pass of make test: the tests of build/ as it is
#   make test-asan    only the sanitized pass of make test
#   make test-windows  only the Windows pass of make test: the storage layer, the window
#                     logic without Qt, the server store and their tests built for
#                     Windows in build-windows/, run under Wine (the first run
#                     cross-builds libpq into ~/.cache/quelvaro)
#   make windows      the program for Windows, a folder and a zip in build-windows-app/
#                     (the first run cross-builds Qt and libpq into ~/.cache/quelvaro)
#   make windows-installer  make windows, then its installer (NSIS) beside the folder
#   make windows-gui-test-inputs  the installer and the other inputs of test-windows-gui
#   make test-windows-gui  those inputs, then the installed program under Wine, each test
#                     in a fresh prefix with Wine's fonts only, and test-windows-reproducible
#   make test-windows-reproducible  a second build of the folder, zip and installer from
#                     a copy of the tree, compared byte for byte with build-windows-app/'s
#   make bench        build-bench/ (Release), every bench_* program (own cluster, no display)
#   make package      the Debian package, into build-pkg/
#   make screenshots  build, then pictures of the four windows into docs/screenshots/,
#                     and of the Windows sales window through test-windows-gui's sale
#   make fuzz         build-fuzz/ (clang, libFuzzer), each fuzz target for FUZZ_SECONDS
#   make soak         long random sessions of the program, stopped at SOAK_STOPS random calls
#   make deps         only the package installation (tools/install-deps.sh)
#   make clean        remove the build folders above (and a test cluster left running)
#   make help         this list

SHELL := bash
.SHELLFLAGS := -eu -o pipefail -c
.DEFAULT_GOAL := build
.NOTPARALLEL:
.PHONY: deps build run check test test-plain test-asan test-windows windows windows-installer windows-gui-test-inputs test-windows-gui test-windows-reproducible bench package screenshots fuzz soak clean help

NPROC := $(shell nproc)
PACKAGES_FILE := packages.txt

BUILD_DIR := build
ASAN_DIR := build-asan
BENCH_DIR := build-bench
WINDOWS_DIR := build-windows
WINDOWS_APP_DIR := build-windows-app
PKG_DIR := build-pkg
FUZZ_DIR := build-fuzz
# tools/mutate's copies of the tree, their builds and its report.
MUTATE_DIR := build-mutate
SCREENSHOTS_DIR := docs/screenshots

# The configurations are CMake presets (CMakePresets.json): plain (build/), sanitized
# (build-asan/, whose test preset carries the sanitizer settings and leaves out the
# e2e label), bench (build-bench/), windows (build-windows/: MinGW-w64, no Qt),
# windows-app (build-windows-app/), fuzz (build-fuzz/) and the package preset
# (build-pkg/). A target that configures, builds and tests runs the workflow preset of
# that name; the Windows presets take Qt's and libpq's prefixes from the environment
# (QUELVARO_QT_PREFIX, QUELVARO_LIBPQ_PREFIX), as the scripts in tools/windows print them.
# CTest takes its number of jobs from CTEST_PARALLEL_LEVEL.
WORKFLOW := CTEST_PARALLEL_LEVEL=$(NPROC) cmake --workflow --preset
# Wine with its HOME and prefix inside the given folder and one wineserver kept running.
WITH_WINE := $(CURDIR)/tools/windows/with-wine.sh

# Tests run as they do on CI: without any display.
NO_DISPLAY := env -u DISPLAY -u WAYLAND_DISPLAY
CTEST := ctest -j $(NPROC)

# The comment at the top, up to its first blank line.
help:
	@sed -n '1,/^$$/s/^# \{0,1\}//p' Makefile

# The packages that packages.txt lists and dpkg does not show as installed
# (tools/install-deps.sh: `apt-get update` once, then only the missing ones).
deps:
	@tools/install-deps.sh $(PACKAGES_FILE)

build: deps
	cmake --preset plain
	cmake --build --preset plain

run: build
	@if [ -z "$${DISPLAY:-}" ] && [ -z "$${WAYLAND_DISPLAY:-}" ]; then \
	  echo "There is no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so start the program under Xvfb with: xvfb-run -a make run" >&2; \
	  exit 1; \
	fi
	mkdir -p datos
	cd datos && exec "$(CURDIR)/$(BUILD_DIR)/bin/quelvaro"

# The fast tier, to run while editing: no test cluster, no display server, no Wine.
check: build
	$(NO_DISPLAY) $(CTEST) --preset plain -L unit

# The sanitized pass and the Windows pass run beside the plain build and tests (which
# mostly wait on the program under test), from the start, so that their builds use what
# the plain pass leaves of the machine; niced, so that the running windows keep their
# pace. Their output follows the plain pass's.
SANITIZED_LOG := $(BUILD_DIR)/sanitized-pass.log
WINDOWS_LOG := $(BUILD_DIR)/windows-pass.log

test: deps
	@mkdir -p $(BUILD_DIR); \
	nice -n 10 $(MAKE) --no-print-directory test-asan > $(SANITIZED_LOG) 2>&1 & sanitized=$$!; \
	nice -n 10 $(MAKE) --no-print-directory test-windows > $(WINDOWS_LOG) 2>&1 & windows=$$!; \
	status=0; $(MAKE) --no-print-directory build test-plain || status=$$?; \
	for pass in sanitized windows; do \
	  if [ $$pass = sanitized ]; then pid=$$sanitized log=$(SANITIZED_LOG); else pid=$$windows log=$(WINDOWS_LOG); fi; \
	  pass_status=0; wait $$pid || pass_status=$$?; \
	  echo "== $$pass pass (log in $$log)"; cat $$log; \
	  if [ $$pass_status -ne 0 ]; then echo "The $$pass pass failed." >&2; status=1; fi; \
	done; \
	exit $$status

test-plain:
	$(NO_DISPLAY) $(CTEST) --preset plain

test-asan: deps
	$(NO_DISPLAY) $(WORKFLOW) sanitized

# The storage layer, the window logic that needs no Qt and their tests, built for
# Windows (static, GoogleTest from its Debian source; libpq from
# tools/windows/build-libpq.sh, built once, then cached) and run under Wine, each test once:
# a test that fails fails the pass. The workflow runs inside with-wine.sh, since
# gtest_discover_tests asks each test program for its tests as CTest starts. with-wine.sh
# turns address space randomization off: with it, Debian's Wine (which has no preloader)
# ended about one program start in ten thousand at once, with exit code 1 and nothing
# printed, or failed the CreateProcess that started it; that was one pass in thirty.
# Stops the test cluster of a build folder when one is left running (the tests' fixture
# stops it; this is for a test run that was itself cut short).
stop_test_cluster = if [ -f $(1)/pgcluster/cluster.txt ]; then /usr/bin/python3 tests/e2e/pg_cluster.py stop $(1)/pgcluster; fi

# The server store's tests run under Wine against a cluster of this machine that the
# tests start (listening on 127.0.0.1), beside a Linux desk built into build-windows/linux/.
test-windows: deps
	libpq="$$(tools/windows/build-libpq.sh)"; \
	status=0; $(NO_DISPLAY) QUELVARO_LIBPQ_PREFIX="$$libpq" $(WITH_WINE) $(WINDOWS_DIR)/wine env $(WORKFLOW) windows || status=$$?; \
	$(call stop_test_cluster,$(WINDOWS_DIR)); \
	exit $$status

# Qt for Windows comes from tools/windows/build-qt.sh (built once, then cached); its CMake
# toolchain adds that Qt to the MinGW one. libpq for the server mode likewise comes from
# tools/windows/build-libpq.sh. A build folder made with another Qt (before its options
# changed) is made anew: CMake keeps the toolchain of a folder's first configuring.
windows: deps
	qt="$$(tools/windows/build-qt.sh)"; \
	libpq="$$(tools/windows/build-libpq.sh)"; \
	if [ -f $(WINDOWS_APP_DIR)/CMakeCache.txt ] && ! grep -qxF "Qt6_DIR:PATH=$$qt/lib/cmake/Qt6" $(WINDOWS_APP_DIR)/CMakeCache.txt; then \
	  echo "$(WINDOWS_APP_DIR) was made with another Qt than $$qt: it is made anew."; rm -rf $(WINDOWS_APP_DIR); \
	fi; \
	QUELVARO_QT_PREFIX="$$qt" QUELVARO_LIBPQ_PREFIX="$$libpq" $(WORKFLOW) windows-app

# The installer of that folder (NSIS, data/windows/quelvaro.nsi), beside it.
windows-installer: windows
	cmake --build $(WINDOWS_APP_DIR) --target windows_installer
	@echo "Installer: $$(ls "$(CURDIR)/$(WINDOWS_APP_DIR)"/quelvaro-*-instalador.exe)"

# The installed Windows program under Wine (tests/windows/gui_test.py), each test in a fresh
# Wine prefix that has Wine's own fonts and none of the host's, on a private Xvfb: the
# silent install, the Start-menu entry, a sale byte for byte, the Windows build's text-fit
# and message box tests, an upgrade, the uninstaller and the installer's pages clicked
# through. It needs the installer, an older one for the upgrade, the Windows build of
# those Qt tests, the Windows build's style_hints.exe (tests/windows/style_hints.cpp: how
# the program's Qt tells a double click, asked of each test's Wine by the driver) and
# desktop_probe.exe (the fonts and the windows that a Windows program finds there) and,
# from the plain build, test_facts (the record layouts and designs that the driver reads).
# Its pictures of the sales window and of the installer's pages stay in
# build-windows-app/pictures; `make screenshots` takes the one of docs/windows.md.
WINDOWS_GUI_TEST = setarch "$$(uname -m)" --addr-no-randomize env PYTHONDONTWRITEBYTECODE=1 QUELVARO_TEST_FACTS=$(CURDIR)/$(BUILD_DIR)/bin/test_facts \
  QUELVARO_WINDOWS_STYLE_HINTS=$(CURDIR)/$(WINDOWS_APP_DIR)/bin/style_hints.exe \
  /usr/bin/python3 tests/windows/gui_test.py \
  --program "$$bundle/quelvaro.exe" --bundle "$$bundle" --installer "$$installer" \
  --older-installer "$(CURDIR)/$(WINDOWS_APP_DIR)/test-installer/quelvaro-0.9.0-instalador.exe" \
  --ui-tests "$(CURDIR)/$(WINDOWS_APP_DIR)/bin/windows_ui_tests.exe" \
  --desktop-probe "$(CURDIR)/$(WINDOWS_APP_DIR)/bin/desktop_probe.exe"
WINDOWS_GUI_FILES = bundle=("$(CURDIR)/$(WINDOWS_APP_DIR)"/quelvaro-*-windows); bundle="$${bundle[0]}"; \
  installer=("$(CURDIR)/$(WINDOWS_APP_DIR)"/quelvaro-*-instalador.exe); installer="$${installer[0]}"

windows-gui-test-inputs: windows-installer
	cmake --preset plain
	cmake --build --preset plain --target test_facts
	cmake --build $(WINDOWS_APP_DIR) --target windows_ui_tests style_hints desktop_probe windows_older_installer

test-windows-gui: windows-gui-test-inputs test-windows-reproducible
	$(WINDOWS_GUI_FILES); \
	$(NO_DISPLAY) $(WINDOWS_GUI_TEST) --pictures "$(CURDIR)/$(WINDOWS_APP_DIR)/pictures"

# Two builds of one tree give the same folder, zip and installer, byte for byte
# (tests/windows/two_builds_test.py): build-windows-app/'s, and a second one made now from
# a copy of the tree's files elsewhere (new file times, another path, umask and time zone),
# with the same caches of Qt and libpq; TWO_BUILDS_ARGS=--own-caches builds those again too.
test-windows-reproducible: windows-installer
	$(NO_DISPLAY) PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 tests/windows/two_builds_test.py \
	  --first "$(CURDIR)/$(WINDOWS_APP_DIR)" $(TWO_BUILDS_ARGS)

# The server mode's benchmarks run on a throw-away cluster of their own, started and
# stopped here by the tests' script (crash-safe: each commit waits for its WAL to be
# written), never on a server of the machine. Without PostgreSQL 15 there is none: those
# benchmarks say so and are skipped, the others run.
BENCH_CLUSTER := $(CURDIR)/$(BENCH_DIR)/pgcluster
PG_CLUSTER := PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 $(CURDIR)/tests/e2e/pg_cluster.py
PG_BIN := /usr/lib/postgresql/15/bin

bench: deps
	@echo "Cores (nproc): $(NPROC); load average: $$(cut -d' ' -f1-3 /proc/loadavg)"
	$(WORKFLOW) bench
	@benches="$$(ninja -C $(BENCH_DIR) -t targets all | sed -n 's|^\(bin/bench_[^:]*\):.*|\1|p' | sort -u)"; \
	if [ -z "$$benches" ]; then echo "There are no benchmarks yet (bench/, targets bench_*)."; exit 0; fi; \
	mkdir -p $(BENCH_DIR)/run; \
	cluster=; \
	if [ ! -x $(PG_BIN)/initdb ]; then \
	  echo "No PostgreSQL 15 ($(PG_BIN)): the server mode's benchmarks are skipped."; \
	elif $(PG_CLUSTER) start $(BENCH_CLUSTER) --datos $(CURDIR)/$(BENCH_DIR)/bin/quelvaro-datos --crash-safe; then \
	  cluster=$(BENCH_CLUSTER); trap '$(PG_CLUSTER) stop $(BENCH_CLUSTER)' EXIT; \
	else \
	  echo "The benchmarks' cluster did not start (see $(BENCH_CLUSTER)): the server mode's benchmarks are skipped."; \
	fi; \
	for b in $$benches; do \
	  echo; echo "== $$b"; \
	  (cd $(BENCH_DIR)/run && $(NO_DISPLAY) QUELVARO_PG_CLUSTER=$$cluster "$(CURDIR)/$(BENCH_DIR)/$$b" $(BENCH_ARGS)); \
	done; \
	echo "Load average after: $$(cut -d' ' -f1-3 /proc/loadavg)"

package: deps
	rm -f $(PKG_DIR)/*.deb
	$(WORKFLOW) package
	@echo "Package: $$(ls "$(CURDIR)/$(PKG_DIR)"/*.deb)"

# The program on a private Xvfb with openbox, a little sample data and a sale being
# prepared (tests/e2e/screenshots.py); each window taken with its frame. The sales
# window again at twice the size, as QT_SCALE_FACTOR=2 shows it.
SCREENSHOTS := $(NO_DISPLAY) PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 tests/e2e/screenshots.py \
  --program "$(CURDIR)/$(BUILD_DIR)/bin/quelvaro" --out "$(CURDIR)/$(SCREENSHOTS_DIR)"
screenshots: build windows-gui-test-inputs
	$(SCREENSHOTS)
	$(SCREENSHOTS) --scale 2 --windows Ventas
	$(WINDOWS_GUI_FILES); \
	$(NO_DISPLAY) $(WINDOWS_GUI_TEST) --pictures "$(CURDIR)/$(SCREENSHOTS_DIR)" InstalledProgram.test_b_the_start_menu_entry_and_a_sale

# Coverage-guided fuzzing of the readers, the sort and the journal (tests/fuzz/). Each
# target that tests/fuzz builds (or those of FUZZ_TARGETS, by their names without
# fuzz_) runs FUZZ_SECONDS in FUZZ_JOBS parallel jobs; new inputs go to
# build-fuzz/corpus/<target> (the committed seeds in tests/fuzz/corpus stay as they
# are), findings to build-fuzz/findings/, the statistics to build-fuzz/logs/; each
# target's line sums the executions of its jobs and gives the best coverage reached.
FUZZ_SECONDS ?= 180
FUZZ_JOBS ?= 1
FUZZ_TARGETS ?=
fuzz: deps
	$(WORKFLOW) fuzz
	@targets="$(FUZZ_TARGETS)"; \
	if [ -z "$$targets" ]; then \
	  targets="$$(ninja -C $(FUZZ_DIR) -t targets all | sed -n 's|^bin/fuzz_\([^:]*\):.*|\1|p' | sort -u)"; \
	fi; \
	mkdir -p $(FUZZ_DIR)/findings $(FUZZ_DIR)/logs; \
	for t in $$targets; do \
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

# A test cluster that a stopped test run left running (its folder is outside the build
# folder, see tests/e2e/pg_cluster.py) is taken down first.
clean:
	@for d in $(BUILD_DIR) $(ASAN_DIR) $(WINDOWS_DIR) $(BENCH_DIR); do \
	  $(call stop_test_cluster,$$d) || true; \
	done
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(BENCH_DIR) $(PKG_DIR) $(WINDOWS_DIR) $(WINDOWS_APP_DIR) $(FUZZ_DIR) $(MUTATE_DIR)
