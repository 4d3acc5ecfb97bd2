/*
 * Keeps the process's single session object and answers from it where the database lies and which
 * user mode and restriction apply.
 */
#include "Session.h"

#include "AppDbSql.h"
#include "AppsCommon.h"
#include "Common.h"
#include "Database.h"
#include "DefsSql.h"
#include "File.h"
#include "GenericDbSql.h"

namespace basMain {

SessionState& Session()
{
    static SessionState session;
    return session;
}

void ReleaseSharedObjects()
{
    SessionState& s = Session();
    s.objGenericDbSql.reset();
    s.objAppDbSql.reset();
    s.objDefsSql.reset();
    s.objCommon.reset();
    s.objFile.reset();
    s.objAppsCommon.reset();
    s.objDatabase.reset();
    s.objPresence.reset();
}

QString DatabasePath()
{
    return Session().sDatabaseFolder + DatabaseFileName;
}

QString MultiUserType()
{
    return Session().bMultiUser ? QStringLiteral("M") : QStringLiteral("S");
}

bool IsRestrictedUser()
{
    // Single-user mode keeps level 0, so the level test alone would restrict it; multi-user level
    // 2 is restricted, level 1 is not.
    return Session().bMultiUser && Session().iSecurityLevel != 1;
}

}  // namespace basMain
