# The two entry points: `make run` starts the demo, `make test` builds and runs every test
# (the fuzz targets' seeds and reproducers among them); `make fuzz` runs the fuzzers.
# Our builds treat warnings as errors (ZV_WERROR); a user's plain CMake build does not.
JOBS  ?= $(shell nproc)
# ctest's jobs for the build's and the ASan build's tests: twice JOBS. Most of those
# tests wait (sleeps, child processes, terminals, timeouts) rather than compute, and
# at JOBS the library's outside build (tests/outside) held both slots of two cores for
# minutes while nothing else ran; at twice JOBS the other tests run beside it.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
BUILD ?= build
ASAN  ?= build-asan
TSAN  ?= build-tsan
FUZZ  ?= build-fuzz
# make fuzz: every target of tests/fuzz (or FUZZ_TARGETS) for FUZZ_SECONDS each,
# FUZZ_PARALLEL at a time.
FUZZ_SECONDS  ?= 180
FUZZ_PARALLEL ?= 4
# make stress: the stress test (tests/stress) for MINUTES minutes under ASan+UBSan and
# under ThreadSanitizer at once, both driven by SEED (a new one when not given).
MINUTES ?= 10
ifeq ($(SEED),)
SEED := $(shell date +%s)
endif
FUZZ_TARGETS  ?= $(patsubst tests/fuzz/fuzz_%.cpp,%,$(filter-out tests/fuzz/fuzz_support.cpp,$(wildcard tests/fuzz/fuzz_*.cpp)))
# Unit-test modules whose threads ThreadSanitizer checks, and the tests it runs: all
# of the slot lists' and the traps', the producer's race tests (its unlocked page-buffer
# reads are annotated out in that build), the keyboard's threaded tests, and the tests
# where dialogs, the printer page, WAIT and SHELL meet another thread; hardware images
# made by the program and the presenter at once; the window thread's wake and the
# program's wakeable sleep, each woken from another thread; and the stress test.
TSAN_MODULES ?= list traps display input dialog text file shell thread clock
TSAN_TESTS   ?= ^(list[.]|traps[.]|display[.](ProducerRace|HardwareImageRace)[.]|stress[.]|input[.]KeyboardTest[.](KeyboardRace|HeldKeyStaysVisible)|dialog[.]GuiTest[.]InputBoxesFromTwoThreads|dialog[.]BeepSound[.]|text[.]Lprint[.]HousekeepingPasses|text[.]ConsolePrint[.]HousekeepingFlushes|file[.](Ports[.]WaitSeesARetrace|Buffers[.]FlushesFromAnotherThreadKeepEveryByte|BufferFailures[.]FailedFlushesOnAnotherThreadAreTakenWhereTheyStop)|shell[.]ShellTest[.](TheHousekeeping|ManyShells)|thread[.]WindowWake[.]|clock[.]WakeableSleep[.])

.PHONY: run test deps deps-run deps-test deps-fuzz build build-asan build-tsan build-fuzz fuzz stress clean

# The Debian packages each target needs, installed when missing (apt's output goes to
# the log, shown when apt fails): `make run` only what the demo needs, `make test` and
# the other builds what the tests and benchmarks need too, `make fuzz` clang.
DEPS_LOG = $(BUILD)/install-deps.log
deps deps-test:
	@scripts/install-deps test $(DEPS_LOG)
deps-run:
	@scripts/install-deps run $(DEPS_LOG)
deps-fuzz:
	@scripts/install-deps fuzz $(DEPS_LOG)

# Each build folder is configured and built by scripts/build, one line each. $(BUILD)
# has one configuration for `make run` and `make test`: the demo's configure needs
# neither GoogleTest nor Google Benchmark (the tests are left out without them), the
# test builds' configure requires them (ZV_REQUIRE_TESTS), which changes no compiled
# object: `make test` after `make run` builds only what the demo did not need.
CONFIG = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_WERROR=ON

BUILD_MAIN = scripts/build $(BUILD) $(JOBS) -- $(CONFIG) -DZV_REQUIRE_TESTS=ON
BUILD_ASAN = scripts/build $(ASAN) $(JOBS) unit_tests stress_tests -- \
  -DCMAKE_BUILD_TYPE=Debug -DZV_SANITIZE=ON -DZV_WERROR=ON -DZV_REQUIRE_TESTS=ON
BUILD_TSAN = scripts/build $(TSAN) $(JOBS) $(foreach m,$(TSAN_MODULES),test_$(m)) stress_tests -- \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_TSAN=ON -DZV_WERROR=ON -DZV_REQUIRE_TESTS=ON

build: deps-test
	@$(BUILD_MAIN)
build-asan: deps-test
	@$(BUILD_ASAN)
build-tsan: deps-test
	@$(BUILD_TSAN)

# libFuzzer with ASan and UBSan: clang for the library and the targets.
build-fuzz: deps-fuzz
	@scripts/build $(FUZZ) $(JOBS) fuzz_targets -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_FUZZ=ON \
	  -DZV_WERROR=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

