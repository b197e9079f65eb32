# One command each: `make test` sets the machine up, builds both presets (and the effect core
# once more under ThreadSanitizer) and runs every test;
# `make demo` sets it up the same way, builds the module and the meter command, and meters the
# built-in programme into out/demo.png.
SHELL := /bin/bash
TOP := $(CURDIR)
WINE_ENV := WINEPREFIX=$(TOP)/build/wine WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
JOBS ?= $(shell nproc)

.PHONY: setup build build-win32 build-native test test-win32 test-native test-native-tsan bench \
	demo clean

setup:
	@tools/setup-machine.sh

build-win32: setup
	cmake --preset win32 >/dev/null
	cmake --build --preset win32 -j $(JOBS)

build-native: setup
	cmake --preset native >/dev/null
	cmake --build --preset native -j $(JOBS)

build: build-win32 build-native

# Wine's server stays up for the whole run (each program would otherwise wait for it) and is
# stopped afterwards, whatever the tests did.
test-win32: setup
	@$(WINE_ENV) wineserver -p; $(WINE_ENV) wine wineboot </dev/null >/dev/null 2>&1; \
	status=0; \
	cmake --preset win32 >/dev/null && cmake --build --preset win32 -j $(JOBS) && \
	  ctest --preset win32 -j $(JOBS) || status=$$?; \
	$(WINE_ENV) wineserver -k; exit $$status

test-native: build-native
	ctest --preset native -j $(JOBS)

# The effect core once more under ThreadSanitizer: the render, control and idle paths share
# their values without a lock, and any race it sees fails the run.
test-native-tsan: setup
	cmake --preset native-tsan >/dev/null
	cmake --build --preset native-tsan -j $(JOBS)
	ctest --preset native-tsan -j $(JOBS)

test: test-win32 test-native test-native-tsan

# The meter command runs under the build's own prefix, whose server stays up for the run as for
# the tests and is stopped afterwards.
demo: setup
	@$(WINE_ENV) wineserver -p; $(WINE_ENV) wine wineboot </dev/null >/dev/null 2>&1; \
	status=0; \
	cmake --preset win32 >/dev/null && \
	  cmake --build --preset win32 -j $(JOBS) --target DynamicRangeMeter ksmeter && \
	  mkdir -p out && $(WINE_ENV) build/win32/bin/ksmeter -o out/demo.png || status=$$?; \
	$(WINE_ENV) wineserver -k; \
	[ $$status -eq 0 ] && echo "demo: the meter after the built-in programme is in $(TOP)/out/demo.png"; exit $$status

bench: build-native
	@for b in build/native/bin/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf build/win32 build/native build/native-tsan out
