#!/usr/bin/env python3
"""Writes resources/sql/SQL_UPGRADE_700.sql, the schema script of version 7.00 with its data.

The definitions are kept by hand in schema_700.sql.in; this script fills in the parts that are
long or repetitive: the two person tables and their copy/move procedures (one column list serves
the table and the procedures), and the rows of the code lists.

Sources of the code lists:
  - countries: Debian's iso-codes (ISO 3166-1 JSON and its Czech translation catalogue);
  - post offices: data/posty.csv (postal codes of the RÚIAN address register);
  - districts: data/ossz-districts.csv, the agency's own district codes of its offices (its open
    data "Číselník okresů"; Prague's office alone has 110-119 and 121-123, Jeseník is 884). They
    are not derived from the RÚIAN district codes: the last column is only a match by name;
  - ELDP types: data/eldp-types.csv, the agency's names of the types an employer may file;
  - the ELDP and registration code lists, the mandatory-box tables and the column layouts below.

Run:  python3 scripts/codelists/make_schema.py   (Python 3 standard library only)
"""

import csv
import gettext
import json
import os
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TEMPLATE = os.path.join(HERE, "schema_700.sql.in")
OUTPUT = os.path.join(ROOT, "resources", "sql", "SQL_UPGRADE_700.sql")
ISO_JSON = "/usr/share/iso-codes/json/iso_3166-1.json"
ISO_LOCALE_DIR = "/usr/share/locale"

# ---- person tables --------------------------------------------------------------------------

# Widths: the largest that any window, import or document of the agenda gives for the column.
PERSON_COMMON = [
    ("cisprac", "VARCHAR(5)"),
    ("rodcis", "VARCHAR(10)"),
    ("ppv", "VARCHAR(6)"),
    ("prijmeni", "VARCHAR(35) COLLATE WIN_CZ"),
    ("jmeno", "VARCHAR(25)"),
    ("titul", "VARCHAR(15)"),
    ("ulice", "VARCHAR(50)"),
    ("cp", "VARCHAR(15)"),
    ("obec", "VARCHAR(50)"),
    ("psc", "VARCHAR(11)"),
    ("rodprijm", "VARCHAR(35)"),
    ("mistonar", "VARCHAR(50)"),
    ("datumnar", "DATE"),
    ("poznamka", "VARCHAR(10000)"),
]


def eldp_columns():
    cols = [
        ("typeldp", "VARCHAR(2)"),
        ("opravazedne", "DATE"),
        ("vcinod", "DATE"),
        ("datumvyhot", "DATE"),
    ]
    for n in (1, 2, 3):
        cols += [
            ("x%dkod" % n, "VARCHAR(3)"),
            ("x%dod" % n, "VARCHAR(6)"),
            ("x%ddo" % n, "VARCHAR(6)"),
            ("x%ddny" % n, "INTEGER DEFAULT 0"),
        ]
        cols += [("x%dm%02d" % (n, m), "SMALLINT DEFAULT 0") for m in range(1, 14)]
        cols += [
            ("x%dvdoby" % n, "INTEGER DEFAULT 0"),
            ("x%dvymzak" % n, "INTEGER DEFAULT 0"),
            ("x%ddobyod" % n, "INTEGER DEFAULT 0"),
            ("x%dz" % n, "SMALLINT DEFAULT 0"),
        ]
    for n in (1, 2):
        cols += [
            ("vyn%ddruh" % n, "VARCHAR(2)"),
            ("vyn%dod" % n, "VARCHAR(6)"),
            ("vyn%ddo" % n, "VARCHAR(6)"),
        ]
    return cols


