# The two commands of the README: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
# The build's own make runs below this one; its "Entering directory" lines say nothing here.
MAKEFLAGS += --no-print-directory

.PHONY: setup configure build test fuzz fuzz-smoke demo bench api-docs sanitize clean

setup:
	./scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300
	$(MAKE) fuzz-smoke

# The fuzz targets of tests/fuzz/ (clang, AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz/; `make test` runs each for a few seconds over its corpus. Long runs:
# scripts/fuzz.sh run NAME SECONDS.
fuzz: setup
	JOBS=$(JOBS) ./scripts/fuzz.sh build

fuzz-smoke: fuzz
	./scripts/fuzz.sh smoke 3

demo: build
	./scripts/demo.sh $(BUILD)

bench: build
	./scripts/bench.sh $(BUILD)

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/.
sanitize: setup
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS) --timeout 600

# The scripts' API reference, generated from what the build binds.
api-docs: build
	$(BUILD)/quill api > docs/lua-api.md

clean:
	rm -rf $(BUILD)
