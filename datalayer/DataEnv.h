#pragma once
// What every instance of AppDbSql and GenericDbSql in a process shares: the
// database path, the one connection "DbSql" with its transaction nesting, and
// the catalogue of named commands bound to it. Internal to the library (and its
// tests).
#include "cmnDbExecute.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorveldbsql {

class DataEnv {
public:
    static inline const QString ConnectionName = QStringLiteral("QuorvelDbSql.DbSql");

    static DataEnv& instance();

    // The path last given to AppDbSql.DSNName.
    QString path;

    // Opens the connection on the file; given the open file again it keeps the
    // connection (and any transaction on it) as it is. Moving to another file
    // commits what is pending first.
    void open(const QString& file);
    bool isOpen() const;
    QSqlDatabase database() const;

    // The named commands, read from the compiled-in catalogue on first use.
    cmnDbExecute::Catalogue& commands();
    // Puts another catalogue in its place (tests, tools).
    void setCatalogueText(const QString& text);

    // Connection-wide nested transactions: level 1 is the transaction, deeper
    // levels are savepoints inside it. BeginTrans returns the new level. A
    // COMMIT that fails rolls the transaction back before it raises: no lock
    // is kept past a failed commit, whoever called it.
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    int transLevel();
    // Which outermost unit of work is open (a new number for each), 0 none.
    quint64 unit() { return transLevel() > 0 ? m_unit : 0; }

private:
    DataEnv();
    void exec(const QString& sql, const QString& source);

    cmnDbExecute::Catalogue m_catalogue;
    quint64 m_unit = 0;
    bool m_catalogueLoaded = false;
    QString m_openFile;
    int m_level = 0;
};

// A library string with "~1" to "~3" filled. (Stands in for the shared
// message-parameter routine until the library holds its own helper object.)
QString Message(qint32 id, const QStringList& values = {});
[[noreturn]] void RaiseString(qint32 id, const QStringList& values, const QString& source);

// The message boxes the library shows itself: warnings with the exclamation icon
// titled "QuorvelDbSql"; questions with Yes and No titled "Quorvel" (true for Yes).
void Warn(const QString& text);
bool Ask(const QString& text);

// What both classes' SelectComboValues do.
zx::Recordset SelectComboValues(const QString& sCommand, const std::optional<QVariant>& vParameter,
                                const std::optional<QVariant>& vParameter2);

}  // namespace quorveldbsql
