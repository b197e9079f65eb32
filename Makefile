# One command each: `make test` sets the machine up, builds both presets (and the effect core
# once more under ThreadSanitizer) and runs every test;
# `make demo` sets it up the same way, builds the module and the meter command, and meters the
# built-in programme into out/demo.png.
SHELL := /bin/bash
TOP := $(CURDIR)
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

# Wine's server and one Wine desktop stay up for the whole run, the build's test discovery
# included (each program would otherwise wait for the server, and the desktop would hold a
# test's output open), and are stopped afterwards, whatever the tests did.
test-win32: setup
	cmake --preset win32 >/dev/null
	cmake/wine-session.sh --server \
	  sh -c 'cmake --build --preset win32 -j $(JOBS) && ctest --preset win32 -j $(JOBS)'

test-native: build-native
	ctest --preset native -j $(JOBS)

# The effect core once more under ThreadSanitizer: the render, control and idle paths share
# their values without a lock, and any race it sees fails the run.
test-native-tsan: setup
	cmake --preset native-tsan >/dev/null
	cmake --build --preset native-tsan -j $(JOBS)
	ctest --preset native-tsan -j $(JOBS)

test: test-win32 test-native test-native-tsan

# The meter command runs under the build's own prefix, with its desktop's output nowhere; for
# one program a server kept up would cost more than it saves.
demo: setup
	@[ -f build/win32/build.ninja ] || cmake --preset win32 >/dev/null
	@cmake --build --preset win32 -j $(JOBS) --target DynamicRangeMeter ksmeter >/dev/null
	@mkdir -p out && cmake/wine-session.sh build/win32/bin/ksmeter -o out/demo.png
	@echo "demo: the meter after the built-in programme is in $(TOP)/out/demo.png"

bench: build-native
	@for b in build/native/bin/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf build/win32 build/native build/native-tsan out
