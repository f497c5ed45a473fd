# Thin wrapper so a fresh machine needs only `make run` or `make test`.

NPROC := $(shell nproc 2>/dev/null || echo 2)
# CMake's own makefiles run as sub-makes of this one, and would each announce every directory they enter.
MAKEFLAGS += --no-print-directory
BUILD_DIR := build
FORMAT_DIRS := src platform tests bench

.PHONY: build run test test-sanitize bench fuzz soak package format clean
.DEFAULT_GOAL := build

# Configure only once, so cache edits made by hand survive; a failed configure drops the cache
# so the next build retries it instead of building from a half-written tree.
build:
	@scripts/install-deps build
	@test -f $(BUILD_DIR)/CMakeCache.txt || cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		|| { rm -f $(BUILD_DIR)/CMakeCache.txt; exit 1; }
	@cmake --build $(BUILD_DIR) -j$(NPROC)

# The program itself says what is missing when there is no display it can use.
run: build
	@$(BUILD_DIR)/pellandor

test:
	scripts/install-deps test
	$(MAKE) --no-print-directory build
	ctest --test-dir $(BUILD_DIR) --output-on-failure --no-tests=error -j$(NPROC)

# The whole suite, real-X tests included, built with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer in a build directory of its own.
SANITIZE_DIR := build-sanitize
test-sanitize:
	scripts/install-deps test
	test -f $(SANITIZE_DIR)/CMakeCache.txt || cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DPELLANDOR_SANITIZE=ON || { rm -f $(SANITIZE_DIR)/CMakeCache.txt; exit 1; }
	@# Building named targets alone does not regenerate the build, so a target added since would be unknown.
	cmake -S . -B $(SANITIZE_DIR) > /dev/null
	cmake --build $(SANITIZE_DIR) -j$(NPROC) --target pellandor pellandor_layer_tests pellandor_place_tests pellandor_program_tests pellandor_window_tests pellandor_x11_tests
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure --no-tests=error -j$(NPROC)

# Figures, not verdicts: each is printed beside a baseline measured in the same run.
bench:
	scripts/install-deps test
	$(MAKE) --no-print-directory build
	$(BUILD_DIR)/pellandor_bench_paint --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
		--benchmark_report_aggregates_only=true
	$(BUILD_DIR)/pellandor_bench_startup
	$(BUILD_DIR)/pellandor_bench_window

# Runs the window-definition fuzzer for a bounded number of executions (FUZZ_RUNS).
fuzz:
	scripts/install-deps test
	scripts/fuzz

# Drives the real window for a long session under Xvfb and checks it is still whole.
soak:
	scripts/install-deps test
	$(MAKE) --no-print-directory build
	scripts/soak

# A Debian package of the program, built as a distribution builds one: in a build of its own, with Qt
# alone, its times those of the last commit.
PACKAGE_DIR := build-package
package:
	scripts/install-deps test
	packaging/build-package.sh . $(PACKAGE_DIR)

format:
	@dirs=""; for d in $(FORMAT_DIRS); do [ -d "$$d" ] && dirs="$$dirs $$d"; done; \
	if [ -n "$$dirs" ]; then \
		find $$dirs -type f \( -name '*.cpp' -o -name '*.h' \) -exec clang-format -i {} +; \
	fi

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(PACKAGE_DIR) build-fuzz