PRODHL_COLUMNS = [
    ("akce", "INTEGER"),
    ("opravazedne", "DATE"),
    ("datumvyhot", "DATE"),
    ("drivjm", "VARCHAR(100)"),
    ("stat", "VARCHAR(2)"),
    ("obcan", "VARCHAR(2)"),
    ("pohlavi", "VARCHAR(1)"),
    ("stav", "VARCHAR(1)"),
    ("deti", "INTEGER"),
    ("crulice", "VARCHAR(50)"),
    ("crcp", "VARCHAR(15)"),
    ("crobec", "VARCHAR(50)"),
    ("crpsc", "INTEGER"),
    ("cinnost", "VARCHAR(1)"),
    ("cinstat", "VARCHAR(2)"),
    ("prijem", "NUMERIC(15,2)"),
    ("uvdny", "NUMERIC(9,2)"),
    ("uvhod", "NUMERIC(9,2)"),
    ("jobfrom", "DATE"),
    ("jobto", "DATE"),
    ("duchtyp", "VARCHAR(1)"),
    ("duchod", "DATE"),
    ("cizonos", "VARCHAR(100)"),
    ("cizulice", "VARCHAR(50)"),
    ("cizcp", "VARCHAR(15)"),
    ("cizobec", "VARCHAR(50)"),
    ("cizpost", "VARCHAR(15)"),
    ("cizstat", "VARCHAR(2)"),
    ("cizpoj", "VARCHAR(25)"),
]

PERSON_TABLES = [("p_eldp", eldp_columns()), ("p_prodhl", PRODHL_COLUMNS)]


def person_table_sql(table, agenda_cols):
    lines = ["  id INTEGER NOT NULL", "  soubor INTEGER NOT NULL"]
    lines += ["  %s %s" % c for c in PERSON_COMMON + agenda_cols]
    lines += ["  modif SMALLINT DEFAULT 0", "  printed TIMESTAMP"]
    lines += [
        "  CONSTRAINT pk_%s PRIMARY KEY (id)" % table,
        "  CONSTRAINT fk_%s_soubor FOREIGN KEY (soubor) REFERENCES soubory (id) ON DELETE CASCADE" % table,
    ]
    return "CREATE TABLE %s (\n%s\n);" % (table, ",\n".join(lines))


def wrap(names, indent):
    """Joins names with ", " into lines of at most about 100 characters."""
    out, line = [], ""
    for name in names:
        piece = name + ", "
        if line and len(indent) + len(line) + len(piece) > 100:
            out.append(indent + line.rstrip())
            line = ""
        line += piece
    out.append(indent + line.rstrip().rstrip(","))
    return "\n".join(out)


def data_columns(agenda_cols):
    return [c[0] for c in PERSON_COMMON + agenda_cols]


def copy_person_rows(table, agenda_cols, where, file_expr, indent):
    """INSERT ... SELECT that copies person rows with new ids into another file. A copy has not
    been printed, and the mark of the agency's protocol belongs to the old file."""
    cols = data_columns(agenda_cols)
    return (
        "%sINSERT INTO %s (id, soubor, modif, printed,\n%s)\n"
        "%s  SELECT NEXT VALUE FOR GR_ID, %s, CASE WHEN modif = 2 THEN 0 ELSE modif END, NULL,\n%s\n"
        "%s  FROM %s WHERE %s;"
        % (indent, table, wrap(cols, indent + "  "), indent, file_expr, wrap(cols, indent + "    "), indent,
           table, where)
    )


def person_procedures_sql():
    out = []
    for table, cols in PERSON_TABLES:
        out.append(
            "CREATE PROCEDURE sp_copy_%s (emplid INTEGER, fileid INTEGER)\nAS\nBEGIN\n%s\nEND^"
            % (table, copy_person_rows(table, cols, "id = :emplid", ":fileid", "  "))
        )
        out.append(
            "CREATE PROCEDURE sp_move_%s (emplid INTEGER, fileid INTEGER)\nAS\nBEGIN\n"
            "  UPDATE %s SET soubor = :fileid, modif = CASE WHEN modif = 2 THEN 0 ELSE modif END\n"
            "    WHERE id = :emplid;\nEND^" % (table, table)
        )
    return "\n\n".join(out)


def copy_file_persons_sql():
    return "\n".join(copy_person_rows(t, c, "soubor = :fileid", ":newid", "  ") for t, c in PERSON_TABLES)


# ---- code lists -----------------------------------------------------------------------------

CODE_TABLES = [
    # table, code width, has a description
    ("ci_okresy", 3, True),
    ("ci_druhduch", 1, True),
    ("ci_pohlavi", 1, True),
    ("ci_rodstav", 1, True),
    ("ci_vydcinn", 1, True),
    ("ci_eldp_typ", 2, True),
    ("ci_eldp_kc1", 1, True),
    ("ci_eldp_kc2", 1, True),
    ("ci_eldp_kc3", 1, True),
    ("ci_eldp_kc", 3, False),
    ("ci_eldp_dd1", 1, True),
    ("ci_eldp_dd2", 1, True),
    ("ci_eldp_dd", 2, False),
]


