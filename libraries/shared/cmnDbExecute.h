#pragma once
// Named, parameterised SQL commands. A deliverable's catalogue is a text file
// (data/commands/<Deliverable>.sql, compiled in as :/commands/<Deliverable>.sql)
// of blocks:
//
//   -- @command SelectDaysAppts
//   -- @param dteAppt text(15)
//   -- @param unnamed int
//   SELECT ... WHERE aptDate >= ? AND aptGroomerId = ?
//
// A block runs from its "@command" line to the next one (or the end of the file);
// its "@param" lines declare the parameters in placeholder order, with the types
// int, text(n), atext(n), money, bool and timestamp. Other lines starting with
// "--" are comments. A trailing ";" is dropped.
#include "Recordset.h"
#include "ZXError.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QSqlError>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace cmnDbExecute {

struct ParamDef {
    QString name;   // a label only; values bind by position
    QString type;   // "int", "text", "atext", "money", "bool", "timestamp"
    int size = 0;   // the n of text(n) and atext(n)
};

struct CommandDef {
    QString name;
    QString sql;
    QList<ParamDef> params;
    int line = 0;   // where the block starts, for messages
};

// Parses a catalogue. Raises a ZXError naming the line for a malformed block, an
// unknown parameter type or a name used twice.
QList<CommandDef> ParseCommandCatalogue(const QString& text, const QString& source = QString());

// The catalogue compiled into a deliverable as :/commands/<deliverable>.sql.
// Raises error 53 when the deliverable carries none.
QList<CommandDef> LoadCommandCatalogue(const QString& deliverable);

// Opens an SQLite file as the named connection (closing that connection first if
// it is open): busy timeout of several seconds, rollback journal (the database
// folder may be shared over a network, where WAL does not work), foreign keys
// enforced, and the SQL functions of JetSqlFunctions.h registered. The file must
// exist unless create is set. busyTimeoutMs, when above 0, replaces the usual
// wait for a lock (BusyTimeoutMs). Raises a ZXError with the engine's message.
inline constexpr int BusyTimeoutMs = 8000;
QSqlDatabase OpenDatabase(const QString& connectionName, const QString& path, bool readOnly = false,
                          bool create = false, int busyTimeoutMs = 0);

