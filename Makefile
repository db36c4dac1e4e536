# The two commands of the README: `make run` and `make test`. Both install
# what is missing first, so they work on a fresh Debian machine.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: deps build run test check-asan check-tsan check-clang install clean

deps:
	./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Tonvik keeps tonvik.ini and its report files in the directory it starts
# in: for `make run` that is run/, which `make clean` leaves alone.
RUN_DIR ?= run

run: build
	mkdir -p $(RUN_DIR)
	cd $(RUN_DIR) && $(abspath $(BUILD_DIR))/bin/tonvik

# Each suite runs through scripts/run-suite, which fails it when a test
# left a process of ours running.
test: build
	./scripts/run-suite $(BUILD_DIR) ctest --output-on-failure -j $(JOBS)

# The suite with every program built under the sanitizers, the children
# the tests start included (cmake/Sanitizers.cmake, sanitizers/). TSan
# runs the tests labelled "threads": the ones with threads and sessions.
ASAN_BUILD_DIR ?= build-asan
TSAN_BUILD_DIR ?= build-tsan

check-asan: deps
	cmake -S . -B $(ASAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONVIK_SANITIZE=address,undefined
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	./scripts/run-suite $(ASAN_BUILD_DIR) ctest --output-on-failure -j $(JOBS)

# ThreadSanitizer's runtime cannot place its shadow memory when the kernel
# randomizes mappings with more bits than it knows (vm.mmap_rnd_bits above
# 28 on newer kernels); the tests then run without address randomization,
# where the machine lets a process ask for that.
NO_ASLR = $(shell setarch $$(uname -m) -R true 2>/dev/null && echo setarch $$(uname -m) -R)

check-tsan: deps
	cmake -S . -B $(TSAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONVIK_SANITIZE=thread
	cmake --build $(TSAN_BUILD_DIR) -j $(JOBS)
	./scripts/run-suite $(TSAN_BUILD_DIR) $(NO_ASLR) ctest --output-on-failure -j $(JOBS) -L threads

# The whole tree, tests included, built once with clang++ so that code
# only GCC takes does not slip in; the suite itself runs on the GCC build.
CLANG_BUILD_DIR ?= build-clang

check-clang: deps
	cmake -S . -B $(CLANG_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
	cmake --build $(CLANG_BUILD_DIR) -j $(JOBS)

# `make install PREFIX=/usr DESTDIR=/tmp/stage` as packagers expect:
# cmake --install takes DESTDIR from the environment.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(TSAN_BUILD_DIR) $(CLANG_BUILD_DIR)