def code_tables_sql():
    out = []
    for table, width, described in CODE_TABLES:
        popis = ",\n  popis VARCHAR(100)" if described else ""
        out.append(
            "CREATE TABLE %s (\n  id VARCHAR(%d) NOT NULL%s,\n  CONSTRAINT pk_%s PRIMARY KEY (id)\n);"
            % (table, width, popis, table)
        )
    return "\n\n".join(out)



# Activity code of a period row: three characters, each from its own list. The characters are
# those the form accepts: "+", digits, A-F, M, N, P, R, S.
ELDP_KC1 = [
    ("0", "Jeden (první) pracovní poměr"),
    ("1", "Druhý souběžný pracovní poměr"),
    ("2", "Třetí souběžný pracovní poměr"),
    ("3", "Dohoda o pracovní činnosti"),
    ("4", "Pracovník pečovatelské služby"),
    ("5", "Nepravidelná výpomoc"),
    ("6", "Souběžná dohoda o pracovní činnosti"),
    ("7", "Společník, jednatel, komanditista"),
    ("8", "Člen družstva"),
    ("9", "Domácký pracovník"),
    ("A", "Čtvrtý souběžný pracovní poměr"),
    ("B", "Pátý souběžný pracovní poměr"),
    ("C", "Šestý souběžný pracovní poměr"),
    ("D", "Třetí souběžná dohoda o pracovní činnosti"),
    ("E", "Čtvrtá souběžná dohoda o pracovní činnosti"),
    ("F", "Pátá souběžná dohoda o pracovní činnosti"),
]
ELDP_KC2 = [
    ("+", "Žádný z uvedených případů"),
    ("M", "Peněžitá pomoc v mateřství po skončení výdělečné činnosti"),
    ("N", "Nemocenské po skončení výdělečné činnosti (ochranná lhůta)"),
    ("P", "Příjmy zúčtované po skončení výdělečné činnosti"),
    ("R", "Podpora při ošetřování člena rodiny po skončení výdělečné činnosti"),
]
ELDP_KC3 = [
    ("+", "Žádný z uvedených případů"),
    ("S", "Statutární orgán nebo člen statutárního orgánu společnosti"),
]

# Kind of an excluded period: one character, or two when two reasons overlap. The characters are
# those the form accepts: "2"-"9", "C", "M", "V".
ELDP_DD = [
    ("2", "Pracovní neschopnost nebo karanténa"),
    ("3", "Ošetřování člena rodiny"),
    ("4", "Peněžitá pomoc v mateřství"),
    ("5", "Vyrovnávací příspěvek v těhotenství a mateřství"),
    ("6", "Péče o dítě"),
    ("7", "Péče o osobu závislou na pomoci jiné osoby"),
    ("8", "Pracovní volno bez náhrady příjmu"),
    ("9", "Jiná vyloučená doba"),
    ("C", "Civilní služba"),
    ("M", "Mateřská nebo rodičovská dovolená"),
    ("V", "Vojenská služba"),
]

POHLAVI = [("M", "Muž"), ("Z", "Žena")]
RODSTAV = [
    ("P", "Registrované partnerství"),
    ("R", "Rozvedený, rozvedená"),
    ("S", "Svobodný, svobodná"),
    ("V", "Vdovec, vdova"),
    ("Z", "Ženatý, vdaná"),
]
# "Z" is the activity for which the registration form does not ask for the 400 Kč income.
VYDCINN = [
    ("1", "Pracovní poměr"),
    ("2", "Dohoda o pracovní činnosti"),
    ("3", "Člen družstva"),
    ("4", "Společník, jednatel, komanditista"),
    ("5", "Domácký pracovník"),
    ("6", "Pracovník pečovatelské služby"),
    ("7", "Nepravidelná výpomoc"),
    ("8", "Jiná výdělečná činnost"),
    ("Z", "Činnost, u níž se nepřihlíží k výši příjmu"),
]
DRUHDUCH = [
    ("C", "Částečný invalidní důchod"),
    ("O", "Sirotčí důchod"),
    ("P", "Plný invalidní důchod"),
    ("S", "Starobní důchod"),
    ("V", "Vdovský nebo vdovecký důchod"),
]

# ---- mandatory boxes and box names of the forms -----------------------------------------------


