# The two set-up commands: `make test` and `make run`. Both install missing Debian build
# dependencies themselves when they can (root, or sudo without a password).

BUILD      ?= build/release
ASAN_BUILD ?= build/asan
DEMO       ?= demo
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

DEBIAN_PACKAGES := cmake ninja-build g++ libsqlite3-dev libncurses-dev libfmt-dev \
                   libgtest-dev libgmock-dev libbenchmark-dev tmux \
                   pkg-config libpq-dev postgresql
# The manual pages (scdoc) and the Debian package (dpkg-shlibdeps of dpkg-dev, and file;
# its test checks it with lintian).
DEBIAN_PACKAGES += scdoc dpkg-dev file lintian
# The e-mail gateway's tests: a local SMTP server and a sendmail-compatible command.
DEBIAN_PACKAGES += python3-aiosmtpd msmtp
# The start-up benchmark's baseline: the SQLite shell.
DEBIAN_PACKAGES += sqlite3
# PDF output: cairo with the DejaVu monospaced font; the PDF tests read it back with pdftotext.
DEBIAN_PACKAGES += libcairo2-dev fonts-dejavu-core poppler-utils
# Word-processor merges: ODT and DOCX documents (zip and XML), and the readers the tests use on
# what is written (odt2txt, docx2txt, wpd2text of libwpd-tools, python3-odf and python3-docx).
DEBIAN_PACKAGES += libzip-dev libpugixml-dev odt2txt docx2txt libwpd-tools python3-odf python3-docx
# Import and export: the CSV parser, and the vCard readers the tests hand our cards to.
DEBIAN_PACKAGES += libcsv-dev python3-vobject khard abook

.PHONY: all deps configure build programs test run bench asan fuzz format clean install package

all: build

deps:
	@missing=""; \
	for p in $(DEBIAN_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; \
	  elif sudo -n true 2>/dev/null; then SUDO="sudo -n"; \
	  else echo "missing Debian packages:$$missing (install them, then run make again)"; exit 1; fi; \
	  $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing \
	  || { $$SUDO apt-get update && $$SUDO env DEBIAN_FRONTEND=noninteractive \
	       apt-get install -y --no-install-recommends $$missing; }; \
	fi

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOV_SANITIZE=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Only the programs `make run` starts, with what they link: no tests or benchmarks.
RUN_PROGRAMS := ovmain ov ovsetup
programs: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(RUN_PROGRAMS)

asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test: build asan
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Builds the programs, creates the demo installation when it is missing, and opens it in the
# terminal.
run: programs
	@[ -d $(DEMO) ] || $(BUILD)/tools/ovsetup/ovsetup --demo $(DEMO)
	$(BUILD)/tools/ov/ov --system $(DEMO)

# Installs the release build: programs (stripped) into PREFIX/bin, data into PREFIX/share/ov,
# manual pages into PREFIX/share/man/man1; inside DESTDIR when that is given.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX) --strip

# Builds the Debian package of the release build into $(BUILD)/package.
package: build
	cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/package

bench: build
	@for b in $$(find $(BUILD)/bench -name '*_bench' -type f -perm -u+x | sort); do "$$b" || exit 1; done

# Builds the libFuzzer targets of fuzz/ with clang in $(FUZZ_BUILD) and runs each for
# FUZZ_SECONDS on its seeds in fuzz/corpus/<name>; the inputs it finds gather in
# $(FUZZ_BUILD)/corpus/<name>, crashes and hangs in $(FUZZ_BUILD)/artifacts.
FUZZ_BUILD   ?= build/fuzz
FUZZ_SECONDS ?= 60
fuzz: DEBIAN_PACKAGES += clang libclang-rt-14-dev
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DOV_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@mkdir -p $(FUZZ_BUILD)/artifacts
	@for source in fuzz/*_fuzzer.cc; do \
	  name=$$(basename $$source _fuzzer.cc); mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
	  echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz/$${name}_fuzzer $(FUZZ_BUILD)/corpus/$$name fuzz/corpus/$$name \
	    -max_total_time=$(FUZZ_SECONDS) -timeout=10 -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$name- \
	    || exit 1; \
	done

format:
	find src tools tests bench fuzz -name '*.h' -o -name '*.cc' | xargs clang-format -i

clean:
	rm -rf build
