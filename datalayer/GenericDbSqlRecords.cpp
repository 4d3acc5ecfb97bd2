// The definition-driven record SQL: search, save, view and delete of any
// screen's records from packed field records, and the small list and
// dependency helpers beside them.
#include "GenericDbSql.h"

#include "Currency.h"
#include "DataEnv.h"
#include "DbField.h"
#include "Database.h"
#include "DbTransaction.h"
#include "DbValue.h"
#include "GenericDbSqlInternal.h"
#include "ZXError.h"
#include "JetSqlFunctions.h"
#include "StoredRules.h"
#include "TextOrder.h"
#include "cmnDbExecute.h"

#include <QHash>
#include <algorithm>
#include <QRegularExpression>
#include <sqlite3.h>

using quorveldbsql::DataEnv;

namespace quorveldbsql {
namespace {

bool isTextCode(const QString& c)
{
    return c == QLatin1String("S") || c == QLatin1String("T") || c == QLatin1String("M");
}

bool isWholeCode(const QString& c)
{
    return c == QLatin1String("N") || c == QLatin1String("A") || c == QLatin1String("K") || c == QLatin1String("U");
}

QVariant typed(const QString& value, const char* type)
{
    return cmnDbExecute::ToParamValue(value, cmnDbExecute::ParamDef{QString(), QString::fromLatin1(type), 0});
}

// A grid's order as the catalogue sorts a kept read in itself: the select
// clause's columns are plain names; no keys when any is something else.
cmnDbExecute::Catalogue::KeptOrder keptOrder(const QString& select, const QString& order)
{
    QList<QStringView> columns;
    for (QStringView c : QStringView(select).split(QLatin1Char(','))) {
        columns.append(c.trimmed());
        if (!cmnDbExecute::IsIdentifier(columns.back()))
            return {};
    }
    return cmnDbExecute::Catalogue::KeptOrder::Of(columns, order);
}

}  // namespace

void CheckIdentifier(const QString& name, const QString& source)
{
    if (!cmnDbExecute::IsIdentifier(name))
        RaiseString(11020, {name}, source);
}

QVariant CriterionValue(Database& db, const QString& code, const QString& value)
{
    if (isTextCode(code))
        return value;
    // A number is read as the user typed it, in the user's locale, as saves read
    // it: "1.234" under German is one thousand two hundred and thirty-four.
    if (isWholeCode(code)) {
        // Plain digits (a key, mostly) read the same in every locale.
        const qsizetype from = value.startsWith(QLatin1Char('-')) ? 1 : 0;
        bool digits = value.size() > from && value.size() <= 18;
        for (qsizetype i = from; digits && i < value.size(); ++i)
            digits = value[i] >= QLatin1Char('0') && value[i] <= QLatin1Char('9');
        if (digits)
            return value.toLongLong();
    }
    if (code == QLatin1String("C") || isWholeCode(code)) {
        if (const auto amount = zx::Currency::parseTyped(value)) {
            const QString plain = amount->toDbText();
            if (code == QLatin1String("C"))
                return typed(plain, "money");
            bool whole = false;
            const qint64 n = plain.toLongLong(&whole);
            return whole ? QVariant(n) : QVariant(amount->toDouble());
        }
    }
    // Checks the value for its code (an unknown code fails with 10200) and gives
    // numbers as numbers, "True"/"False" as -1/0 and dates as quoted date text.
    QString formatted = value;
    db.FormatValueForDb(code, formatted);
    if (code == QLatin1String("D"))
        return formatted.mid(1, formatted.size() - 2);
    if (code == QLatin1String("C"))
        return typed(formatted, "money");
    bool ok = false;
    const qint64 whole = formatted.trimmed().toLongLong(&ok);
    if (ok)
        return whole;
    return formatted.trimmed().toDouble();
}

QVariant SaveValue(Database& db, const QString& code, const QString& value)
{
    if (isTextCode(code))
        return value.isEmpty() ? QVariant() : QVariant(value);
    if (!isWholeCode(code) && code != QLatin1String("L") && code != QLatin1String("C") && code != QLatin1String("B")
        && code != QLatin1String("D")) {
        QString v = value;
        db.FormatValueForDb(code, v);  // fails with 10200
    }
    if (value.isEmpty())
        return QVariant();
    if (code == QLatin1String("C"))
        return typed(value, "money");
    if (code == QLatin1String("B"))
        return typed(value, "bool");
    if (code == QLatin1String("D")) {
        QString v = value;
        db.FormatValueForDb(code, v);  // fails with 10205 for what is not a date
        return typed(value, "timestamp");
    }
    return typed(value, "int");  // whole numbers, keys and colours
}

}  // namespace quorveldbsql

