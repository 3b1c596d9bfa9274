# The two everyday commands: `make run` and `make test`. Both work on a fresh clone: they install
# missing packages (scripts/bootstrap), configure through CMakePresets.json, build, then act.
.PHONY: all run test package test-package install test-install test-asan test-tsan test-tsan-queue bench clean bootstrap configure-dev configure-release build-dev build-release test-arm test-arm-all web serve test-web bench-web fuzz test-kill soak

RUN_PRESET := release
TEST_PRESET := dev
BIN := build/$(RUN_PRESET)/stackyard
# Extra arguments for ctest, e.g. `make test CTEST_ARGS="-R Engine -j4"`.
CTEST_ARGS ?=

all: build-dev

bootstrap:
	@bash scripts/bootstrap

configure-dev: bootstrap
	@cmake --preset $(TEST_PRESET) >/dev/null

configure-release: bootstrap
	@cmake --preset $(RUN_PRESET) >/dev/null

build-dev: configure-dev
	cmake --build --preset $(TEST_PRESET)

build-release: configure-release
	cmake --build --preset $(RUN_PRESET)

# A window when there is a display; otherwise two minutes of headless play by the bot, with its
# progress line and a short summary (where the save went, how to watch). The loading screen and
# the app-open ad take the first ten seconds; game time stands still under the ad.
run: configure-release
	cmake --build --preset $(RUN_PRESET) --target stackyard
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  exec $(BIN) play; \
	else \
	  echo "No display here: the bot plays two minutes of game time headless ($(BIN) sim --bot --seconds 120)."; \
	  exec $(BIN) sim --bot --seconds 120 --progress --summary; \
	fi

# Tests run in parallel, one per core (the window tests one at a time among them, through a
# CTest resource lock); skipped tests are listed with their reasons at the end.
TEST_JOBS ?= $(shell nproc 2>/dev/null || echo 2)
test: build-dev
	@status=0; ctest --preset $(TEST_PRESET) -j$(TEST_JOBS) $(CTEST_ARGS) || status=$$?; \
	  bash tests/skip_reasons.sh build/$(TEST_PRESET); exit $$status

