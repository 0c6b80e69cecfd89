#!/usr/bin/env bash
# Makes the fuzzers' seed corpus: small address books, each a different
# shape the store must read, with pages of 512 bytes to keep them small.
#   make_seeds.sh SCHEMA.sql OUTPUT-FOLDER
set -euo pipefail
schema=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

book() { # NAME SQL: a book from the schema, then the SQL
    { echo "pragma page_size = 512;"; cat "$schema"; echo "$2"; } | sqlite3 "$out/$1.mdb" >/dev/null
}

book empty ""
book three "insert into zendrel values
  ('ANNA', '1 Main St', 'Flat 2', 'Oslo', 'Viken', '0150', '47', '111', '222', '333', 'a@b.example', 'www.b.example', 'line one
line two', '2024-03-05'),
  ('STRASSE', 'Straße 5', null, 'München', null, null, null, null, null, null, null, null, null, '2011-07-09'),
  ('ÉLODIE', null, null, 'Zürich', null, null, null, null, null, null, null, null, null, null);"
book far_apart "insert into zendrel (rowid, fvq_zd_name) values (-4600000000000000000, 'LOW'), (4600000000000000000, 'HIGH');"
book odd_values "insert into zendrel (fvq_zd_name, fvq_zd_Ad1, fvq_zd_state, fvq_zd_addl_info)
  values ('BOB', cast(x'C32820FF' as text), 12, zeroblob(700)), (null, 'no name', null, null), ('', '', '', '');"
book write_ahead "pragma journal_mode = wal; insert into zendrel (fvq_zd_name) values ('WAL');"
# What earlier versions made: a name index without NOCASE.
{ echo "pragma page_size = 512;"; sed 's/ COLLATE NOCASE//' "$schema"
  echo "insert into zendrel (fvq_zd_name) values ('OLD');"; } | sqlite3 "$out/plain_index.mdb"
# A table the program must refuse, and one with a trigger.
sqlite3 "$out/hidden_rowid.mdb" "pragma page_size = 512;" \
    "create table zendrel (fvq_zd_name text, fvq_zd_Ad1 text, fvq_zd_Ad2 text, fvq_zd_City text, fvq_zd_state text,
     fvq_zd_zip text, fvq_zd_country_code text, fvq_zd_home_no text, fvq_zd_work_no text, fvq_zd_mobile text,
     fvq_zd_email text, fvq_zd_url text, fvq_zd_addl_info text, fvq_zd_dtupd date, rowid integer);"
book trigger "create table log (what text);
  create trigger logged after update on zendrel begin insert into log values (new.fvq_zd_name); end;
  insert into zendrel (fvq_zd_name) values ('LOGGED');"
# Leave no journal or log beside a seed.
for f in "$out"/*.mdb; do sqlite3 "$f" "pragma journal_mode = delete;" >/dev/null; done
rm -f "$out"/*-wal "$out"/*-shm
