# The two commands of the README: `make run` and `make test`. Both install
# what is missing first, so they work on a fresh Debian machine.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: deps build run test install clean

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

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# `make install PREFIX=/usr DESTDIR=/tmp/stage` as packagers expect:
# cmake --install takes DESTDIR from the environment.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD_DIR)
