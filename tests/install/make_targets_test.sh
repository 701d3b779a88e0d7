#!/bin/sh
# What the Makefile's targets do, read from `make -n` on a configured build tree: `make run`
# builds only the programs it starts, and nothing of the tests, benchmarks or fuzzers;
# `make install` installs stripped programs.
#
#   make_targets_test.sh SOURCE_DIR BINARY_DIR
# Exit code 77 (skipped) when make or ninja is missing.

set -u
source=$1
bin=$2

fail() {
  echo "FAILED: $*"
  exit 1
}

for tool in make ninja; do
  command -v $tool >/dev/null 2>&1 || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

run=$(make -n -C "$source" run BUILD="$bin" DEMO="$bin/no-demo" 2>&1) || fail "make -n run: $run"
build=$(printf '%s\n' "$run" | grep '^cmake --build ') || fail "make run builds nothing: $run"
case $build in *" --target "*) ;; *) fail "make run builds every target: $build" ;; esac
targets=${build##* --target }
commands=$(ninja -C "$bin" -t commands $targets) || fail "ninja knows no targets $targets"
for program in ovmain ov ovsetup; do
  printf '%s\n' "$commands" | grep -q -- "-o [^ ]*/$program " ||
    fail "make run does not build $program"
done
for dir in tests bench fuzz; do
  printf '%s\n' "$commands" | grep -F -- "$source/$dir/" &&
    fail "make run builds from $dir/"
done
echo "make run builds $(printf '%s\n' "$commands" | wc -l) of $(ninja -C "$bin" -t commands | wc -l) steps: $targets"

install=$(make -n -C "$source" install BUILD="$bin" 2>&1) || fail "make -n install: $install"
printf '%s\n' "$install" | grep -q '^DESTDIR=.* cmake --install .* --strip' ||
  fail "make install does not strip: $install"