fuzz: build-fuzz
	tests/fuzz/run-fuzz $(FUZZ) $(FUZZ_SECONDS) $(FUZZ_PARALLEL) $(FUZZ_TARGETS)

stress: build-asan build-tsan
	@tests/stress/run-stress $(ASAN) $$(($(MINUTES) * 60)) $(SEED) > $(ASAN)/stress.log 2>&1 & asan=$$!; \
	sleep 2; tests/stress/run-stress $(TSAN) $$(($(MINUTES) * 60)) $(SEED) > $(TSAN)/stress.log 2>&1; tsan=$$?; \
	wait $$asan; asan=$$?; \
	echo "== ASan+UBSan"; cat $(ASAN)/stress.log; echo "== ThreadSanitizer"; cat $(TSAN)/stress.log; \
	test $$asan -eq 0 -a $$tsan -eq 0

# Only what the demo needs: the library, the program code and zvcube.
run: deps-run
	@scripts/build $(BUILD) $(JOBS) zvcube -- $(CONFIG) -DZV_REQUIRE_TESTS=OFF
	@scripts/run-demo $(BUILD)

# ctest runs each test in a process of its own; run-unit-binaries then runs each unit
# binary whole, so that no test leans on what an earlier one left behind. Every stage
# reads /dev/null, as in CI: at a terminal, a test in a background group of it (timeout
# puts each unit binary in one) is stopped for flushing or setting it, and one in the
# foreground would change the caller's terminal or read what is typed. Leaks are
# checked per test by ctest: run whole, the modules' test resets drop what earlier
# tests allocated, which would read as leaks.
# The window tests (tests/e2e: one at a time, each on an X server of its own) mostly
# wait on their programs and servers: they run while the sanitizer builds compile, in a
# session of their own (ended if a build fails), their stage's lines kept in
# $(BUILD)/tests/e2e/Testing/stage.txt and shown when it ends. The builds run niced: a
# window test's bounds (a snap-back, a close within 200 ms) are the program's, and a
# compile must not take the core it is waiting for. The other tests start when the
# window tests have ended: beside them, their hundreds of processes at once made the
# window tests miss their bounds.
# Each stage says one line and shows its failures whole; every stage runs, and the
# summary names each skipped test with its reason, then the failed tests and stages
# (last, where a log's tail shows them).
E2E = $(BUILD)/tests/e2e
test: deps-test
	@start=$$(date +%s); failed=""; \
	$(BUILD_MAIN) || exit 1; \
	mkdir -p $(E2E)/Testing; \
	setsid scripts/run-tests $(E2E) $(JOBS) >$(E2E)/Testing/stage.txt 2>&1 </dev/null & e2e=$$!; \
	echo "ctest e2e: started, beside the sanitizer builds"; \
	if ! nice -n 10 $(BUILD_ASAN) || ! nice -n 10 $(BUILD_TSAN); then kill -- -$$e2e 2>/dev/null; wait $$e2e; exit 1; fi; \
	scripts/run-tests --follow $$e2e $(E2E); wait $$e2e || failed="$$failed, ctest e2e"; \
	cat $(E2E)/Testing/stage.txt; \
	scripts/run-tests $(BUILD) $(TEST_JOBS) -LE e2e || failed="$$failed, ctest $(BUILD)"; \
	scripts/run-unit-binaries $(BUILD) $(JOBS) || failed="$$failed, unit binaries $(BUILD)"; \
	scripts/run-tests $(ASAN) $(TEST_JOBS) -LE e2e || failed="$$failed, ctest $(ASAN)"; \
	ASAN_OPTIONS=detect_leaks=0 scripts/run-unit-binaries $(ASAN) $(JOBS) || \
	  failed="$$failed, unit binaries $(ASAN)"; \
	TSAN_OPTIONS="history_size=7 suppressions=$(CURDIR)/tests/stress/tsan.supp" scripts/run-tests $(TSAN) $(JOBS) -R '$(TSAN_TESTS)' || \
	  failed="$$failed, ctest $(TSAN)"; \
	scripts/run-tests --skipped $(BUILD) $(E2E) $(ASAN) $(TSAN); \
	scripts/run-tests --failed $(BUILD) $(E2E) $(ASAN) $(TSAN); \
	s=$$(($$(date +%s) - start)); took="$$((s / 60))m$$((s % 60))s"; \
	if [ -n "$$failed" ]; then echo "make test: FAILED in $$took: $${failed#, }"; exit 1; fi; \
	echo "make test: every stage passed, builds and tests in $$took"

# Builds every benchmark of bench/ and runs each, printing its table: the Google
# Benchmark programs under Xvfb (some open a window), then the latency benchmark, which
# starts a display of its own.
.PHONY: bench
bench: deps-test
	@scripts/build $(BUILD) $(JOBS) benchmarks -- $(CONFIG) -DZV_REQUIRE_TESTS=ON
	@for b in $(BUILD)/bench/bench_*; do \
	  echo "== $$(basename $$b)"; \
	  xvfb-run -a -s "-noreset -screen 0 1024x768x24" $$b || exit 1; \
	done
	@echo "== bench_latency"; $(BUILD)/bench/latency/bench_latency

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) $(FUZZ)
