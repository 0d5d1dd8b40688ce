# The two set-up commands: `make run` and `make test` (see README.md).
# Each target keeps its own build folder, so switching between them does
# not reconfigure and rebuild everything.
BUILD ?= build
TEST_BUILD ?= build-test
CHECK_BUILD ?= build-check
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
FUZZ_SECONDS ?= 10

.PHONY: run build test unit-tests sanitizer-tests prereqs install bench fuzz clean

build:
	@command -v cmake >/dev/null && command -v g++ >/dev/null || { \
	  echo "Building needs cmake and g++: sudo apt-get install -y cmake g++ make"; exit 1; }
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKP_TESTS=OFF
	cmake --build $(BUILD) -j$(JOBS)

# Builds the program folder and starts the editor in the data folder.
run: build
	cd $(BUILD)/data && ../prog/kp5730 $(ARGS)

test: prereqs unit-tests sanitizer-tests

prereqs:
	@sh tests/prereqs.sh

unit-tests:
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKP_TESTS=ON -DKP_WERROR=ON
	cmake --build $(TEST_BUILD) -j$(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j$(JOBS)

# The whole suite again, built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets for a few seconds each.
sanitizer-tests:
	cmake -S . -B $(CHECK_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DKP_SANITIZE=ON -DKP_FUZZ=ON -DKP_WERROR=ON \
	  -DKP_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(CHECK_BUILD) -j$(JOBS)
	cd $(CHECK_BUILD) && ctest --output-on-failure -j$(JOBS)

# Longer fuzzing: make fuzz FUZZ_SECONDS=600
fuzz:
	cmake -S . -B $(CHECK_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DKP_SANITIZE=ON -DKP_FUZZ=ON -DKP_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(CHECK_BUILD) -j$(JOBS)
	cd $(CHECK_BUILD) && ctest --output-on-failure -L fuzz --timeout 0

PREFIX ?= $(HOME)/.local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

bench:
	@sh tests/prereqs.sh bench
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKP_TESTS=ON
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	/usr/bin/python3 bench/run.py $(BENCH_BUILD)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(CHECK_BUILD) $(BENCH_BUILD)
