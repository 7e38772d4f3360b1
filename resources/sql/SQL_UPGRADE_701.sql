/* Schema of version 7.01: the agency's current pension format beside the original one. A pension
   file carries its document format (0 the original RELDP, 1 ELDP09); a sheet of the current format
   has the client's state and a code on each period line that the original does not. The copies of
   persons and files carry the new columns along. The file is UTF-8 (run it with "isql-fb -ch UTF8"). */

ALTER TABLE soubory ADD eldpformat SMALLINT DEFAULT 0 NOT NULL;

ALTER TABLE p_eldp ADD stat VARCHAR(3);
ALTER TABLE p_eldp ADD x1sre VARCHAR(3);
ALTER TABLE p_eldp ADD x2sre VARCHAR(3);
ALTER TABLE p_eldp ADD x3sre VARCHAR(3);

SET TERM ^ ;

CREATE OR ALTER PROCEDURE sp_copy_p_eldp (emplid INTEGER, fileid INTEGER)
AS
BEGIN
  INSERT INTO p_eldp (id, soubor, modif, printed,
    cisprac, rodcis, ppv, prijmeni, jmeno, titul, ulice, cp, obec, psc, rodprijm, mistonar,
    datumnar, poznamka, typeldp, opravazedne, vcinod, datumvyhot, x1kod, x1od, x1do, x1dny, x1m01,
    x1m02, x1m03, x1m04, x1m05, x1m06, x1m07, x1m08, x1m09, x1m10, x1m11, x1m12, x1m13, x1vdoby,
    x1vymzak, x1dobyod, x1z, x2kod, x2od, x2do, x2dny, x2m01, x2m02, x2m03, x2m04, x2m05, x2m06,
    x2m07, x2m08, x2m09, x2m10, x2m11, x2m12, x2m13, x2vdoby, x2vymzak, x2dobyod, x2z, x3kod, x3od,
    x3do, x3dny, x3m01, x3m02, x3m03, x3m04, x3m05, x3m06, x3m07, x3m08, x3m09, x3m10, x3m11,
    x3m12, x3m13, x3vdoby, x3vymzak, x3dobyod, x3z, vyn1druh, vyn1od, vyn1do, vyn2druh, vyn2od,
    vyn2do, stat, x1sre, x2sre, x3sre)
    SELECT NEXT VALUE FOR GR_ID, :fileid, CASE WHEN modif = 2 THEN 0 ELSE modif END, NULL,
      cisprac, rodcis, ppv, prijmeni, jmeno, titul, ulice, cp, obec, psc, rodprijm, mistonar,
      datumnar, poznamka, typeldp, opravazedne, vcinod, datumvyhot, x1kod, x1od, x1do, x1dny,
      x1m01, x1m02, x1m03, x1m04, x1m05, x1m06, x1m07, x1m08, x1m09, x1m10, x1m11, x1m12, x1m13,
      x1vdoby, x1vymzak, x1dobyod, x1z, x2kod, x2od, x2do, x2dny, x2m01, x2m02, x2m03, x2m04,
      x2m05, x2m06, x2m07, x2m08, x2m09, x2m10, x2m11, x2m12, x2m13, x2vdoby, x2vymzak, x2dobyod,
      x2z, x3kod, x3od, x3do, x3dny, x3m01, x3m02, x3m03, x3m04, x3m05, x3m06, x3m07, x3m08, x3m09,
      x3m10, x3m11, x3m12, x3m13, x3vdoby, x3vymzak, x3dobyod, x3z, vyn1druh, vyn1od, vyn1do,
      vyn2druh, vyn2od, vyn2do, stat, x1sre, x2sre, x3sre
    FROM p_eldp WHERE id = :emplid;
END^

CREATE OR ALTER PROCEDURE sp_copy_soubor (fileid INTEGER, firmid INTEGER)
RETURNS (newid INTEGER)
AS
  DECLARE agenda SMALLINT;
