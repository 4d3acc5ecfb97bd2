#include "DataEnv.h"

#include "Common.h"

#include "JetSqlFunctions.h"
#include "Prompter.h"
#include "SqliteFiles.h"
#include "QuorvelDbSqlStrings.h"
#include "StoredRules.h"
#include "ZXError.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace quorveldbsql {

DataEnv::DataEnv() : m_catalogue(QStringLiteral("QuorvelDbSql"), ConnectionName) {}

DataEnv& DataEnv::instance()
{
    // Lives as long as the process: the connection is never closed by the library.
    static DataEnv* env = new DataEnv;
    return *env;
}

void DataEnv::open(const QString& file)
{
    const QString canonical = QFileInfo(file).canonicalFilePath();
    if (isOpen() && canonical == m_openFile)
        return;
    if (isOpen()) {
        cmnDbExecute::EndReadSnapshot(zx::SqliteHandle(database()));
        while (transLevel() > 0)
            CommitTrans();
    }
    m_catalogue.resetPrepared();
    m_level = 0;
    m_openFile.clear();
    cmnDbExecute::OpenDatabase(ConnectionName, file);
    // A page cache of up to 64 MiB: the calendar's reads of a busy book come back
    // from memory instead of from the file.
    exec(QStringLiteral("PRAGMA cache_size = -65536"), QStringLiteral("QuorvelDbSql - DSNName Property Let"));
    m_openFile = canonical;
}

bool DataEnv::isOpen() const
{
    return database().isOpen();
}

QSqlDatabase DataEnv::database() const
{
    return QSqlDatabase::database(ConnectionName, false);
}

cmnDbExecute::Catalogue& DataEnv::commands()
{
    if (!m_catalogueLoaded) {
        m_catalogue.setCommands(cmnDbExecute::LoadCommandCatalogue(QStringLiteral("QuorvelDbSql")));
        m_catalogue.setWriteCheck(storedrules::CheckWriteAsked);
        m_catalogueLoaded = true;
    }
    return m_catalogue;
}

void DataEnv::setCatalogueText(const QString& text)
{
    m_catalogue.setCommands(cmnDbExecute::ParseCommandCatalogue(text, QStringLiteral("QuorvelDbSql")));
    m_catalogue.setWriteCheck(storedrules::CheckWriteAsked);
    m_catalogueLoaded = true;
}

void DataEnv::exec(const QString& sql, const QString& source)
{
    QSqlDatabase db = database();
    if (!db.isOpen())
        zx::Raise(3709, QStringLiteral("The connection is not open."), source);
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        const QSqlError e = q.lastError();
        sqlite3* h = zx::SqliteHandle(db);
        const int code = h ? sqlite3_extended_errcode(h) : e.nativeErrorCode().toInt();
        zx::Raise(code ? code : zx::err::InvalidProcedureCall,
                  zx::EngineErrorText(code, e.databaseText().isEmpty() ? e.text() : e.databaseText()),
                  source);
    }
}

int DataEnv::transLevel()
{
    // The engine ends a transaction by itself after some failures (a full disk, an
    // I/O error); the nesting then starts again from none.
    if (m_level > 0) {
        sqlite3* h = zx::SqliteHandle(database());
        if (!h || sqlite3_get_autocommit(h))
            m_level = 0;
    }
    return m_level;
}

int DataEnv::BeginTrans()
{
    const QString source = QStringLiteral("QuorvelDbSql - BeginTrans");
    // A unit of work is never made inside a read snapshot.
    cmnDbExecute::EndReadSnapshot(zx::SqliteHandle(database()));
    const int level = transLevel();
    // IMMEDIATE takes the write lock at once, so a second workstation waits for it
    // (busy timeout) instead of failing half-way through a change.
    exec(level == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT lvl%1").arg(level + 1), source);
    m_level = level + 1;
    if (level == 0)
        ++m_unit;
    return m_level;
}

void DataEnv::CommitTrans()
{
    const QString source = QStringLiteral("QuorvelDbSql - CommitTrans");
    const int level = transLevel();
    if (level == 0)
        zx::Raise(3034, QStringLiteral("You tried to commit or rollback without first beginning a transaction."), source);
    if (level > 1) {
        exec(QStringLiteral("RELEASE SAVEPOINT lvl%1").arg(level), source);
        m_level = level - 1;
        return;
    }
    try {
        exec(QStringLiteral("COMMIT"), source);
    } catch (...) {
        // A commit that fails leaves the transaction open in the engine, with the
        // write locks it took (another program still reading past the wait for
        // locks: SQLITE_BUSY). Kept, they would lock every other desk out; the
        // work goes with them, and the failure goes on to the caller.
        if (sqlite3* h = zx::SqliteHandle(database()); h && !sqlite3_get_autocommit(h))
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        m_level = 0;
        throw;
    }
    m_level = 0;
}

void DataEnv::RollbackTrans()
{
    const QString source = QStringLiteral("QuorvelDbSql - RollbackTrans");
    const int level = transLevel();
    if (level == 0)
        zx::Raise(3034, QStringLiteral("You tried to commit or rollback without first beginning a transaction."), source);
    if (level == 1) {
        exec(QStringLiteral("ROLLBACK"), source);
    } else {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT lvl%1").arg(level), source);
        exec(QStringLiteral("RELEASE SAVEPOINT lvl%1").arg(level), source);
    }
    m_level = level - 1;
}

QString Message(qint32 id, const QStringList& values)
{
    Common common;
    return common.ParseMessageParameters(GetResourceString(id), values.value(0), values.value(1), values.value(2));
}

void RaiseString(qint32 id, const QStringList& values, const QString& source)
{
    zx::Raise(id, Message(id, values), source);
}

void Warn(const QString& text)
{
    zx::MsgBox(text, zx::mb::OKOnly | zx::mb::Exclamation, QStringLiteral("QuorvelDbSql"));
}

bool Ask(const QString& text)
{
    return zx::MsgBox(text, zx::mb::YesNo | zx::mb::Question, QStringLiteral("Quorvel")) == zx::mb::Yes;
}

zx::Recordset SelectComboValues(const QString& sCommand, const std::optional<QVariant>& vParameter,
                                const std::optional<QVariant>& vParameter2)
{
    QVariantList params;
    // Null, empty and all-blank first values count as none; then the second is ignored.
    if (vParameter && !vParameter->isNull() && vParameter->isValid() && !vParameter->toString().trimmed().isEmpty()) {
        params << *vParameter;
        if (vParameter2)
            params << *vParameter2;
    }
    return DataEnv::instance().commands().ExecuteRecordset(sCommand, params);
}

}  // namespace quorveldbsql