namespace {

using namespace quorveldbsql;

// A LIKE pattern (with "\" as its escape) for the values that begin with the
// text, or, for a text ending in "*", for the text itself. A typed "%" (any
// run of characters) and "_" (any one character) keep their pattern meaning, so
// "S%th" finds Smith; "*" and "\" are ordinary characters.
QString likePattern(const QString& value)
{
    QString p;
    p.reserve(value.size() + 4);
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            p += QLatin1Char('\\');
        p += c;
    }
    if (!value.endsWith(QLatin1Char('*')))
        p += QLatin1Char('%');
    return p;
}

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

// Whether the engine takes the pattern: past its limit it refuses the whole
// search as "too complex", which says nothing to the user.
bool likePatternFits(const QString& pattern)
{
    sqlite3* h = zx::SqliteHandle(DataEnv::instance().database());
    const int limit = h ? sqlite3_limit(h, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1) : 50000;
    return pattern.size() * 3 <= limit || pattern.toUtf8().size() <= limit;
}

// A saved column's value as the screens read it back.
QString viewText(const QString& code, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (code == QLatin1String("B"))
        return zx::DbValue::ToBool(v) ? QStringLiteral("True") : QStringLiteral("False");
    if (code == QLatin1String("C") || v.typeId() == QMetaType::Double) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok) {
            QString s = zx::Currency::fromDouble(d).toString();  // 4 decimals
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
            return s;
        }
    }
    return v.toString();
}

