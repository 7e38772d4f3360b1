/* Checks of the schema script with Firebird's own tool, on a throwaway database:

     isql-fb -q -i create.sql      (CREATE DATABASE '/tmp/x.fdb' USER 'SA' PASSWORD 'x'
                                     DEFAULT CHARACTER SET WIN1250;)
     isql-fb -q -b -ch UTF8 -user SA -i resources/sql/SQL_UPGRADE_700.sql /tmp/x.fdb
     isql-fb -q -ch UTF8 -user SA -i tests/db/schema_checks.sql /tmp/x.fdb

   Every line of the output names a check and says OK or FAIL; nothing is committed. The same
   checks run in the C++ schema test; this file is for trying the script by hand. */

SET HEADING OFF;
SET TERM ^ ;

EXECUTE BLOCK RETURNS (name VARCHAR(80), result VARCHAR(4))
AS
  DECLARE v BLOB SUB_TYPE TEXT;
  DECLARE t VARCHAR(250);
  DECLARE n INTEGER;
  DECLARE firm INTEGER;
  DECLARE firm2 INTEGER;
  DECLARE f INTEGER;
  DECLARE f2 INTEGER;
  DECLARE p INTEGER;
BEGIN
  /* settings tree */
  EXECUTE PROCEDURE sp_cfg_ReadString_EX ('Settings\Nothing\Here') RETURNING_VALUES :v;
  name = 'missing path reads NULL'; result = IIF(v IS NULL, 'OK', 'FAIL'); SUSPEND;
  EXECUTE PROCEDURE sp_cfg_GetID_EX ('Settings\Nothing', 0) RETURNING_VALUES :n;
  name = 'missing path has no id'; result = IIF(n IS NULL, 'OK', 'FAIL'); SUSPEND;
  SELECT count(*) FROM cfg_nodes INTO :n;
  name = 'reads create nothing'; result = IIF(n = 1, 'OK', 'FAIL'); SUSPEND;

  EXECUTE PROCEDURE sp_cfg_WriteString_EX ('Settings\Internet\Direct', '2');
  EXECUTE PROCEDURE sp_cfg_ReadString_EX ('Settings\Internet\Direct') RETURNING_VALUES :v;
  name = 'write creates the path'; result = IIF(v = '2', 'OK', 'FAIL'); SUSPEND;
  EXECUTE PROCEDURE sp_cfg_ReadString_EX ('Settings/Internet/Direct') RETURNING_VALUES :v;
  name = 'slash separates levels'; result = IIF(v = '2', 'OK', 'FAIL'); SUSPEND;
  EXECUTE PROCEDURE sp_cfg_ReadString_EX ('Settings\Internet') RETURNING_VALUES :v;
  name = 'created parents hold no value'; result = IIF(v IS NULL, 'OK', 'FAIL'); SUSPEND;

  EXECUTE PROCEDURE sp_cfg_WriteString_EX ('Settings', 'PassReq=1');
  EXECUTE PROCEDURE sp_cfg_ReadString_EX ('Settings') RETURNING_VALUES :v;
  name = 'node with value and children'; result = IIF(v = 'PassReq=1', 'OK', 'FAIL'); SUSPEND;

  EXECUTE PROCEDURE sp_cfg_SetTitle ('LastUsed\Forms\X', 'Okno');
  EXECUTE PROCEDURE sp_cfg_GetTitle ('LastUsed\Forms\X') RETURNING_VALUES :t;
  name = 'title written and read'; result = IIF(t = 'Okno', 'OK', 'FAIL'); SUSPEND;

  EXECUTE PROCEDURE sp_cfg_DeleteValue ('Settings');
  EXECUTE PROCEDURE sp_cfg_ReadString_EX ('Settings') RETURNING_VALUES :v;
  EXECUTE PROCEDURE sp_cfg_GetID_EX ('Settings\Internet\Direct', 0) RETURNING_VALUES :n;
  name = 'delete value keeps children'; result = IIF(v IS NULL AND n IS NOT NULL, 'OK', 'FAIL'); SUSPEND;

  EXECUTE PROCEDURE sp_cfg_DeleteNode ('Settings');
  EXECUTE PROCEDURE sp_cfg_ReadString_EX ('Settings\Internet\Direct') RETURNING_VALUES :v;
  name = 'delete node removes subtree'; result = IIF(v IS NULL, 'OK', 'FAIL'); SUSPEND;
  SELECT count(*) FROM cfg_nodes WHERE name IN ('Internet', 'Direct') INTO :n;
  name = 'no orphan nodes'; result = IIF(n = 0, 'OK', 'FAIL'); SUSPEND;
  EXECUTE PROCEDURE sp_cfg_GetTitle ('LastUsed\Forms\X') RETURNING_VALUES :t;
  name = 'other subtree kept'; result = IIF(t = 'Okno', 'OK', 'FAIL'); SUSPEND;

  /* organisations, files, persons */
  firm = NEXT VALUE FOR GR_ID;
  INSERT INTO firmy (id, nazev, del) VALUES (:firm, 'čáp', 0);
  SELECT count(*) FROM firmy WHERE (del = 0) AND upper(nazev) = 'ČÁP' INTO :n;
  name = 'upper of Czech letters'; result = IIF(n = 1, 'OK', 'FAIL'); SUSPEND;
  firm2 = NEXT VALUE FOR GR_ID;
  INSERT INTO firmy (id, nazev, del) VALUES (:firm2, 'Druhá', 0);

  f = NEXT VALUE FOR GR_ID;
  INSERT INTO soubory (id, firma, nazev, rok, sber, typ, stav) VALUES (:f, :firm, 'Soubor', 2007, 0, 1, 4);
  SELECT del FROM soubory WHERE id = :f INTO :n;
  name = 'new file not deleted'; result = IIF(n = 0, 'OK', 'FAIL'); SUSPEND;
  p = NEXT VALUE FOR GR_ID;
  INSERT INTO p_eldp (id, soubor, prijmeni, rodcis, x1kod, modif) VALUES (:p, :f, 'Nový', '8001011234', '0++', 2);
  INSERT INTO p_errors (soubor, rodcis, errmsg) VALUES (:f, '8001011234', 'chyba');
  EXECUTE PROCEDURE sp_insert_or_update_submissions (:f, 1, 0, 'obálka');
  EXECUTE PROCEDURE sp_submission (:f, 'KOR-1', 4, '2007-08-01 12:00:00', 0, 1, 'odpověď');
  SELECT count(*) FROM submissions WHERE soubor = :f AND submission_cnt = 1 AND response_zip = 1
    AND response IS NOT NULL INTO :n;
  name = 'submission and answer stored'; result = IIF(n = 1, 'OK', 'FAIL'); SUSPEND;
  SELECT count(*) FROM soubory WHERE id = :f AND stav = 4 AND corrid = 'KOR-1' AND odeslano IS NOT NULL INTO :n;
  name = 'sp_submission sets the file state'; result = IIF(n = 1, 'OK', 'FAIL'); SUSPEND;
  EXECUTE PROCEDURE sp_insert_or_update_submissions (:f, 3, 1, 'nová');
  SELECT count(*) FROM submissions WHERE soubor = :f AND submission_cnt = 3 AND response IS NULL INTO :n;
  name = 'new submission drops old answer'; result = IIF(n = 1, 'OK', 'FAIL'); SUSPEND;

  EXECUTE PROCEDURE sp_copy_soubor (:f, :firm2) RETURNING_VALUES :f2;
  SELECT count(*) FROM soubory WHERE id = :f2 AND firma = :firm2 AND stav = 0 AND corrid IS NULL INTO :n;
  name = 'copied file starts in state 0'; result = IIF(n = 1, 'OK', 'FAIL'); SUSPEND;
  SELECT count(*) FROM p_eldp WHERE soubor = :f2 AND prijmeni = 'Nový' AND x1kod = '0++' AND modif = 0 INTO :n;
  name = 'copied file has the persons'; result = IIF(n = 1, 'OK', 'FAIL'); SUSPEND;
  SELECT count(*) FROM submissions WHERE soubor = :f2 INTO :n;
  name = 'copy has no stored submission'; result = IIF(n = 0, 'OK', 'FAIL'); SUSPEND;

  EXECUTE PROCEDURE sp_copy_p_eldp (:p, :f2);
  SELECT count(*) FROM p_eldp WHERE soubor = :f2 INTO :n;
  name = 'person copied'; result = IIF(n = 2, 'OK', 'FAIL'); SUSPEND;
  EXECUTE PROCEDURE sp_move_p_eldp (:p, :f2);
  SELECT count(*) FROM p_eldp WHERE soubor = :f2 INTO :n;
  name = 'person moved'; result = IIF(n = 3, 'OK', 'FAIL'); SUSPEND;
  EXECUTE PROCEDURE sp_move_soubor (:f2, :firm) RETURNING_VALUES :n;
  name = 'file moved'; result = IIF(n = f2 AND EXISTS (SELECT 1 FROM soubory WHERE id = :f2 AND firma = :firm), 'OK', 'FAIL'); SUSPEND;

  DELETE FROM firmy WHERE id = :firm;
  SELECT (SELECT count(*) FROM soubory WHERE firma = :firm) + (SELECT count(*) FROM p_eldp WHERE soubor IN (:f, :f2))
       + (SELECT count(*) FROM submissions WHERE soubor IN (:f, :f2)) + (SELECT count(*) FROM p_errors WHERE soubor = :f)
    FROM rdb$database INTO :n;
  name = 'organisation delete cascades'; result = IIF(n = 0, 'OK', 'FAIL'); SUSPEND;

  /* column layouts */
  UPDATE columns1 SET visible = 0 WHERE typ = 1 AND tag = 1;
  SELECT visible FROM columns1 WHERE typ = 1 AND tag = 1 INTO :n;
  name = 'fixed column stays visible'; result = IIF(n = 1, 'OK', 'FAIL'); SUSPEND;
  n = 0;
  BEGIN
    DELETE FROM columns1 WHERE typ = 1 AND tag = 2;
    WHEN ANY DO n = 1;
  END
  name = 'fixed column cannot be deleted'; result = IIF(n = 1, 'OK', 'FAIL'); SUSPEND;
END^

SET TERM ; ^
ROLLBACK;
