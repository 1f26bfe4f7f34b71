# Set-up, build, run, test, benchmarks and the Debian package of quelvaro.
# Every target installs the Debian 12 packages of packages.txt that are missing first.
#
#   make build      build/ (Ninja, RelWithDebInfo); the program is build/bin/quelvaro
#   make run        build, then start the program with datos/ as its working directory
#   make test       build, all tests in build/; then build-asan/ (ASan + UBSan), all but e2e;
#                   then the Windows build of the storage layer and its tests, under Wine
#   make test-asan  only the sanitized half of `make test`
#   make test-windows  only the Windows part of `make test` (build-windows/)
#   make windows    the program for Windows, a folder and a zip in build-windows-app/ (the
#                   first run cross-builds Qt into ~/.cache/quelvaro, which takes long)
#   make test-windows-gui  make windows, then the program under Wine on a private Xvfb
#   make bench      build-bench/ (Release), run every bench_* program
#   make package    the Debian package, into build-pkg/
#   make screenshots  build, then pictures of the four windows into docs/screenshots/
#   make deps       only the package installation
#   make clean      remove the build folders above

SHELL := bash
.SHELLFLAGS := -eu -o pipefail -c
.DEFAULT_GOAL := build
.NOTPARALLEL:
.PHONY: deps build run test test-plain test-asan test-windows windows test-windows-gui bench package screenshots clean help

NPROC := $(shell nproc)
PACKAGES_FILE := packages.txt

BUILD_DIR := build
ASAN_DIR := build-asan
BENCH_DIR := build-bench
WINDOWS_DIR := build-windows
WINDOWS_APP_DIR := build-windows-app
PKG_DIR := build-pkg
SCREENSHOTS_DIR := docs/screenshots

CMAKE_CONFIGURE := cmake -G Ninja -S .
# Cross-building for Windows with MinGW-w64; the programs built run through Wine.
WINDOWS_CONFIGURE := $(CMAKE_CONFIGURE) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake
# Wine with its HOME and prefix inside the given folder and one wineserver kept running.
WITH_WINE := $(CURDIR)/tools/windows/with-wine.sh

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
	@sed -n '2,20s/^# \{0,1\}//p' Makefile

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
	$(MAKE) --no-print-directory test-plain test-asan test-windows

test-plain:
	cd $(BUILD_DIR) && $(NO_DISPLAY) $(CTEST)

test-asan: deps
	$(CMAKE_CONFIGURE) -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUELVARO_SANITIZE=ON -DQUELVARO_BUILD_BENCH=OFF
	$(SANITIZER_ENV) cmake --build $(ASAN_DIR)
	cd $(ASAN_DIR) && $(NO_DISPLAY) $(SANITIZER_ENV) $(CTEST) -LE e2e

# The storage layer, the window logic that needs no Qt and their tests, built for
# Windows (static, GoogleTest from its Debian source) and run under Wine. The build runs
# under Wine too: gtest_discover_tests lists each test program's tests.
test-windows: deps
	$(WINDOWS_CONFIGURE) -B $(WINDOWS_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELVARO_WITH_QT=OFF \
	  -DQUELVARO_BUILD_BENCH=OFF -DQUELVARO_GTEST_SOURCE=/usr/src/googletest
	$(NO_DISPLAY) $(WITH_WINE) $(WINDOWS_DIR)/wine \
	  bash -c 'cmake --build $(WINDOWS_DIR) && cd $(WINDOWS_DIR) && $(CTEST)'

# Qt for Windows comes from tools/windows/build-qt.sh (built once, then cached); its CMake
# toolchain adds that Qt to the MinGW one.
windows: deps
	qt="$$(tools/windows/build-qt.sh)"; \
	$(CMAKE_CONFIGURE) -B $(WINDOWS_APP_DIR) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE="$$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
	  -DQT_CHAINLOAD_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
	  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
	  -DQUELVARO_BUILD_TESTS=OFF -DQUELVARO_BUILD_BENCH=OFF
	cmake --build $(WINDOWS_APP_DIR) --target windows_bundle

# The Windows program under Wine on a private Xvfb (tests/windows/gui_test.py): a picture
# of the sales window, a sale through mouse and keyboard, the files byte for byte.
test-windows-gui: windows
	exe=($(WINDOWS_APP_DIR)/quelvaro-*-windows/quelvaro.exe); \
	$(NO_DISPLAY) PYTHONDONTWRITEBYTECODE=1 $(WITH_WINE) $(WINDOWS_APP_DIR)/wine \
	  /usr/bin/python3 tests/windows/gui_test.py --program "$(CURDIR)/$${exe[0]}" --out "$(CURDIR)/$(SCREENSHOTS_DIR)"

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

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(BENCH_DIR) $(PKG_DIR) $(WINDOWS_DIR) $(WINDOWS_APP_DIR)
