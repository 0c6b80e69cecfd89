-- The contact table of Zendrel.mdb. The build makes the file from this text;
-- the program itself never creates the file or the table.
CREATE TABLE zendrel (
    fvq_zd_name         TEXT,
    fvq_zd_Ad1          TEXT,
    fvq_zd_Ad2          TEXT,
    fvq_zd_City         TEXT,
    fvq_zd_state        TEXT,
    fvq_zd_zip          TEXT,
    fvq_zd_country_code TEXT,
    fvq_zd_home_no      TEXT,
    fvq_zd_work_no      TEXT,
    fvq_zd_mobile       TEXT,
    fvq_zd_email        TEXT,
    fvq_zd_url          TEXT,
    fvq_zd_addl_info    TEXT,
    fvq_zd_dtupd        DATE
);
-- SQLite's own NOCASE, so any SQLite tool can read and write the file; the
-- program compares names without regard to case for every letter itself.
CREATE INDEX zendrel_name ON zendrel (fvq_zd_name COLLATE NOCASE);