def k_eldp_rows():
    """(tag, required, box name). Required: the type, the drawing-up date and code, start and end
    of the first period row; everything else may stay empty on a valid sheet."""
    rows = []
    for n in (1, 2, 3):
        base = 200 + 10 * n
        row = " (%d. řádek)" % n
        first = n == 1
        rows += [
            (base + 0, False, "Měsíce" + row),
            (base + 1, first, "Kód" + row),
            (base + 2, first, "Od" + row),
            (base + 3, first, "Do" + row),
            (base + 4, False, "Dny" + row),
            (base + 5, False, "Vyloučené doby" + row),
            (base + 6, False, "Vyměřovací základ v Kč" + row),
            (base + 7, False, "Doby od" + row),
            (base + 9, False, "Z" + row),
        ]
    for n, base in ((1, 241), (2, 244)):
        row = " (%d. vyloučená doba)" % n
        rows += [
            (base, False, "Druh doby" + row),
            (base + 1, False, "Od" + row),
            (base + 2, False, "Do" + row),
        ]
    rows += [
        (290, True, "Typ ELDP"),
        (291, False, "Opravovaný ELDP ze dne"),
        (292, False, "Datum zahájení výdělečné činnosti v organizaci"),
        (293, True, "Datum vyhotovení"),
    ]
    return rows


# (tag, flags for actions 1..5, box name); action 1 registration, 2 deregistration, 3 change,
# 4 bulk collection, 5 correction.
K_PRODHL = [
    (201, "00000", "Přihláška"),
    (202, "00000", "Odhláška"),
    (203, "00000", "Změna"),
    (205, "00000", "Oprava"),
    (215, "00000", "Stát"),
    (218, "00000", "Dřívější příjmení"),
    (219, "00000", "Státní občanství"),
    (220, "10010", "Pohlaví"),
    (221, "10010", "Rodinný stav"),
    (222, "00000", "Počet dětí"),
    (231, "00000", "Ulice (adresa pobytu v ČR)"),
    (232, "00000", "Číslo domu (adresa pobytu v ČR)"),
    (233, "00000", "Obec (adresa pobytu v ČR)"),
    (234, "00000", "PSČ (adresa pobytu v ČR)"),
    (241, "10010", "Druh výdělečné činnosti"),
    (242, "00000", "Stát výkonu činnosti"),
    (243, "00000", "Předpokládaný hrubý měsíční příjem"),
    (244, "00000", "Rozsah pracovní doby – dny"),
    (245, "00000", "Rozsah pracovní doby – hodiny"),
    (246, "10010", "Zaměstnán od"),
    (247, "01000", "Zaměstnán do"),
    (251, "00000", "Druh důchodu"),
    (252, "00000", "Důchod přiznán od"),
    (260, "00000", "Název cizozemského nositele pojištění"),
    (261, "00000", "Ulice (cizozemský nositel pojištění)"),
    (262, "00000", "Číslo domu (cizozemský nositel pojištění)"),
    (263, "00000", "Obec (cizozemský nositel pojištění)"),
    (264, "00000", "Poštovní kód (cizozemský nositel pojištění)"),
    (265, "00000", "Stát (cizozemský nositel pojištění)"),
    (266, "00000", "Číslo cizozemského pojištění"),
    (291, "00001", "Oprava ze dne"),
    (292, "11111", "Datum vyplnění"),
]

# ---- column layouts of the person list --------------------------------------------------------


def column_layout_tables_sql():
    """The layout table and its default copy; restoring the default copies rows with "select *",
    so both must have the same columns in the same order."""
    out = []
    for table in ("columns1", "columns1X"):
        out.append(
            "CREATE TABLE %s (\n"
            "  typ       SMALLINT NOT NULL,\n"
            "  tag       SMALLINT NOT NULL,\n"
            "  caption   VARCHAR(50),\n"
            "  width     SMALLINT,\n"
            "  alignment SMALLINT DEFAULT 0,\n"
            "  visible   SMALLINT DEFAULT 1,\n"
            "  placing   SMALLINT,\n"
            "  colname   VARCHAR(250),\n"
            "  CONSTRAINT pk_%s PRIMARY KEY (typ, tag)\n"
            ");" % (table, table)
        )
    return "\n\n".join(out)


NAME_EXPR = "?2"
ACTION_EXPR = "?100"