BEGIN
  newid = NULL;
  SELECT typ FROM soubory WHERE id = :fileid INTO :agenda;
  IF (agenda IS NULL) THEN
    EXIT;
  newid = NEXT VALUE FOR GR_ID;
  INSERT INTO soubory (id, firma, nazev, typ, rok, sber, eldpformat, stav, corrid, odeslano, del, poznamka)
    SELECT :newid, :firmid, nazev, typ, rok, sber, eldpformat, 0, NULL, NULL, 0, poznamka
    FROM soubory WHERE id = :fileid;
  INSERT INTO p_eldp (id, soubor, modif, printed,
    cisprac, rodcis, ppv, prijmeni, jmeno, titul, ulice, cp, obec, psc, rodprijm, mistonar,
    datumnar, poznamka, typeldp, opravazedne, vcinod, datumvyhot, x1kod, x1od, x1do, x1dny, x1m01,
    x1m02, x1m03, x1m04, x1m05, x1m06, x1m07, x1m08, x1m09, x1m10, x1m11, x1m12, x1m13, x1vdoby,
    x1vymzak, x1dobyod, x1z, x2kod, x2od, x2do, x2dny, x2m01, x2m02, x2m03, x2m04, x2m05, x2m06,
    x2m07, x2m08, x2m09, x2m10, x2m11, x2m12, x2m13, x2vdoby, x2vymzak, x2dobyod, x2z, x3kod, x3od,
    x3do, x3dny, x3m01, x3m02, x3m03, x3m04, x3m05, x3m06, x3m07, x3m08, x3m09, x3m10, x3m11,
    x3m12, x3m13, x3vdoby, x3vymzak, x3dobyod, x3z, vyn1druh, vyn1od, vyn1do, vyn2druh, vyn2od,
    vyn2do, stat, x1sre, x2sre, x3sre)
    SELECT NEXT VALUE FOR GR_ID, :newid, CASE WHEN modif = 2 THEN 0 ELSE modif END, NULL,
      cisprac, rodcis, ppv, prijmeni, jmeno, titul, ulice, cp, obec, psc, rodprijm, mistonar,
      datumnar, poznamka, typeldp, opravazedne, vcinod, datumvyhot, x1kod, x1od, x1do, x1dny,
      x1m01, x1m02, x1m03, x1m04, x1m05, x1m06, x1m07, x1m08, x1m09, x1m10, x1m11, x1m12, x1m13,
      x1vdoby, x1vymzak, x1dobyod, x1z, x2kod, x2od, x2do, x2dny, x2m01, x2m02, x2m03, x2m04,
      x2m05, x2m06, x2m07, x2m08, x2m09, x2m10, x2m11, x2m12, x2m13, x2vdoby, x2vymzak, x2dobyod,
      x2z, x3kod, x3od, x3do, x3dny, x3m01, x3m02, x3m03, x3m04, x3m05, x3m06, x3m07, x3m08, x3m09,
      x3m10, x3m11, x3m12, x3m13, x3vdoby, x3vymzak, x3dobyod, x3z, vyn1druh, vyn1od, vyn1do,
      vyn2druh, vyn2od, vyn2do, stat, x1sre, x2sre, x3sre
    FROM p_eldp WHERE soubor = :fileid;
  INSERT INTO p_prodhl (id, soubor, modif, printed,
    cisprac, rodcis, ppv, prijmeni, jmeno, titul, ulice, cp, obec, psc, rodprijm, mistonar,
    datumnar, poznamka, akce, opravazedne, datumvyhot, drivjm, stat, obcan, pohlavi, stav, deti,
    crulice, crcp, crobec, crpsc, cinnost, cinstat, prijem, uvdny, uvhod, jobfrom, jobto, duchtyp,
    duchod, cizonos, cizulice, cizcp, cizobec, cizpost, cizstat, cizpoj)
    SELECT NEXT VALUE FOR GR_ID, :newid, CASE WHEN modif = 2 THEN 0 ELSE modif END, NULL,
      cisprac, rodcis, ppv, prijmeni, jmeno, titul, ulice, cp, obec, psc, rodprijm, mistonar,
      datumnar, poznamka, akce, opravazedne, datumvyhot, drivjm, stat, obcan, pohlavi, stav, deti,
      crulice, crcp, crobec, crpsc, cinnost, cinstat, prijem, uvdny, uvhod, jobfrom, jobto,
      duchtyp, duchod, cizonos, cizulice, cizcp, cizobec, cizpost, cizstat, cizpoj
    FROM p_prodhl WHERE soubor = :fileid;
END^

SET TERM ; ^
