/*
 * Creates the value formatter that searches and saves share, and forwards combo look-ups to a free
 * function.
 */
#include "GenericDbSql.h"

#include "DataEnv.h"
#include "Database.h"
#include "ZXError.h"

GenericDbSql::GenericDbSql()
{
    // Created in the body, not an initialiser, so a failing constructor still passes through the
    // guard.
    zx::Guard(QStringLiteral("QuorvelDbSql - Class Initialize"), [&] { m_database = std::make_unique<Database>(); });
}

// Defined here because unique_ptr needs the complete Database type, which the header only
// forward-declares.
GenericDbSql::~GenericDbSql() = default;

zx::Recordset GenericDbSql::SelectComboValues(const QString& sCommand, const std::optional<QVariant>& vParameter,
                                              const std::optional<QVariant>& vParameter2)
{
    return zx::Guard(QStringLiteral("QuorvelDbSql - SelectComboValues"),
                     [&] { return quorveldbsql::SelectComboValues(sCommand, vParameter, vParameter2); });
}