// Waits for another program's lock. A statement that writes (or begins a
// transaction, or runs inside one) waits up to the connection's timeout; a
// plain read gives up sooner, so opening a screen never hangs as long behind
// another desk's waiting writer. A wait that gave up raises the engine's
// SQLITE_BUSY, which IsLockWait() tells apart.
inline constexpr int ReadBusyTimeoutMs = 3000;
// Called (on the thread that waits) once a wait has lasted a moment, so the
// user can be shown that the program is waiting and not hung. It must not run
// any statement nor process events.
void SetLockWaitObserver(std::function<void()> observer);
// While one lives on a thread, statements there give up at once instead of
// waiting for a lock.
class NoLockWait {
public:
    NoLockWait();
    ~NoLockWait();
    NoLockWait(const NoLockWait&) = delete;
    NoLockWait& operator=(const NoLockWait&) = delete;
};
// While one lives on a thread, statements there wait for a lock at most ms
// (a step the program takes on itself and takes again later: a writer that
// waits to commit keeps every other desk from reading meanwhile).
class ShortLockWait {
public:
    explicit ShortLockWait(int ms);
    ~ShortLockWait();
    ShortLockWait(const ShortLockWait&) = delete;
    ShortLockWait& operator=(const ShortLockWait&) = delete;

private:
    int m_before;
};
// Reads that belong together (a record shown with its children) made as one
// read transaction: the file's shared lock is taken once for all of them
// instead of once per statement, and they all see one state of the file.
// Opened only when no transaction is open on the connection; a guard opened
// inside another is a no-op. It never holds the lock beyond the reads: a
// statement that writes, a transaction begun (BeginTrans calls
// EndReadSnapshot) and the thread's event loop about to wait (a message box
// shown half-way) each end it first. Reads in it wait for a writer as plain
// reads do.
class ReadSnapshot {
public:
    explicit ReadSnapshot(const QSqlDatabase& db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    sqlite3* m_handle = nullptr;  // the connection, when this guard opened the snapshot
};
// Ends the read snapshot open on the connection, if there is one.
void EndReadSnapshot(sqlite3* handle);
// Whether a read snapshot is open on the connection just now.
bool ReadSnapshotOpen(sqlite3* handle);
// Whether one is open on any connection of this thread.
bool ReadSnapshotOnThread();

// Whether the error is a wait for another program's lock that gave up.
bool IsLockWait(const zx::ZXError& e);

// A value as the database keeps it for a declared parameter type: int -> 64-bit
// whole number (halves to even), money -> REAL of 4 places, bool -> -1/0,
// timestamp -> date text, text -> text (a date as date text); null stays null, and
// for the types other than text so does a blank text. A money text in the
// database's own form ("7.25") is read as it stands, any other as typed in the
// user's locale ("7,25" under German). A value that cannot be read as the type
// raises error 13.
QVariant ToParamValue(const QVariant& value, const ParamDef& param);
// [A-Za-z_][A-Za-z0-9_]*: a plain name of a table or column.
bool IsIdentifier(QStringView name);
// Whether a text can be stored as it stands: no NUL character (it would cut the
// text short in a comparison) and no half of a UTF-16 pair (it would be stored
// as "?"). A bound text that is not raises error 5 with UnstorableTextMessage().
bool StorableText(const QString& text);
QString UnstorableTextMessage();
// The text with each NUL and each half of a UTF-16 pair replaced by U+FFFD: for
// texts that must be kept whatever they hold (an error being reported).
QString StorableCopy(const QString& text);
// How many characters a user sees in the text (grapheme clusters): an emoji,
// a flag or a letter with its accents is one.
qsizetype ShownLength(const QString& text);
// Raises the engine's own number (SQLite's extended result code) and message of a
// failed call on db, with source.
[[noreturn]] void RaiseEngineError(const QSqlDatabase& db, const QSqlError& e, const QString& source);
// A value without a declared type: dates as date text, booleans -1/0, money as a
// REAL of 4 places; anything else as it is.
QVariant ToDbValue(const QVariant& value);

struct KeptRows;

// The current row of a command being stepped, read column by column without a
// Recordset: for reads of many rows. Valid only inside the call that receives it.
// A column position of -1 (a column the result lacks) reads as null.
class RowView {
public:
    explicit RowView(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    // Row `row` of a read kept by the catalogue, read as the engine gave it.
    RowView(const KeptRows* rows, qsizetype row) : m_kept(rows), m_row(row) {}
    int columnCount() const;
    // The position of a column by name (without regard to case); -1 when there is none.
    int columnIndex(const QString& name) const;
    bool isNull(int column) const;
    bool isInteger(int column) const;  // a whole number as the engine keeps it
    bool isText(int column) const;     // a text as the engine keeps it
    qint64 toLongLong(int column) const;  // null gives 0
    QString toString(int column) const;   // null gives the empty text
    // The text of a column as UTF-8 bytes, valid until the next row.
    QByteArrayView utf8(int column) const;
    // The text toString() gives, as UTF-8: the engine's own bytes where they are
    // the same (valid until the next row), else converted into scratch.
    QByteArrayView text(int column, QByteArray& scratch) const;
    // The value as a Recordset holds it.
    QVariant value(int column) const;
    // How many rows a kept read hands in all (room can be made for them at
    // its first row); 0 for rows stepped from a statement.
    qsizetype keptRows() const;
    // What names a kept read's rows: the same number only while the very same
    // rows (values and order) are handed again; 0 for rows from a statement.
    quint64 keptSerial() const;

private:
    sqlite3_stmt* m_stmt = nullptr;
    const KeptRows* m_kept = nullptr;
    qsizetype m_row = 0;
};

// The named commands of one catalogue bound to one connection. Each command is
// prepared once on the connection and kept; values are bound by position and stay
// bound until a later call binds that position again, so a call with fewer values
// (or none) runs with the earlier values at the other positions (NULL before any).
// More values than the statement has placeholders fail with error 3265.
// Errors carry the source "<library> - <member>"; the engine's errors keep the
// engine's number (SQLite's extended result code) and message.
class Catalogue {
public:
    Catalogue(QString library, QString connectionName);
    ~Catalogue();
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    // Replaces the commands; prepared statements are dropped.
    void setCommands(const QList<CommandDef>& commands);
    bool contains(const QString& name) const { return m_commands.contains(name); }
    qsizetype size() const { return m_commands.size(); }
    // Raises error 3265 for a name that is not in the catalogue.
    const CommandDef& command(const QString& name) const;

    // Drops the prepared statements, bound values and kept reads (before the
    // connection is closed or opened again).
    void resetPrepared();

    QSqlDatabase database() const;
    const QString& connectionName() const { return m_connection; }

    // Runs a row command; the rows are fully fetched.
    zx::Recordset ExecuteRecordset(const QString& name, const QVariantList& params = {});
    // Runs an action command; returns the number of rows it touched.
    qint64 ExecuteAction(const QString& name, const QVariantList& params = {});
    // The first column of the first row (a count, a key); null when there is no row.
    QVariant ExecuteScalar(const QString& name, const QVariantList& params = {});
    // Runs a row command and hands each row to onRow as it is stepped. An error
    // raised by onRow ends the read and reaches the caller.
    void ExecuteEach(const QString& name, const QVariantList& params,
                     const std::function<void(const RowView&)>& onRow);

    // Statements built at run time from names that come from the definitions,
    // never from typed input. Every value is bound (one "?" each, in order); the
    // count must match. types, when given, types value i as ToParamValue does;
    // otherwise values go through ToDbValue.
    zx::Recordset ExecuteSqlRecordset(const QString& sql, const QVariantList& values = {},
                                      const QList<ParamDef>& types = {});
    // Hands each row to onRow as it is stepped, as ExecuteEach does.
    void ExecuteSqlEach(const QString& sql, const QVariantList& values,
                        const std::function<void(const RowView&)>& onRow, const QList<ParamDef>& types = {});