// The declared widths of a table's text columns (TEXT(n)), by column name
// without case; read once per table from the schema of the open database.
QHash<QString, int> textWidths(const QString& table)
{
    static QHash<QString, QHash<QString, int>> cache;  // "<file>|<table>", lower case
    DataEnv& env = DataEnv::instance();
    const QString cacheKey = env.database().databaseName() + QLatin1Char('|') + table.toLower();
    const auto it = cache.constFind(cacheKey);
    if (it != cache.constEnd())
        return it.value();
    static const QRegularExpression width(QStringLiteral("^\\s*(?:VAR)?(?:CHAR|TEXT)\\s*\\(\\s*(\\d+)\\s*\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QHash<QString, int> widths;
    const zx::Recordset rs =
        env.commands().ExecuteSqlRecordset(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
    for (qint64 i = 0; i < rs.recordCount(); ++i) {
        const QRegularExpressionMatch m = width.match(rs.valueAt(i, 1).toString());
        if (m.hasMatch())
            widths.insert(rs.valueAt(i, 0).toString().toLower(), m.captured(1).toInt());
    }
    cache.insert(cacheKey, widths);
    return widths;
}

// Refuses a text longer than its column holds (11022, naming the field): a
// value is never cut on its way to the database. Characters are counted as the
// user sees them, so an emoji is one, not two UTF-16 units.
void CheckFits(const QString& table, const DbField& r, const QString& source)
{
    const int width = textWidths(table).value(r.FieldName.toLower(), 0);
    if (width <= 0 || r.FieldValue.size() <= width)
        return;
    const qsizetype shown = cmnDbExecute::ShownLength(r.FieldValue);
    if (shown > width)
        RaiseString(11022, {r.FieldName, QString::number(shown), QString::number(width)}, source);
}

struct Column {
    QString name;
    bool isKey = false;     // the column that chooses the table's row
    bool hasValue = false;  // written
    QVariant value;
};

}  // namespace

void GenericDbSql::searchSql(const QString& sGridSelectClause, const QString& sGridOrderClause,
                             const QString& sSelectTable, const DbFields& colDbFields, const QString& source,
                             QString& sql, QVariantList& values)
{
    // Built in one piece: a screen's grids run this for every row moved to.
    qsizetype room = sGridSelectClause.size() + sSelectTable.size() + sGridOrderClause.size() + 48;
    for (const DbField& r : colDbFields)
        room += r.FieldName.size() + 24;
    sql.clear();
    sql.reserve(room);
    sql += QLatin1String("SELECT DISTINCT ");
    sql += sGridSelectClause;
    sql += QLatin1String(" FROM ");
    sql += sSelectTable;
    sql += QLatin1Char(' ');
    bool first = true;
    for (const DbField& r : colDbFields) {
        if (r.FieldValue.isEmpty())
            continue;
        CheckIdentifier(r.FieldName, source);
        sql += first ? QLatin1String("WHERE ") : QLatin1String(" AND ");
        first = false;
        sql += r.FieldName;
        if (isTextCode(r.DataType)) {
            const QString pattern = likePattern(r.FieldValue);
            if (!likePatternFits(pattern))
                RaiseString(11050, {r.FieldName, QString::number(cmnDbExecute::ShownLength(r.FieldValue))}, source);
            // LIKE ignores the case of ASCII letters only. A criterion with any
            // other character is compared by the program's own folding; an ASCII
            // one keeps LIKE, which the column's index serves.
            if (isAscii(pattern)) {
                sql += QLatin1String(" LIKE ? ESCAPE '\\'");
            } else {
                sql.chop(r.FieldName.size());
                sql += QLatin1String("foldlike(?, ");
                sql += r.FieldName;
                sql += QLatin1Char(')');
            }
            values << pattern;
        } else {
            sql += QLatin1String(" = ?");
            values << CriterionValue(*m_database, r.DataType, r.FieldValue);
        }
    }
    if (!sGridOrderClause.isEmpty()) {
        sql += QLatin1String(" ORDER BY ");
        sql += sGridOrderClause;
    }
}

zx::Recordset GenericDbSql::GenericSearch(const QString& sGridSelectClause, const QString& sGridOrderClause,
                                          const QString& sSelectTable, const DbFields& colDbFields)
{
    const QString source = QStringLiteral("QuorvelDbSql - GenericSearch");
    return zx::Guard(source, [&] {
        QString sql;
        QVariantList values;
        searchSql(sGridSelectClause, sGridOrderClause, sSelectTable, colDbFields, source, sql, values);
        return DataEnv::instance().commands().ExecuteSqlRecordset(sql, values);
    });
}

void GenericDbSql::GenericSearchEach(const QString& sGridSelectClause, const QString& sGridOrderClause,
                                     const QString& sSelectTable, const DbFields& colDbFields,
                                     const std::function<void(const cmnDbExecute::RowView&)>& onRow, bool bKeep)
{
    const QString source = QStringLiteral("QuorvelDbSql - GenericSearchEach");
    zx::Guard(source, [&] {
        QString sql;
        QVariantList values;
        if (bKeep) {
            // A kept read is sorted by the catalogue where it can.
            const cmnDbExecute::Catalogue::KeptOrder order = keptOrder(sGridSelectClause, sGridOrderClause);
            searchSql(sGridSelectClause, order.keys.isEmpty() ? sGridOrderClause : QString(), sSelectTable,
                      colDbFields, source, sql, values);
            DataEnv::instance().commands().ExecuteSqlEachKept(sql, values, onRow, {}, order);
        } else {
            searchSql(sGridSelectClause, sGridOrderClause, sSelectTable, colDbFields, source, sql, values);
            DataEnv::instance().commands().ExecuteSqlEach(sql, values, onRow);
        }
    });
}

qint64 GenericDbSql::GenericInsertUpdate(const QStringList& colTables, const DbFields& colDbFields, int iEditMode)
{
    const QString source = QStringLiteral("QuorvelDbSql - GenericInsertUpdate");
    return zx::Guard(source, [&]() -> qint64 {
        const bool inserting = iEditMode == 2;
        cmnDbExecute::Catalogue& sql = DataEnv::instance().commands();

        // Carried from table to table: the key a "U" record of the next table takes.
        QString keyValue;
        QString keyField;
        QString keyType;
        bool autoNumberMet = false;
        QList<QPair<QString, QString>> mailPasswords;  // user id, password: kept once the save commits

        DbTransaction tx;
        for (const QString& table : colTables) {
            CheckIdentifier(table, source);
            QList<Column> columns;
            bool hasAutoNumber = false;
            bool collected = false;
            QString mailPassword;
            bool hasMailPassword = false;

            for (const DbField& r : colDbFields) {
                if (r.TableName != table)
                    continue;
                CheckIdentifier(r.FieldName, source);
                const QString& code = r.DataType;
                Column c;
                c.name = r.FieldName;
                if (code == QLatin1String("A")) {
                    keyField = r.FieldName;
                    keyValue = r.FieldValue.isEmpty() ? QStringLiteral("-1") : r.FieldValue;
                    keyType = code;
                    c.isKey = true;
                    hasAutoNumber = autoNumberMet = true;
                } else if (code == QLatin1String("U")) {
                    if (keyValue.isEmpty())
                        RaiseString(11000, {r.FieldName}, source);
                    keyField = r.FieldName;
                    c.isKey = true;
                    if (inserting) {
                        c.hasValue = true;
                        c.value = CriterionValue(*m_database, keyType, keyValue);
                    }
                } else if (code == QLatin1String("M")) {
                    CheckFits(table, r, source);
                    c.hasValue = true;
                    c.value = SaveValue(*m_database, code, r.FieldValue);
                } else if (!keyField.isEmpty() || collected) {
                    if (IsLoginPasswordColumn(table, r.FieldName)) {
                        // Only ever a hash; an empty field leaves the stored password alone.
                        if (r.FieldValue.isEmpty())
                            continue;
                        c.value = HashPassword(r.FieldValue, source);
                    } else if (IsEmailPasswordColumn(table, r.FieldName)) {
                        // The secret store keeps it; the column stays empty.
                        mailPassword = r.FieldValue;
                        hasMailPassword = true;
                    } else {
                        CheckFits(table, r, source);
                        c.value = SaveValue(*m_database, code, r.FieldValue);
                    }
                    c.hasValue = true;
                } else {
                    keyField = r.FieldName;
                    keyValue = r.FieldValue.isEmpty() ? QStringLiteral("-1") : r.FieldValue;
                    keyType = code;
                    c.isKey = true;
                    if (inserting) {
                        CheckFits(table, r, source);
                        c.hasValue = true;
                        c.value = SaveValue(*m_database, code, r.FieldValue);
                    }
                }
                collected = collected || c.hasValue;
                columns.append(c);
            }
            if (!collected)
                continue;  // nothing of this record lives in this table

            QVariant key;
            QString shownKey;
            if (!keyField.isEmpty()) {
                shownKey = keyValue;
                m_database->FormatValueForDb(keyType, shownKey);
                key = CriterionValue(*m_database, keyType, keyValue);
            }

            auto insertRow = [&](bool withKey) {
                QStringList names;
                QStringList marks;
                QVariantList values;
                for (const Column& c : columns) {
                    if (c.hasValue) {
                        names << c.name;
                        values << c.value;
                    } else if (withKey && c.isKey && c.name == keyField && !hasAutoNumber) {
                        names << c.name;  // a row added on update keeps its key
                        values << key;
                    } else {
                        continue;
                    }
                    marks << QStringLiteral("?");
                }
                sql.ExecuteSqlAction(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                     values);
                return sql.ExecuteSqlRecordset(QStringLiteral("SELECT last_insert_rowid()")).valueAt(0, 0).toLongLong();
            };

            // The table's stored-state rules, as the rows stand now (rowId 0: a new row).
            auto checkParents = [&](qint64 existing) {
                storedrules::Write w;
                w.table = table;
                w.kind = existing == 0 ? storedrules::WriteKind::Insert : storedrules::WriteKind::Update;
                w.rowId = existing;
                for (const Column& c : columns)
                    if (c.hasValue)
                        w.values.insert(c.name, c.value);
                storedrules::CheckStoredRules(w, source);
                // A booking made the first of a series: its series' rules too,
                // and the series routine run in the same change asks them again.
                if (existing != 0 && table.compare(QLatin1String("Appointment"), Qt::CaseInsensitive) == 0) {
                    const auto series = std::find_if(columns.cbegin(), columns.cend(), [](const Column& c) {
                        return c.hasValue && c.name.compare(QLatin1String("aptRecurringAppt"), Qt::CaseInsensitive) == 0;
                    });
                    if (series != columns.cend() && series->value.toLongLong() > 0
                        && sql.ExecuteSqlRecordset(QStringLiteral("SELECT ifnull(aptRecurringAppt, 0) FROM Appointment "
                                                                  "WHERE rowid = ?"),
                                                   {existing})
                                   .valueAt(0, 0)
                                   .toLongLong()
                               == 0) {
                        w.kind = storedrules::WriteKind::SeriesStart;
                        storedrules::CheckStoredRules(w, source);
                        if (storedrules::UserChange* change = storedrules::UserChange::Current())
                            change->NoteSeriesStarted(series->value.toLongLong());
                    }
                }
            };

            qint64 rowId = 0;
            if (inserting) {
                checkParents(0);
                rowId = insertRow(false);
            } else {
                const zx::Recordset found =
                    keyField.isEmpty()
                        ? sql.ExecuteSqlRecordset(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid LIMIT 1").arg(table))
                        : sql.ExecuteSqlRecordset(
                              QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1").arg(table, keyField),
                              {key});
                if (found.recordCount() == 0) {
                    if (hasAutoNumber) {
                        // Deleted elsewhere since it was shown: a table with rules
                        // says so by its own number.
                        if (const qint64 gone = key.toLongLong(); gone > 0)
                            checkParents(gone);
                        RaiseString(11003, {shownKey}, source);
                    }
                    checkParents(0);
                    rowId = insertRow(true);
                } else {
                    rowId = found.valueAt(0, 0).toLongLong();
                    checkParents(rowId);
                    QStringList sets;
                    QVariantList values;
                    for (const Column& c : columns) {
                        if (c.hasValue && !c.isKey) {
                            sets << c.name + QStringLiteral(" = ?");
                            values << c.value;
                        }
                    }
                    values << rowId;
                    if (!sets.isEmpty())
                        sql.ExecuteSqlAction(
                            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets.join(QStringLiteral(", "))),
                            values);
                }
            }
            if (!keyField.isEmpty()) {
                // The saved row's key: the new auto-number after an insert.
                const QVariant saved =
                    sql.ExecuteSqlRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(keyField, table), {rowId})
                        .valueAt(0, 0);
                keyValue = saved.toString();
            }
            if (hasMailPassword)
                mailPasswords.append({keyValue, mailPassword});
        }
        tx.Commit();

        for (const auto& [userId, password] : mailPasswords)
            WriteEmailPassword(userId, password);

        if (!autoNumberMet)
            return 0;
        bool ok = false;
        const qint64 whole = keyValue.toLongLong(&ok);
        if (ok)
            return whole;
        const double d = keyValue.toDouble(&ok);
        return ok ? qint64(d) : 0;
    });
}

bool GenericDbSql::GenericView(const QString& sSelectClause, const QString& sTable, DbFields& colDbFields)
{
    const QString source = QStringLiteral("QuorvelDbSql - GenericView");
    return zx::Guard(source, [&] {
        if (colDbFields.isEmpty())
            RaiseString(11000, {QString()}, source);
        const DbField& key = colDbFields.first();
        CheckIdentifier(key.FieldName, source);
        const QVariant keyValue = CriterionValue(*m_database, key.DataType, key.FieldValue);
        const zx::Recordset rs = DataEnv::instance().commands().ExecuteSqlRecordset(
            QStringLiteral("SELECT ") + sSelectClause + QStringLiteral(" FROM ") + sTable + QStringLiteral(" WHERE ")
                + key.FieldName + QStringLiteral(" = ?"),
            {keyValue});
        if (rs.recordCount() == 0) {
            Warn(Message(11001));
            return false;
        }
        DbFields filled = colDbFields;
        for (qsizetype i = 1; i < filled.size(); ++i) {
            DbField& r = filled[i];
            // The select clause lists the fields in their order, mostly.
            const int column = rs.fieldIndex(r.FieldName, int(i));
            if (column < 0)
                rs.valueAt(0, r.FieldName);  // raises 3265, naming the column
            const QVariant v = rs.valueAt(0, column);
            const QString table = r.TableName.isEmpty() ? sTable : r.TableName;
            if (IsLoginPasswordColumn(table, r.FieldName))
                r.FieldValue.clear();  // never handed out
            else if (IsEmailPasswordColumn(table, r.FieldName))
                r.FieldValue = ReadEmailPassword(key.FieldValue, v);
            else
                r.FieldValue = viewText(r.DataType, v);
        }
        colDbFields = filled;
        return true;
    });
}

bool GenericDbSql::GenericDelete(const DbField& key)
{
    const QString source = QStringLiteral("QuorvelDbSql - GenericDelete");
    return zx::Guard(source, [&] {
        CheckIdentifier(key.TableName, source);
        CheckIdentifier(key.FieldName, source);
        const QVariant value = CriterionValue(*m_database, key.DataType, key.FieldValue);
        cmnDbExecute::Catalogue& sql = DataEnv::instance().commands();

        // Deletes only when exactly the one row is there, so a failure leaves every row.
        DbTransaction tx;
        const QString where = QStringLiteral(" FROM %1 WHERE %2 = ?").arg(key.TableName, key.FieldName);
        const qint64 matching = sql.ExecuteSqlRecordset(QStringLiteral("SELECT count(*)") + where, {value})
                                    .valueAt(0, 0)
                                    .toLongLong();
        if (matching != 1)
            RaiseString(11002, {}, source);
        {
            storedrules::Write w;
            w.table = key.TableName;
            w.kind = storedrules::WriteKind::Delete;
            w.rowId = sql.ExecuteSqlRecordset(QStringLiteral("SELECT rowid") + where, {value}).valueAt(0, 0).toLongLong();
            w.values.insert(key.FieldName, value);
            storedrules::CheckStoredRules(w, source);
        }
        // A list value the program relies on stays, whichever screen asks.
        if (key.TableName.compare(QLatin1String("ListValues"), Qt::CaseInsensitive) == 0
            && sql.ExecuteSqlRecordset(QStringLiteral("SELECT lstIsSystem") + where, {value}).valueAt(0, 0).toLongLong()
                   != 0)
            RaiseString(11023, {}, source);
        if (sql.ExecuteSqlAction(QStringLiteral("DELETE") + where, {value}) != 1)
            RaiseString(11002, {}, source);
        tx.Commit();
        return true;
    });
}

bool GenericDbSql::GenericAddDataList(qint64 iListType, const QString& sValue)
{
    const QString source = QStringLiteral("QuorvelDbSql - GenericAddDataList");
    return zx::Guard(source, [&] {
        DbTransaction tx;
        storedrules::CheckStoredRules(
            storedrules::WriteOf(QStringLiteral("ListValues"), storedrules::WriteKind::Insert, 0,
                                 {{QStringLiteral("lstTypeId"), iListType}, {QStringLiteral("lstValue"), sValue}}),
            source);
        if (DataEnv::instance().commands().ExecuteAction(QStringLiteral("g_InsertDataList"), {iListType, sValue}) != 1)
            RaiseString(11005, {}, source);
        tx.Commit();
        return true;
    });
}

void GenericDbSql::SetSystemListValues()
{
    zx::Guard(QStringLiteral("QuorvelDbSql - SetSystemListValues"),
              [&] { DataEnv::instance().commands().ExecuteAction(QStringLiteral("g_SetSystemListValues"), {}); });
}

qint64 GenericDbSql::CheckDeleteSubObjectCount(const QString& sCommand, qint64 iKey, int& iSubObjectFound)
{
    const QString source = QStringLiteral("QuorvelDbSql - CheckDeleteSubObjectCount");
    return zx::Guard(source, [&]() -> qint64 {
        iSubObjectFound = -1;
        if (sCommand.isEmpty())
            return 0;
        const QStringList names = sCommand.split(QLatin1Char('~'));
        for (int i = 0; i < names.size(); ++i) {
            iSubObjectFound = i;
            const QVariant count =
                DataEnv::instance().commands().ExecuteRecordset(names[i], {iKey}).valueAt(0, 0);
            const qint64 n = count.isNull() ? 0 : count.toLongLong();
            if (n > 0)
                return n;
        }
        return 0;
    });
}
