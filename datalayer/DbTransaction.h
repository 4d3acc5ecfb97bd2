#pragma once
#include <memory>

namespace cmnDbExecute {
class ReadSnapshot;
}

// The one transaction guard of the program: a unit of work on the shared
// connection of AppDbSql and GenericDbSql that is kept whole or not at all.
//
//     DbTransaction tx;     // begins
//     ... writes, data layer members ...
//     tx.Commit();          // keeps them
//
// Nesting is explicit and free: the outermost guard of the connection runs
// BEGIN IMMEDIATE / COMMIT (the write lock is taken at once, so a second
// workstation waits instead of failing half-way); a guard opened while another
// is open is a savepoint inside it (SAVEPOINT / RELEASE). Leaving a guard's scope
// without Commit (an error unwinding, an early return) rolls back what was done
// since that guard began; an error that passes on through the outer guards rolls
// back the whole unit.
//
// Who uses it: every AppDbSql and GenericDbSql member that writes more than one
// statement, and any screen or program code that makes several data layer calls
// one unit (a generic record save together with an AppDbSql change, say). There
// is no other guard for writes; nothing else begins or ends transactions on the
// connection, except AppDbSql::CommitTransOnRequest, which commits whatever is
// left open before a backup and at the end of the program, and DbReadSnapshot
// below, which only reads and gives way to this guard.
class DbTransaction {
public:
    DbTransaction();
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    // Keeps the work: commits when outermost, else releases the savepoint into
    // the enclosing unit. Only once; 3034 when the unit is no longer open. A
    // commit that fails (another program reading past the wait for locks) has
    // rolled the whole unit back, every lock released, before it raises.
    void Commit();
    // Undoes the work now, as leaving the scope would.
    void Rollback();

    // 1 for the outermost unit, 2 and more for units nested in it.
    int Level() const { return m_level; }
    // Whether a unit is open on the shared connection just now.
    static bool Active();

private:
    int m_level = 0;
    bool m_open = false;
};

// Reads on the shared connection that belong together (a record shown with its
// children) made under one shared lock, as one state of the file. Nothing when
// a transaction is already open. A DbTransaction begun inside it, a statement
// that writes, or the event loop about to wait for the user ends it early.
class DbReadSnapshot {
public:
    DbReadSnapshot();
    ~DbReadSnapshot();
    DbReadSnapshot(const DbReadSnapshot&) = delete;
    DbReadSnapshot& operator=(const DbReadSnapshot&) = delete;

private:
    std::unique_ptr<cmnDbExecute::ReadSnapshot> m_snapshot;
};
