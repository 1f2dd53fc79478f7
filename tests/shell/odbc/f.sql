INSERT INTO q VALUES ('x;y', 1);
INSERT INTO q VALUES ('it''s', 2)
;
INSERT INTO q VALUES ('a "b; c', 3);   SELECT a, b FROM q ORDER BY b;
INSERT INTO q VALUES ('dropped', 4)
