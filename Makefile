# SPDX-License-Identifier: GPL-3.0-or-later
# Two commands for a fresh Debian 12 machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
FILE ?=
# CI builds with warnings as errors: make test WERROR=ON. Unset, the build folder keeps what it
# was configured with, so a later `make bench` does not rebuild everything with other flags.
WERROR ?=
# Files for clang-tidy (default: the C++ files changed against main)
FILES ?= $(shell git diff --name-only --diff-filter=AM main -- '*.cpp' 2>/dev/null)

.PHONY: deps configure build run test bench clean install fuzz deb format format-check tidy

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(WERROR),-DQG_WERROR=$(WERROR)) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/quillgrid $(if $(FILE),$(FILE),examples/people.csv)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# QG_BENCH_PEERS=0 measures Quillgrid alone and installs no peer tools.
bench: build
	@$(if $(filter 0,$(QG_BENCH_PEERS)),true,scripts/install-deps.sh --bench)
	@bench/run.sh $(BUILD)

install: build
	cmake --install $(BUILD)

# libFuzzer targets built with clang, ASan and UBSan in their own folder, each run FUZZ_SECONDS.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	@CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DQG_SANITIZE=ON -DQG_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The Debian package, built and checked with lintian (scripts/build-deb.sh).
deb:
	@scripts/install-deps.sh --deb
	$(if $(DEB_BUILD_OPTIONS),DEB_BUILD_OPTIONS="$(DEB_BUILD_OPTIONS)" )scripts/build-deb.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)

# clang-format over every C++ file of the repository; format-check changes nothing and fails on
# the first file that differs.
format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

# clang-tidy (.clang-tidy) over FILES, with the build's compile commands.
tidy: configure
	@if [ -n "$(FILES)" ]; then clang-tidy -p $(BUILD) --quiet $(FILES); fi
