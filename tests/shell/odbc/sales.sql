CREATE TABLE sales(id INTEGER, "Unit Price" REAL, name VARCHAR(20), d DATE, ts TIMESTAMP, t TIME, tiny TINYINT, big BIGINT, note TEXT);
INSERT INTO sales VALUES(1, 2.5, 'O''Brien', '2009-03-15', '2009-03-15 13:45:30.250', '13:45:30', 200, 9007199254740993, 'abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmn');
INSERT INTO sales VALUES(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO sales VALUES(3, -0.125, 'Lee', '1960-01-01', '1960-01-01 00:00:00', '00:00:01', 5, -12, 'short');
INSERT INTO sales VALUES(4, 1e-25, 'Ng', '2024-02-29', '2024-02-29 23:59:59', '23:59:59', 0, 0, '');
INSERT INTO sales VALUES(5, 1234567.75, 'Roe', '1959-12-31', '1959-12-31 12:00:00', '12:00:00', 7, 42, 'x');
CREATE TABLE "we}ird""x" (a INTEGER);
