#!/bin/sh
# The Debian package of a built tree, unpacked into a scratch root as `dpkg -x` does: it
# declares its library dependencies, holds every program, the data and the manual pages,
# and its ovsetup and ov work from there (ovsetup on the data beside it, ov on the ovmain
# beside it). Also `cmake --install` with a prefix and DESTDIR.
#
#   package_test.sh BINARY_DIR SCRATCH_DIR
# Exit code 77 (skipped) when cpack or dpkg-deb is missing.

set -u
bin=$1
scratch=$2
programs="ov ovmain ovsetup ovfile ovkeys ovmailgate"

fail() {
  echo "FAILED: $*"
  exit 1
}

for tool in cpack dpkg-deb; do
  command -v $tool >/dev/null 2>&1 ||
    { echo "SKIPPED: $tool is not installed (make deps installs it)"; exit 77; }
done
rm -rf "$scratch" && mkdir -p "$scratch" || fail "cannot make $scratch"

cpack --config "$bin/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/package/*.deb) || fail "cpack made no .deb"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsqlite3 libncursesw libfmt libpq5; do
  case $depends in *$library*) ;; *) fail "Depends names no $library: $depends" ;; esac
done

root=$scratch/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
usr=$root/usr
for p in $programs; do
  [ -x "$usr/bin/$p" ] || fail "the package has no usr/bin/$p"
  if [ -f "$bin/man/$p.1" ]; then
    [ -f "$usr/share/man/man1/$p.1" ] || fail "the package has no manual page $p.1"
  fi
done
[ -f "$usr/share/ov/messages.txt" ] || fail "the package has no usr/share/ov/messages.txt"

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

DESTDIR=$scratch/destdir cmake --install "$bin" --prefix /opt/ov >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install"; }
for file in bin/ov bin/ovmain lib/ov/ov-postgresql.so share/ov/messages.txt share/ov/OV3.MAC; do
  [ -f "$scratch/destdir/opt/ov/$file" ] || fail "cmake --install made no /opt/ov/$file"
done
echo "package $(basename "$deb") installs and runs"