# (tag, caption, width, alignment, visible, column); tags 1-9 are fixed.
COLUMNS = {
    1: [
        (1, "Číslo", 50, 1, 1, "cisprac"),
        (2, "Jméno", 150, 0, 1, NAME_EXPR),
        (11, "Rodné číslo", 80, 0, 1, "rodcis"),
        (12, "Datum narození", 90, 2, 0, "datumnar"),
        (13, "Obec", 120, 0, 0, "obec"),
        (14, "Ulice", 120, 0, 0, "ulice"),
        (15, "PSČ", 50, 2, 0, "psc"),
        (16, "PPV", 50, 2, 0, "ppv"),
        (17, "Rodné příjmení", 120, 0, 0, "rodprijm"),
        (18, "Místo narození", 120, 0, 0, "mistonar"),
        (19, "Tisk", 70, 2, 1, "printed"),
        (21, "Typ ELDP", 60, 2, 0, "typeldp"),
        (22, "Kód", 50, 2, 0, "x1kod"),
        (23, "Od", 50, 2, 0, "x1od"),
        (24, "Do", 50, 2, 0, "x1do"),
        (25, "Vyměřovací základ", 100, 1, 0, "x1vymzak"),
        (26, "Datum vyhotovení", 90, 2, 0, "datumvyhot"),
    ],
    2: [
        (1, "Číslo", 50, 1, 1, "cisprac"),
        (2, "Jméno", 150, 0, 1, NAME_EXPR),
        (3, "Akce", 80, 0, 1, ACTION_EXPR),
        (11, "Rodné číslo", 80, 0, 1, "rodcis"),
        (12, "Datum narození", 90, 2, 0, "datumnar"),
        (13, "Obec", 120, 0, 0, "obec"),
        (14, "Ulice", 120, 0, 0, "ulice"),
        (15, "PSČ", 60, 2, 0, "psc"),
        (16, "PPV", 50, 2, 0, "ppv"),
        (17, "Rodné příjmení", 120, 0, 0, "rodprijm"),
        (18, "Místo narození", 120, 0, 0, "mistonar"),
        (19, "Tisk", 70, 2, 1, "printed"),
        (21, "Zaměstnán od", 90, 2, 0, "jobfrom"),
        (22, "Zaměstnán do", 90, 2, 0, "jobto"),
        (23, "Příjem", 90, 1, 0, "prijem"),
        (24, "Občanství", 70, 2, 0, "obcan"),
        (25, "Pohlaví", 60, 2, 0, "pohlavi"),
        (26, "Datum vyhotovení", 90, 2, 0, "datumvyhot"),
    ],
}

# ---- writing ----------------------------------------------------------------------------------


def to_win1250(text):
    """Characters that windows-1250 lacks lose their accents (Å -> A); anything else is an error."""
    try:
        text.encode("cp1250")
        return text
    except UnicodeEncodeError:
        pass
    out = []
    for ch in text:
        try:
            ch.encode("cp1250")
            out.append(ch)
        except UnicodeEncodeError:
            base = "".join(c for c in unicodedata.normalize("NFD", ch) if not unicodedata.combining(c))
            base.encode("cp1250")  # raises for a character with no plain form
            out.append(base)
    return "".join(out)


def lit(value):
    if value is None:
        return "NULL"
    if isinstance(value, int):
        return str(value)
    return "'" + to_win1250(value).replace("'", "''") + "'"


def insert(table, columns, values):
    return "INSERT INTO %s (%s) VALUES (%s);" % (table, ", ".join(columns), ", ".join(lit(v) for v in values))


def read_csv(name):
    with open(os.path.join(HERE, "data", name), encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, delimiter=";"))
    return [r for r in rows[1:] if r]


def countries():
    with open(ISO_JSON, encoding="utf-8") as f:
        entries = json.load(f)["3166-1"]
    czech = gettext.translation("iso_3166-1", ISO_LOCALE_DIR, languages=["cs"])
    rows = []
    for e in sorted(entries, key=lambda e: e["numeric"]):
        name_en = e["name"]
        rows.append((e["numeric"], e["alpha_2"], czech.gettext(name_en)[:50], name_en[:50]))
    return rows


