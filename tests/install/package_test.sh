#!/bin/sh
# The Debian package of a built tree, unpacked into a scratch root as `dpkg -x` does: it
# declares its library dependencies, holds every program stripped, the data, the compressed
# manual pages, the copyright and the changelog, lintian (when it is installed) finds nothing
# to say, and its ovsetup and ov work from there (ovsetup on the data beside it, ov on the
# ovmain beside it) without naming the build's directories. Also `cmake --install --strip`
# with a prefix and DESTDIR, as `make install` runs it.
#
#   package_test.sh SOURCE_DIR BINARY_DIR SCRATCH_DIR
# Exit code 77 (skipped) when cpack, dpkg-deb or file is missing.

set -u
source=$1
bin=$2
scratch=$3
programs="ov ovmain ovsetup ovfile ovkeys ovmailgate ovquery ovimport ovtrash ovdedupe ovchange ovcounter ovkeep7 ovkeep5 ovkeeptask ovkeepltr"

fail() {
  echo "FAILED: $*"
  exit 1
}

for tool in cpack dpkg-deb file; do
  command -v $tool >/dev/null 2>&1 ||
    { echo "SKIPPED: $tool is not installed (make deps installs it)"; exit 77; }
done
rm -rf "$scratch" && mkdir -p "$scratch" || fail "cannot make $scratch"

cpack --config "$bin/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/package/*.deb) || fail "cpack made no .deb"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsqlite3 libncursesw libfmt libpq5 libcairo2; do
  case $depends in *$library*) ;; *) fail "Depends names no $library: $depends" ;; esac
done

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log"; fail "lintian"; }
else
  echo "lintian is not installed: the package is not checked by it"
fi

# Every ELF file installed is stripped: "file" says "not stripped" for one with symbols.
stripped() {
  find "$1" -type f -exec file {} + | grep ELF | grep 'not stripped' &&
    fail "$2 installs files that are not stripped"
  find "$1" -type f -exec file {} + | grep -q ELF || fail "$2 installs no programs"
}

root=$scratch/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
usr=$root/usr
stripped "$root" "the package"
for p in $programs; do
  [ -x "$usr/bin/$p" ] || fail "the package has no usr/bin/$p"
  if [ -f "$bin/man/ov.1.gz" ]; then
    [ -f "$usr/share/man/man1/$p.1.gz" ] || fail "the package has no manual page $p.1.gz"
  fi
  [ -f "$usr/share/bash-completion/completions/$p" ] || fail "the package has no bash completion of $p"
done
[ -f "$usr/share/zsh/vendor-completions/_ov" ] || fail "the package has no zsh completion"
for file in ov/messages.txt doc/ov/copyright doc/ov/changelog.gz; do
  [ -f "$usr/share/$file" ] || fail "the package has no usr/share/$file"
done

help=$("$usr/bin/ovsetup" --help) || fail "ovsetup --help"
case $help in *"$source"* | *"$bin"*) fail "ovsetup --help names the build's directories: $help" ;; esac

# The PostgreSQL engine's module loads from beside the programs: a server that is not there
# is a failed connection, not a missing engine.
mkdir -p "$scratch/server" && echo "host=$scratch/no-server dbname=ov" >"$scratch/server/SERVER.SYS"
out=$("$usr/bin/ovfile" stat "$scratch/server/P1.DAT" 2>&1)
case $out in *"connection to server"*) ;; *) fail "ovfile on a server that is not there: $out" ;; esac

# A PATH without the build tree: ov must find ovmain beside itself.
path=/usr/bin:/bin
setup=$(env PATH=$path "$usr/bin/ovsetup" --demo "$scratch/demo" 2>&1) || fail "ovsetup: $setup"
case $setup in *"from $usr/share/ov"*) ;; *) fail "ovsetup did not take the installed data: $setup" ;; esac

printf 'x<SNAP>' | env PATH=$path OV_CONSOLE=headless OV_SCREEN_DUMP="$scratch/dump" \
  "$usr/bin/ov" --system "$scratch/demo" >"$scratch/ov.out" 2>&1
code=$?
case $code in 0 | 3) ;; *) cat "$scratch/ov.out"; fail "headless ov ended with $code" ;; esac
grep -q "Database: SALES" "$scratch/dump" || fail "headless ov showed no screen of SALES"

DESTDIR=$scratch/destdir cmake --install "$bin" --prefix /opt/ov --strip >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install"; }
for file in bin/ov bin/ovmain lib/ov/modules/ov-postgresql.so lib/ov/modules/ov-pdf.so share/ov/messages.txt share/ov/OV3.MAC; do
  [ -f "$scratch/destdir/opt/ov/$file" ] || fail "cmake --install made no /opt/ov/$file"
done
stripped "$scratch/destdir" "cmake --install --strip"
echo "package $(basename "$deb") installs and runs"
