#include "DbTransaction.h"

#include "DataEnv.h"
#include "ZXError.h"
#include "cmnDbExecute.h"

using quorveldbsql::DataEnv;

DbTransaction::DbTransaction()
{
    m_level = DataEnv::instance().BeginTrans();
    m_open = true;
}

DbTransaction::~DbTransaction()
{
    if (!m_open)
        return;
    try {
        Rollback();
    } catch (...) {
        // The failure that brought us here is the one to report.
    }
}

void DbTransaction::Commit()
{
    DataEnv& env = DataEnv::instance();
    // An inner unit left open (it should have been closed by its own guard) is
    // kept with this one.
    if (!m_open || env.transLevel() < m_level)
        zx::Raise(3034, QStringLiteral("You tried to commit or rollback without first beginning a transaction."),
                  QStringLiteral("QuorvelDbSql - CommitTrans"));
    while (env.transLevel() >= m_level)
        env.CommitTrans();
    m_open = false;
}

void DbTransaction::Rollback()
{
    if (!m_open)
        return;
    m_open = false;
    DataEnv& env = DataEnv::instance();
    // When the engine has ended the transaction itself (a full disk), there is
    // nothing left to roll back.
    while (env.transLevel() >= m_level)
        env.RollbackTrans();
}

bool DbTransaction::Active()
{
    return DataEnv::instance().transLevel() > 0;
}

DbReadSnapshot::DbReadSnapshot()
{
    if (cmnDbExecute::ReadSnapshotOnThread())
        return;  // the reads are part of the one open already
    DataEnv& env = DataEnv::instance();
    if (env.isOpen())
        m_snapshot = std::make_unique<cmnDbExecute::ReadSnapshot>(env.database());
}

DbReadSnapshot::~DbReadSnapshot() = default;
