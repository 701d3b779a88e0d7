#!/bin/sh
# Key to screen in a real terminal: how long after tmux sends a key the pane shows what the
# program drew for it. ovmain (through ov, on a demo installation) is driven by Ctrl-C, which
# shows the "Leave the program?" question, and n, which takes it away again; ovkeys by the keys a and b,
# whose code it shows. Prints the median and 90th percentile of each and the ratio of the
# medians.
#
#   bench/keys/key_to_screen.sh [BUILD] [ROUNDS]     defaults: build/release, 40
set -eu

BUILD=${1:-build/release}
ROUNDS=${2:-40}
WORK=$(mktemp -d)
SOCKET="ov-bench-$$-none"
trap 'tmux -L "$SOCKET" kill-server >/dev/null 2>&1 || true; rm -rf "$WORK"' EXIT

now_us() { date +%s%6N; }

# Waits until the pane shows (present=1) or no longer shows (present=0) the text; prints the
# microseconds from $1 to then.
wait_screen() {
  start=$1 text=$2 present=$3
  while :; do
    if tmux -L "$SOCKET" capture-pane -p -t bench | grep -q -- "$text"; then shown=1; else shown=0; fi
    [ "$shown" = "$present" ] && break
  done
  echo $(( $(now_us) - start ))
}

# The same for the last key ovkeys lists.
wait_last_key() {
  start=$1 text=$2
  until tmux -L "$SOCKET" capture-pane -p -t bench | grep 0x | tail -n 1 | grep -q -- "$text"; do :; done
  echo $(( $(now_us) - start ))
}

# Prints "median p90" of the numbers on standard input, in milliseconds.
summary() {
  sort -n | awk '{ v[NR] = $1 } END {
    printf "%.1f %.1f\n", v[int((NR + 1) / 2)] / 1000, v[int(NR * 0.9 + 0.5)] / 1000 }'
}

# A pane on a server of its own (a server just killed may not take a new session yet).
start_pane() {
  tmux -L "$SOCKET" kill-server >/dev/null 2>&1 || true
  SOCKET="ov-bench-$$-$3"
  tmux -L "$SOCKET" new-session -d -s bench -x 80 -y 25 \
    "env -u OV_CONSOLE -u OV_SCREEN_DUMP LANG=C.UTF-8 $1; sleep 60"
  until tmux -L "$SOCKET" capture-pane -p -t bench | grep -q -- "$2"; do sleep 0.05; done
}

"$BUILD/tools/ovsetup/ovsetup" --demo "$WORK/demo" >/dev/null

start_pane "$BUILD/tools/ov/ov --system $WORK/demo --task DAILY" "Demo Sales Company" ovmain
: > "$WORK/ovmain"
i=0
while [ $i -lt "$ROUNDS" ]; do
  t=$(now_us); tmux -L "$SOCKET" send-keys -t bench C-c
  wait_screen "$t" "Leave the program?" 1 >> "$WORK/ovmain"
  t=$(now_us); tmux -L "$SOCKET" send-keys -t bench n
  wait_screen "$t" "Leave the program?" 0 >> "$WORK/ovmain"
  i=$((i + 1))
done

start_pane "$BUILD/tools/ovkeys/ovkeys" "Esc twice in a row ends" ovkeys
: > "$WORK/ovkeys"
i=0
while [ $i -lt "$ROUNDS" ]; do
  # Two keys in turn, so that each one changes the last line of the list.
  t=$(now_us); tmux -L "$SOCKET" send-keys -t bench a
  wait_last_key "$t" "^a .*0x0061" >> "$WORK/ovkeys"
  t=$(now_us); tmux -L "$SOCKET" send-keys -t bench b
  wait_last_key "$t" "^b .*0x0062" >> "$WORK/ovkeys"
  i=$((i + 1))
done

set -- $(summary < "$WORK/ovmain"); main_median=$1 main_p90=$2
set -- $(summary < "$WORK/ovkeys"); keys_median=$1 keys_p90=$2
echo "key to screen, $ROUNDS rounds of two keys each (ms):"
echo "  ovmain  median $main_median  p90 $main_p90"
echo "  ovkeys  median $keys_median  p90 $keys_p90"
awk -v a="$main_median" -v b="$keys_median" 'BEGIN { printf "  ratio ovmain / ovkeys (medians): %.2f\n", a / b }'
