#!/usr/bin/env python3
"""Writes the TableMaster and FieldMaster rows of the definitions database
(data/definitions/02-tables.sql and 03-fields.sql) from the application schema
(data/schema/*.sql, the text blank.db is built from).

Ids are stable: a table or column that already has an id in the files keeps it;
new ones get the next free id. A table or column that left the schema loses its
row, and its id is remembered in a "retired" comment so it is never given again.

Run it after every change to the schema:
    python3 scripts/gen-fieldmaster.py
"""
import os
import re
import sqlite3
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCHEMA_DIR = os.path.join(ROOT, "data", "schema")
TABLES_SQL = os.path.join(ROOT, "data", "definitions", "02-tables.sql")
FIELDS_SQL = os.path.join(ROOT, "data", "definitions", "03-fields.sql")

# Kinds of table (tblType); an upgrade creates new tables in this order.
CODES, MAIN, OWNED, LINES, LOGS, VIEWS = 1, 2, 3, 4, 5, 6
TABLE_TYPES = {
    "SystemValues": CODES, "ListValues": CODES, "SystemOptions": CODES, "UserOptions": CODES,
    "AlertTypes": CODES, "Params": CODES, "LetterParams": CODES, "RunTypes": CODES,
    "Customer": MAIN, "Contact": MAIN, "Employee": MAIN, "Product": MAIN, "Service": MAIN,
    "Letters": MAIN, "Run": MAIN, "CalendarDay": MAIN, "RecurringAppointment": MAIN,
    "Pet": OWNED, "Appointment": OWNED, "Invoice": OWNED, "EmployeeUnavailTimes": OWNED,
    "Alert": OWNED,
    "PetGroom": LINES, "PetPhotos": LINES, "PetVaccinations": LINES,
    "AppointmentServices": LINES, "InvoiceProducts": LINES, "LetterPrint": LINES,
    "ErrorLog": LOGS, "SystemLog": LOGS, "PetBDaysTemp": LOGS,
}
DEFAULT_TABLE_TYPE = OWNED

# The table whose rows a view shows, where the view carries that table's key:
# a screen that shows the view saves and deletes through that table.
VIEW_MASTERS = {
    "vwCustAddress": "Customer",
    "vwContactAddress": "Contact",
    "vwEmployeeAddress": "Employee",
    "vwBusinessAddress": "SystemOptions",
    "qApptList": "Appointment",
    "qGroomersWorksheet": "Appointment",
    "vwCustPet": "Pet",
    "vwCustPetGroom": "PetGroom",
    "vwCustAppt": "Appointment",
    "vwCustInvoice": "Invoice",
}

# Columns whose kind the declared type does not tell.
COLOUR_COLUMNS = {("UserOptions", "optReadOnlyColour"), ("UserOptions", "optCurrentColour")}
DATE_COLUMNS = {("PetBDaysTemp", "petDOB"), ("PetBDaysTemp", "BDThisYear"), ("PetBDaysTemp", "BDNextYear")}

# The per-edition address templates are copies of the live address views; no
# screen reads them.
TEMPLATE_VIEW = re.compile(r"^vw(AUS|CAN|INT|UKG|USA)(Business|Contact|Cust|Employee)Address$")


def load_schema():
    db = sqlite3.connect(":memory:")
    for name in sorted(os.listdir(SCHEMA_DIR)):
        if name.endswith(".sql"):
            with open(os.path.join(SCHEMA_DIR, name), encoding="utf-8") as f:
                db.executescript(f.read())
    return db


def column_definition(create_sql, column):
    """The text of one column's definition in a CREATE TABLE statement."""
    body = re.sub(r"--[^\n]*", "", create_sql)
    body = body[body.index("(") + 1:body.rindex(")")]
    parts, depth, start = [], 0, 0
    for i, ch in enumerate(body):
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        elif ch == "," and depth == 0:
            parts.append(body[start:i])
            start = i + 1
    parts.append(body[start:])
    for part in parts:
        words = part.split(None, 1)
        if words and words[0].strip('"[]`').lower() == column.lower():
            return words[1] if len(words) > 1 else ""
    return ""