bench: build-release
	@for b in build/$(RUN_PRESET)/bench/*_bench; do \
	  [ -x "$$b" ] || { echo "no benchmarks built yet"; break; }; \
	  echo "== $$b"; "$$b" || exit 1; \
	done
	@echo "== idle_world"; build/$(RUN_PRESET)/bench/idle_world
	@echo "== idle_world rules=reference"; build/$(RUN_PRESET)/bench/idle_world rules=reference
	@echo "== goals"; bash bench/goals.sh build/$(RUN_PRESET)

# The Debian package of the release build (CPack): bin/stackyard, bin/stackyard-play and
# share/stackyard/ (assets, Java classes) under /usr, in build/release/package/. `make install`
# installs the same tree under PREFIX (default /usr/local); DESTDIR puts it under another root.
PREFIX ?= /usr/local
package: configure-release
	cmake --build --preset $(RUN_PRESET) --target stackyard
	cd build/$(RUN_PRESET) && cpack -G DEB
	@ls build/$(RUN_PRESET)/package/*.deb

# The package unpacked into a temporary root and run from / as a user would: the bot's two
# minutes headless, and a screenshot of the window under a virtual display (CI runs this).
test-package: package
	bash tests/package/run_installed.sh build/$(RUN_PRESET)/package

install: configure-release
	cmake --build --preset $(RUN_PRESET) --target stackyard
	DESTDIR=$(DESTDIR) cmake --install build/$(RUN_PRESET) --prefix $(PREFIX)

# The README's install lines into a temporary root, each tree run from / (the bot's two minutes),
# then `xvfb-run -a build/release/stackyard play --bot` for five seconds (CI runs this).
test-install: configure-release
	cmake --build --preset $(RUN_PRESET) --target stackyard
	bash tests/package/run_make_install.sh

# The aarch64 build (cmake/aarch64-linux-gnu.cmake) and its tests under qemu, with a check that
# the bot's fixed-seed runs give the host's digest (the dev build's binary). Installs what it
# needs on first use. `make test-arm` (CI) builds and runs the library tests and the headless
# binary the digest check needs; it leaves out the window front-end and the app tests, which
# drive the desktop binaries in Xvfb windows: they add a third to the build and some 270 arm64
# packages (SDL2's X11, Wayland and sound libraries) to the install, and under the emulator
# their timing tests the emulator more than the game. `make test-arm-all` runs them too.
test-arm: ARM_WINDOW := OFF
test-arm: ARM_PACKAGES := arm
test-arm-all: ARM_WINDOW := ON
test-arm-all: ARM_PACKAGES := arm-window
test-arm test-arm-all: configure-dev
	cmake --build --preset $(TEST_PRESET) --target stackyard
	@bash scripts/bootstrap $(ARM_PACKAGES)
	@cmake --preset arm64 -DSTACKYARD_HOST_BINARY=$(CURDIR)/build/$(TEST_PRESET)/stackyard \
	  -DSTACKYARD_BUILD_WINDOW=$(ARM_WINDOW) >/dev/null
	cmake --build --preset arm64
	ctest --preset arm64 -j2 $(CTEST_ARGS)

# The whole suite under the address and undefined-behaviour sanitizers, and under the thread
# sanitizer (CI runs both). Their options and the suppressions for system libraries
# (tests/sanitizers/) come with the test presets. A failed asan test runs once more: the leak
# checker's own thread-stopping tracer has crashed at exit of the window binary ("Tracer caught
# signal 11"), rarely and not in our code; a real report fails both runs.
SAN_JOBS ?= 2

test-asan: bootstrap
	@cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan -j$(SAN_JOBS) --repeat until-pass:2 $(CTEST_ARGS)

test-tsan: bootstrap
	@cmake --preset tsan >/dev/null
	cmake --build --preset tsan
	ctest --preset tsan -j$(SAN_JOBS) $(CTEST_ARGS)

# Only the main-thread callback queue's stress test under the thread sanitizer: its test binary
# and what it links.
test-tsan-queue: bootstrap
	@cmake --preset tsan >/dev/null
	cmake --build --preset tsan --target ads_tests
	ctest --preset tsan -R '^CallbackQueueTest\.'

# The browser build (cmake/emscripten.cmake): build/web/site holds the page, stackyard.js and
# .wasm, and the packed level files. Installs emscripten and unpacks Dear ImGui's sources on
# first use; `make serve` serves it on 127.0.0.1 (`make serve SERVE_ARGS="--host 0.0.0.0"` for
# a phone on the same network, on purpose; --port N for another port), `make test-web` runs the
# library tests under node and the page in headless Chromium.
SERVE_ARGS ?=

web:
	@bash scripts/bootstrap web
	@bash scripts/web_deps build/web/deps
	@cmake --preset web >/dev/null
	cmake --build --preset web --target stackyard_web

serve: web
	node scripts/serve_web.mjs $(SERVE_ARGS)

test-web: web
	cmake --build --preset web
	ctest --preset web -j2 $(CTEST_ARGS)
	node --test tests/web/browser_test.mjs

# Frame times with 1,000 items, the .wasm's size compressed, page load to the first frame.
bench-web: web
	node bench/web_bench.mjs

# Every reader of outside data under libFuzzer (clang, address and undefined-behaviour
# sanitizers) for FUZZ_SECONDS each; reproducers of failures stay in build/fuzz/artifacts/.
FUZZ_SECONDS ?= 60
fuzz: bootstrap
	@cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz
	bash tests/fuzz/run.sh build/fuzz/tests/fuzz/stackyard_fuzz $(FUZZ_SECONDS)

# The stress runs play with ads, on the tests' fake SDK key (a real key is never in the repository).
FAKE_ADS_SDK_KEY := $(shell cat tests/support/fake_ads_sdk_key.txt)

# SIGKILL during saves, KILLS times, on the release binary.
KILLS ?= 200
test-kill: configure-release
	cmake --build --preset $(RUN_PRESET) --target stackyard
	STACKYARD_ADS_SDK_KEY=$(FAKE_ADS_SDK_KEY) bash tests/stress/kill_during_save.sh $(BIN) $(KILLS)

# 200 levels in one process with the CPU time and memory of each level compared start to end,
# 24 hours of game time with the memory sampled, then 1,000 kills.
soak: configure-release
	cmake --build --preset $(RUN_PRESET) --target stackyard
	STACKYARD_ADS_SDK_KEY=$(FAKE_ADS_SDK_KEY) python3 tests/stress/level_soak.py $(BIN) 200
	STACKYARD_ADS_SDK_KEY=$(FAKE_ADS_SDK_KEY) bash tests/stress/soak.sh $(BIN)
	STACKYARD_ADS_SDK_KEY=$(FAKE_ADS_SDK_KEY) bash tests/stress/kill_during_save.sh $(BIN) 1000

clean:
	rm -rf build/$(TEST_PRESET) build/$(RUN_PRESET) build/asan build/tsan build/arm64 build/web build/fuzz
