# The commands a newcomer types: make run, make test, make bench.
JOBS ?= $(shell nproc)
RUN_ARGS ?= --seconds 60
DATA_DIR ?= build/run-data

.PHONY: bootstrap build run play test test-tsan bench format clean

bootstrap:
	@scripts/bootstrap

build: bootstrap
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

run: build
	build/dev/app/tokis --data-dir $(DATA_DIR) $(RUN_ARGS)

# The game in a window for a person to play (needs a display); PLAY_ARGS adds runner options.
play: build
	build/dev/app/tokis --window --data-dir $(DATA_DIR) $(PLAY_ARGS)

test: bootstrap
	cmake --preset test
	cmake --build --preset test -j $(JOBS)
	ctest --preset test -j $(JOBS)

# The tests that cross threads (ctest label offthread), under ThreadSanitizer; builds only their binaries.
test-tsan: bootstrap
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

bench: bootstrap
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/bench_*; do echo "== $$b"; \
	  case $$b in *Window*) xvfb-run -a -s "-screen 0 1280x1024x24" $$b ;; *) $$b ;; esac; done

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
