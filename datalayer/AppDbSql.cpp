/*
 * Forwards database work to the one shared DataEnv, wrapping most calls in zx::Guard with the
 * member's name as the error source. DSNName has to open the connection before commands can run on
 * it. Instances share that connection and its transactions, so CommitTransOnRequest also commits
 * work begun through another object.
 */
#include "AppDbSql.h"

#include "DataEnv.h"
#include "Database.h"
#include "DbValue.h"
#include "JetSqlFunctions.h"
#include "ZXError.h"

#include <QFileInfo>

using quorveldbsql::DataEnv;

AppDbSql::AppDbSql()
{
    zx::Guard(QStringLiteral("QuorvelDbSql - Class Initialize"), [&] { m_database = std::make_unique<Database>(); });
}

// Frees just this object's own helper; the shared connection stays open for the others.
AppDbSql::~AppDbSql()
{
    m_database.reset();
    m_connected = false;
}

void AppDbSql::DSNName(const QString& path)
{
    const QString source = QStringLiteral("QuorvelDbSql - DSNName Property Let");
    zx::Guard(source, [&] {
        DataEnv& env = DataEnv::instance();
        env.path = path;
        // Checked before opening because SQLite by default creates a missing file, which would
        // hide a wrong path behind an empty database. A folder is refused too.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            quorveldbsql::RaiseString(11006, {path}, source);
        env.open(path);
        m_connected = true;
    });
}

QString AppDbSql::DSNName() const
{
    return zx::Guard(QStringLiteral("QuorvelDbSql - DSNName Property Get"), [] { return DataEnv::instance().path; });
}

zx::Recordset AppDbSql::SelectComboValues(const QString& sCommand, const std::optional<QVariant>& vParameter,
                                          const std::optional<QVariant>& vParameter2)
{
    return zx::Guard(QStringLiteral("QuorvelDbSql - SelectComboValues"),
                     [&] { return quorveldbsql::SelectComboValues(sCommand, vParameter, vParameter2); });
}

void AppDbSql::SelectEachRow(const QString& sCommand, const QVariantList& params,
                             const std::function<void(const cmnDbExecute::RowView&)>& onRow, bool bKeep)
{
    zx::Guard(QStringLiteral("QuorvelDbSql - SelectEachRow"), [&] {
        QVariantList values;
        values.reserve(params.size());
        // Dates are turned into the database's own form; other values bind unchanged, in the order
        // given.
        for (const QVariant& v : params)
            values.append(v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                              ? zx::DbValue::DateToDb(v)
                              : v);
        if (bKeep)
            DataEnv::instance().commands().ExecuteEachKept(sCommand, values, onRow);
        else
            DataEnv::instance().commands().ExecuteEach(sCommand, values, onRow);
        return 0;
    });
}

void AppDbSql::pMultiUserType(const QString& value)
{
    m_multiUserType = value;
}

void AppDbSql::CommitTransOnRequest()
{
    try {
        DataEnv& env = DataEnv::instance();
        // Nothing pending, nothing to commit: an empty transaction would only take
        // the write lock and, its commit waiting for another program's reads, keep
        // every other desk from reading meanwhile.
        if (env.transLevel() == 0) {
            // Even with no transaction pending, a read snapshot may be held, and it is let go
            // here.
            if (env.isOpen())
                cmnDbExecute::EndReadSnapshot(zx::SqliteHandle(env.database()));
            m_transLevel = 0;
            return;
        }
        // A commit that fails has rolled everything back (DataEnv::CommitTrans).
        m_transLevel = env.BeginTrans();
        // The count includes the level just opened: with two pending, BeginTrans makes it 3, and
        // three commits close them all.
        for (int i = 0; i < m_transLevel; ++i)
            env.CommitTrans();
    } catch (...) {
        // Called on the way out of the program and before a backup: nothing to report.
    }
}