def classify(table, kind, create_sql, col, table_columns):
    """The data type code and width of a column."""
    _, name, decl, _, _, pk = col
    decl = (decl or "").upper()
    width = 0
    m = re.match(r"TEXT\((\d+)\)", decl)
    if m:
        width = int(m.group(1))
    if kind == "view":
        # A column taken over from a table keeps that column's kind.
        src = table_columns.get(name.lower())
        if src and src[2] == decl:
            # A view numbers nothing: its copy of a table's key is a plain number.
            return ("N" if src[0] == "A" else src[0]), src[1]
        if decl == "":
            return "S", 0
    if (table, name) in COLOUR_COLUMNS:
        return "L", 0
    if (table, name) in DATE_COLUMNS:
        return "D", 0
    definition = column_definition(create_sql, name).upper() if kind == "table" else ""
    if decl == "INTEGER":
        if pk and "AUTOINCREMENT" in definition:
            return "A", 0
        if re.search(r"IN\s*\(\s*0\s*,\s*-1\s*\)", definition):
            return "B", 0
        return "N", 0
    if decl == "REAL":
        return "C", 0
    if width:
        # Times of day kept as "hh:nn" text are the only five-character texts.
        return ("T" if width == 5 else "S"), width
    if decl == "TEXT":
        return ("D" if "GLOB" in definition else "M"), 0
    sys.exit(f"{table}.{name}: no data type code for the declared type '{decl}'")


def read_existing():
    tables, fields, retired_tables, retired_fields = {}, {}, {}, {}
    if os.path.exists(TABLES_SQL):
        for line in open(TABLES_SQL, encoding="utf-8"):
            m = re.match(r"\s*\((\d+), '([^']+)', (NULL|\d+), (\d+)\)", line)
            if m:
                tables[m.group(2)] = int(m.group(1))
            m = re.match(r"-- retired table (\S+) (\d+)", line)
            if m:
                retired_tables[m.group(1)] = int(m.group(2))
    by_id = {v: k for k, v in {**retired_tables, **tables}.items()}
    if os.path.exists(FIELDS_SQL):
        for line in open(FIELDS_SQL, encoding="utf-8"):
            m = re.match(r"\s*\((\d+), (\d+), '([^']+)'", line)
            if m and int(m.group(1)) in by_id:
                fields[(by_id[int(m.group(1))], m.group(3))] = int(m.group(2))
            m = re.match(r"-- retired column (\S+) (\S+) (\d+) (\d+)", line)
            if m:
                retired_fields[(m.group(1), m.group(2))] = int(m.group(4))
    return tables, fields, retired_tables, retired_fields


def sql_text(value):
    if value is None:
        return "NULL"
    return "'" + str(value).replace("'", "''") + "'"