    // Reads a screen opens with again and again (every customer, in the desk's
    // order): as ExecuteEach and ExecuteSqlEach, but a result of many rows is
    // kept, and the same read asked again (same text, values and desk language)
    // hands the kept rows without reading while what it reads is unchanged:
    // nothing committed by another connection or program (PRAGMA
    // data_version), and on this one nothing changed (sqlite3_total_changes)
    // or, on a connection opened by OpenDatabase, only rows of tables the read
    // does not read, each reported by the update hook (a booking saved leaves
    // the kept customers as they are).
    // Inside a write transaction they read as the plain calls do. Only for
    // reads whose result depends on the database alone (no now() or today()).
    void ExecuteEachKept(const QString& name, const QVariantList& params,
                         const std::function<void(const RowView&)>& onRow);
    // The order the catalogue sorts a kept read's rows in itself: columns of
    // the result, each as "ORDER BY column COLLATE DESK" sorts it (nulls first,
    // then numbers by value, texts in the desk's order, blobs byte by byte),
    // rows alike in every key in the order the statement gave them. The
    // engine's sort of many rows asks the desk's collation at every step; here
    // each distinct value is compared a few times and the rows sort by rank.
    struct KeptOrder {
        struct Key {
            int column = 0;
            bool descending = false;
        };
        QList<Key> keys;  // none: the rows as the statement gives them
        // The same order as SQL ("cstLName COLLATE DESK ASC, ..."): a read that
        // is not kept is sorted by the engine.
        QString sql;

        // An ORDER BY clause (without the words ORDER BY) as keys over the
        // named result columns: each item a column named once among them, in
        // the desk's order ("name COLLATE DESK", ASC or DESC). No keys when
        // any item is something else: the engine then sorts.
        static KeptOrder Of(const QList<QStringView>& columns, const QString& order);
    };
    // With order keys, sql has no ORDER BY of its own. A named command read
    // kept (ExecuteEachKept) whose statement ends in an ORDER BY that KeptOrder
    // takes over its result columns is sorted so too.
    void ExecuteSqlEachKept(const QString& sql, const QVariantList& values,
                            const std::function<void(const RowView&)>& onRow, const QList<ParamDef>& types = {},
                            const KeptOrder& order = {});
    // A result of fewer rows is read each time: it costs little.
    static constexpr qsizetype KeptRowsAtLeast = 1000;
    // How many reads are kept at once; the one used longest ago goes first.
    static constexpr int KeptReads = 4;
    qint64 ExecuteSqlAction(const QString& sql, const QVariantList& values = {},
                            const QList<ParamDef>& types = {});

    // Asked before every action runs, with the command's name (empty for a
    // statement built at run time) and its text; it raises to refuse the
    // write. The data layer's own rules of who may write what.
    using WriteCheck = std::function<void(const QString& name, const QString& sql)>;
    void setWriteCheck(WriteCheck check) { m_writeCheck = std::move(check); }
    // Every command, for a look over the whole catalogue.
    QList<CommandDef> commands() const { return m_commands.values(); }

private:
    WriteCheck m_writeCheck;
    struct Prepared;
    Prepared& prepared(const QString& name, const QString& member);

    QString m_library;
    QString m_connection;
    QHash<QString, CommandDef> m_commands;
    QHash<QString, std::shared_ptr<Prepared>> m_prepared;
    // Reads built at run time, prepared once per text.
    QHash<QString, std::shared_ptr<Prepared>> m_adHoc;
    Prepared& preparedSql(const QString& sql, const QVariantList& values, const QList<ParamDef>& types,
                          const QString& source);
    // Binds values to the statement of sql, prepared once, and has step step it.
    void stepSql(const QString& sql, const QVariantList& values, const QList<ParamDef>& types, const QString& source,
                 const std::function<void(sqlite3_stmt*)>& step);
    struct Kept;
    QList<std::shared_ptr<Kept>> m_kept;  // the most recently used first
    // A named command's statement without its ORDER BY, and the order the
    // catalogue sorts its kept read in; no keys when the engine sorts it.
    struct NamedOrder {
        QString unsorted;
        KeptOrder order;
    };
    QHash<QString, NamedOrder> m_namedOrders;
    const NamedOrder& namedOrder(const QString& name, const QString& source);
    // Hands onRow the kept rows of key read with bound, or has read step the
    // statement (through the function it is given) and keeps what it reads,
    // sorted by order. A read that is not kept steps the statement with the
    // engine sorting it (read's first argument true).
    void eachKept(const QString& key, const QString& sqlText, const QVariantList& bound,
                  const std::function<void(const RowView&)>& onRow,
                  const std::function<void(bool, const std::function<void(sqlite3_stmt*)>&)>& read,
                  const KeptOrder& order, const QString& source);
    // Whether a kept read is still good after what this connection changed.
    static bool unchangedHere(Kept& kept, sqlite3* handle, qint64 changes);
    // The tables each kept read's statement reads, by its key.
    QHash<QString, QSet<QByteArray>> m_readTables;
};

}  // namespace cmnDbExecute
