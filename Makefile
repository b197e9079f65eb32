# One command each: `make test` sets the machine up, builds both presets and runs every test.
SHELL := /bin/bash
TOP := $(CURDIR)
WINE_ENV := WINEPREFIX=$(TOP)/build/wine WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
JOBS ?= $(shell nproc)

.PHONY: setup build build-win32 build-native test test-win32 test-native bench clean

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

test: test-win32 test-native

bench: build-native
	@for b in build/native/bin/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf build/win32 build/native out