def main():
    db = load_schema()
    objects = [(name, kind, sql) for name, kind, sql in db.execute(
        "SELECT name, type, sql FROM sqlite_master WHERE type IN ('table', 'view') "
        "AND name NOT LIKE 'sqlite_%' ORDER BY rowid")
        if not TEMPLATE_VIEW.match(name)]
    old_tables, old_fields, retired_tables, retired_fields = read_existing()

    # Table ids.
    used = set(old_tables.values()) | set(retired_tables.values())
    next_id = max(used, default=0) + 1
    table_ids = {}
    for name, _, _ in objects:
        if name in old_tables:
            table_ids[name] = old_tables[name]
        else:
            table_ids[name] = next_id
            next_id += 1
    for name, tid in old_tables.items():
        if name not in table_ids:
            retired_tables[name] = tid

    # Column kinds of the tables, for the views that show them.
    table_columns = {}
    columns = {}
    for name, kind, sql in objects:
        columns[name] = db.execute(f"PRAGMA table_info('{name}')").fetchall()
    for name, kind, sql in objects:
        if kind == "table":
            for col in columns[name]:
                code, width = classify(name, kind, sql, col, {})
                table_columns.setdefault(col[1].lower(), (code, width, (col[2] or "").upper()))

    # Rows.
    field_rows = {}
    for name, kind, sql in objects:
        tid = table_ids[name]
        taken = {fid for (t, _), fid in old_fields.items() if t == name}
        taken |= {fid for (t, _), fid in retired_fields.items() if t == name}
        next_fid = max(taken, default=0) + 1
        rows = []
        present = set()
        for col in columns[name]:
            cname = col[1]
            present.add(cname)
            if (name, cname) in old_fields:
                fid = old_fields[(name, cname)]
            else:
                fid = next_fid
                next_fid += 1
            code, width = classify(name, kind, sql, col, table_columns)
            rows.append((fid, cname, code, width, col[4] if kind == "table" else None))
        for (t, cname), fid in old_fields.items():
            if t == name and cname not in present:
                retired_fields[(t, cname)] = fid
        field_rows[name] = sorted(rows)
    for (t, cname), fid in old_fields.items():
        if t not in table_ids:
            retired_fields[(t, cname)] = fid

    header = ("-- Written by scripts/gen-fieldmaster.py from data/schema; run it again after a\n"
              "-- schema change. Ids never change and are never given twice.\n")
    with open(TABLES_SQL, "w", encoding="utf-8") as f:
        f.write("-- TableMaster: the tables and views of the application database.\n")
        f.write(header)
        f.write("-- tblType, the order in which an upgrade creates new tables: 1 codes and\n"
                "-- settings, 2 main records, 3 records that belong to a main record, 4 their\n"
                "-- lines, 5 logs and work tables, 6 views (never created by an upgrade).\n"
                "-- tblMasterTableId: for a view, the table whose rows it shows and through\n"
                "-- which a screen saves and deletes; NULL for a table (its own master).\n\n")
        f.write("INSERT INTO TableMaster (tblId, tblTableName, tblMasterTableId, tblType) VALUES\n")
        lines = []
        for name, kind, _ in sorted(objects, key=lambda o: table_ids[o[0]]):
            master = VIEW_MASTERS.get(name) if kind == "view" else None
            ttype = VIEWS if kind == "view" else TABLE_TYPES.get(name, DEFAULT_TABLE_TYPE)
            if kind == "table" and name not in TABLE_TYPES:
                print(f"note: {name} has no kind in TABLE_TYPES; given {DEFAULT_TABLE_TYPE}", file=sys.stderr)
            lines.append(f"  ({table_ids[name]}, {sql_text(name)}, "
                         f"{table_ids[master] if master else 'NULL'}, {ttype})")
        f.write(",\n".join(lines) + ";\n")
        for name, tid in sorted(retired_tables.items(), key=lambda r: r[1]):
            f.write(f"-- retired table {name} {tid}\n")

    with open(FIELDS_SQL, "w", encoding="utf-8") as f:
        f.write("-- FieldMaster: every column of the tables and views of TableMaster.\n")
        f.write(header)
        f.write("-- fldDataType: A autonumber, N whole number, S text of fldLength characters,\n"
                "-- T time of day as \"hh:nn\" text, M long text, C money, B yes/no (-1/0),\n"
                "-- D date and time, L colour number. fldDefaultValue is the column's DEFAULT\n"
                "-- as SQL (text defaults keep their quotes).\n")
        for name, kind, _ in sorted(objects, key=lambda o: table_ids[o[0]]):
            tid = table_ids[name]
            f.write(f"\n-- {name}\n")
            f.write("INSERT INTO FieldMaster (fldTableId, fldId, fldName, fldDataType, fldLength, fldDefaultValue) VALUES\n")
            f.write(",\n".join(
                f"  ({tid}, {fid}, {sql_text(cname)}, '{code}', {width}, {sql_text(default)})"
                for fid, cname, code, width, default in field_rows[name]) + ";\n")
        if retired_fields:
            f.write("\n")
        for (t, cname), fid in sorted(retired_fields.items()):
            tid = table_ids.get(t, retired_tables.get(t, 0))
            f.write(f"-- retired column {t} {cname} {tid} {fid}\n")


if __name__ == "__main__":
    main()
