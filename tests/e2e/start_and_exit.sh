#!/usr/bin/env bash
# Drives the real program in a real X window (run under xvfb-run):
#   start_and_exit.sh PROGRAM BOOK
#       a copy of both in a folder of their own, the book beside the program;
#   start_and_exit.sh PROGRAM BOOK --installed
#       the program where it is installed, BOOK where its first start makes
#       the user's own book (not there yet).
#  1. over its address book it opens the maximised window "Zendrel", and
#     its Exit button (Alt+X) ends the process;
#  2. names typed one after the other, each ended with Enter, are saved as
#     typed, and the file stays plain SQLite: the sqlite3 tool can check,
#     count, insert, update and delete, and the program then finds a contact
#     that sqlite3 added (Save asks before it changes that contact);
#  3. a copy of the program with no address book beside it and no template
#     installed shows only the message window and ends after Enter.
set -uo pipefail
exe=$1
database=$2
installed=${3:-}
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_CONFIG_HOME=$work/config # what the window keeps between runs

fail() { echo "FAIL: $*"; exit 1; }

# The first visible window with this exact title, waiting up to 20 s.
find_window() {
    for _ in $(seq 100); do
        local id
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}

wait_exit() {
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.2
    done
    return 1
}

mkdir "$work/without"
cp "$exe" "$work/without/"
if [ "$installed" = --installed ]; then
    program=$exe
    book=$database
    [ -e "$book" ] && fail "the user's book $book is there before the first start"
else
    mkdir "$work/with"
    cp "$exe" "$database" "$work/with/"
    program=$work/with/zendrel
    book=$work/with/Zendrel.mdb
fi

"$program" &
pid=$!
win=$(find_window Zendrel) || fail "no window titled Zendrel"
[ -f "$book" ] || fail "no address book at $book"
xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ || fail "the window is not maximised"
[ -n "${ZENDREL_SCREENSHOT:-}" ] && import -window root "$ZENDREL_SCREENSHOT"
xdotool windowfocus --sync "$win"
xdotool key alt+x
wait_exit "$pid" || fail "Exit did not end the program"
pid=

sql() { sqlite3 -batch "$book" "$1" || fail "sqlite3 could not run: $1"; }

"$program" &
pid=$!
win=$(find_window Zendrel) || fail "no window titled Zendrel on the second start"
xdotool windowfocus --sync "$win"
xdotool type --delay 20 ALPHA
xdotool key Return
xdotool type --delay 20 BETA
xdotool key Return alt+x
wait_exit "$pid" || fail "Exit did not end the program"
pid=
[ "$(sql 'select group_concat(fvq_zd_name, ",") from (select fvq_zd_name from zendrel order by rowid)')" = "ALPHA,BETA" ] \
    || fail "typed names were not saved as typed: $(sql 'select group_concat(fvq_zd_name) from zendrel')"
[ "$(sql 'pragma integrity_check')" = ok ] || fail "sqlite3 finds the book damaged"
sql "insert into zendrel (fvq_zd_name, fvq_zd_City) values ('Gamma Sqlite', 'Old Town')"
sql "update zendrel set fvq_zd_City = 'Alpha Town' where fvq_zd_name = 'ALPHA'"
sql "delete from zendrel where fvq_zd_name = 'BETA'"

# A name typed in lower case finds the row sqlite3 added: Save asks before
# it changes that contact; going back (Escape) leaves it as it was.
"$program" &
pid=$!
win=$(find_window Zendrel) || fail "no window titled Zendrel on the third start"
xdotool windowfocus --sync "$win"
xdotool type --delay 20 'gamma sqlite'
xdotool key Return
asked=
for _ in $(seq 100); do
    [ "$(xdotool search --onlyvisible --name '^Zendrel$' 2>/dev/null | wc -l)" -ge 2 ] && { asked=1; break; }
    sleep 0.2
done
[ -n "$asked" ] || fail "Save did not ask before changing the contact sqlite3 added"
xdotool key Escape
for _ in $(seq 100); do
    [ "$(xdotool search --onlyvisible --name '^Zendrel$' 2>/dev/null | wc -l)" -le 1 ] && break
    sleep 0.2
done
xdotool windowfocus --sync "$win"
xdotool key alt+x
wait_exit "$pid" || fail "Exit did not end the program"
pid=
[ "$(sql 'select count(*) from zendrel')" = 2 ] || fail "going back added or removed a row"
[ "$(sql "select fvq_zd_City from zendrel where fvq_zd_name = 'Gamma Sqlite'")" = "Old Town" ] \
    || fail "going back changed the contact sqlite3 added"
[ "$(sql 'pragma integrity_check')" = ok ] || fail "sqlite3 finds the book damaged after the program wrote it"

"$work/without/zendrel" &
pid=$!
box=$(find_window Information) || fail "no message window"
xdotool search --onlyvisible --name '^Zendrel$' >/dev/null && fail "a main window was shown"
xdotool windowfocus --sync "$box"
xdotool key Return
wait_exit "$pid" || fail "the program did not end after the message"
pid=
[ -e "$work/without/Zendrel.mdb" ] && fail "a database file was created"
echo "end-to-end: 3 passed, 0 failed"