def agency_list(name, width):
    """Code and name, the first two columns of one of the agency's lists."""
    rows = []
    for row in read_csv(name):
        code, text = row[0], row[1].strip()
        if len(code) != width or not code.isdigit():
            raise ValueError("%s: bad code %r" % (name, code))
        rows.append((code, text))
    return sorted(rows)


def post_offices():
    rows = {}
    for psc, posta in read_csv("posty.csv"):
        if len(psc) != 5 or not psc.isdigit():
            raise ValueError("bad postal code %r" % psc)
        rows[psc] = posta.strip()[:50]
    return sorted(rows.items())


def data_sql():
    out = []

    def section(title):
        out.append("")
        out.append("/* %s */" % title)

    section("Countries: ISO 3166-1 from iso-codes, Czech names from its Czech catalogue.")
    for row in countries():
        out.append(insert("ci_staty_iso", ("id", "alpha2", "name_cz", "name_en"), row))

    section("Post offices.")
    for row in post_offices():
        out.append(insert("posty", ("psc", "posta"), row))

    section("Districts with the agency's codes.")
    for row in agency_list("ossz-districts.csv", 3):
        out.append(insert("ci_okresy", ("id", "popis"), row))

    for table, rows in (
        ("ci_pohlavi", POHLAVI),
        ("ci_rodstav", RODSTAV),
        ("ci_vydcinn", VYDCINN),
        ("ci_druhduch", DRUHDUCH),
        ("ci_eldp_typ", agency_list("eldp-types.csv", 2)),
        ("ci_eldp_kc1", ELDP_KC1),
        ("ci_eldp_kc2", ELDP_KC2),
        ("ci_eldp_kc3", ELDP_KC3),
        ("ci_eldp_dd1", ELDP_DD),
        ("ci_eldp_dd2", ELDP_DD),
    ):
        section(table)
        for row in rows:
            out.append(insert(table, ("id", "popis"), row))

    section("Valid activity codes: every combination of the three characters.")
    for a, _ in ELDP_KC1:
        for b, _ in ELDP_KC2:
            for c, _ in ELDP_KC3:
                out.append(insert("ci_eldp_kc", ("id",), (a + b + c,)))

    section("Valid kinds of excluded periods: one reason, or two different overlapping reasons.")
    for a, _ in ELDP_DD:
        out.append(insert("ci_eldp_dd", ("id",), (a,)))
        for b, _ in ELDP_DD:
            if a != b:
                out.append(insert("ci_eldp_dd", ("id",), (a + b,)))

    section("Boxes of the ELDP form.")
    for tag, required, name in k_eldp_rows():
        out.append(insert("k_eldp", ("tag", "pov", "popis"), (tag, int(required), name)))

    section("Boxes of the registration form, mandatory per kind of action.")
    for tag, flags, name in K_PRODHL:
        values = (tag,) + tuple(int(f) for f in flags) + (name,)
        out.append(insert("k_prodhl", ("tag", "pov_1", "pov_2", "pov_3", "pov_4", "pov_5", "popis"), values))

    section("Column layouts of the person list and their default copy.")
    for table in ("columns1", "columns1X"):
        for agenda, columns in COLUMNS.items():
            for placing, (tag, caption, width, alignment, visible, colname) in enumerate(columns, 1):
                out.append(
                    insert(
                        table,
                        ("typ", "tag", "caption", "width", "alignment", "visible", "placing", "colname"),
                        (agenda, tag, caption, width, alignment, visible, placing, colname),
                    )
                )
    return "\n".join(out).lstrip("\n")


def main():
    with open(TEMPLATE, encoding="utf-8") as f:
        text = f.read()
    parts = {
        "@PERSON_TABLES@": "\n\n".join(person_table_sql(t, c) for t, c in PERSON_TABLES),
        "@CODE_TABLES@": code_tables_sql(),
        "@COLUMN_LAYOUT_TABLES@": column_layout_tables_sql(),
        "@PERSON_PROCEDURES@": person_procedures_sql(),
        "@COPY_FILE_PERSONS@": copy_file_persons_sql(),
        "@DATA@": data_sql(),
    }
    for key, value in parts.items():
        if key not in text:
            sys.exit("%s: placeholder %s missing" % (TEMPLATE, key))
        text = text.replace(key, value)
    with open(OUTPUT, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print("wrote %s" % os.path.relpath(OUTPUT, ROOT))


if __name__ == "__main__":
    main()
