#pragma once
// The one place tests set the session from: a fresh session object with the
// few values a started program always has, which each test then changes field
// by field (basMain::Session().sopUseAlerts = true).
#include "Session.h"
#include "basMain.h"

namespace shelltest {

inline basMain::SessionState& FreshSession()
{
    basMain::ResetSession();
    basMain::SessionState& s = basMain::Session();
    s.sReadyText = QStringLiteral("Ready.");
    s.sopAutoBackupNbr = 1;
    s.sopAutoBackupPeriod = 2;
    return s;
}

}  // namespace shelltest
