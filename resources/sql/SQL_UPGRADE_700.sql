/* Schema of version 7.00: the first script, run on an empty WIN1250 database. */
CREATE TABLE ver (
  ver    INTEGER NOT NULL,
  oldver INTEGER
);
INSERT INTO ver (ver, oldver) VALUES (700, 0);

CREATE SEQUENCE GR_ID;
CREATE SEQUENCE GR_CFG;
