/*
 * Holds the one set of replaceable functions through which the engine reaches the session and the
 * main window. It starts with defaults that read the session object and mostly do nothing for
 * window parts; callers replace single entries through services(). The shortcuts at the end look
 * up the current entry on every call, so a replacement takes effect at once.
 */
#include "EngineServices.h"

#include "QuorvelStrings.h"
#include "Session.h"
#include "ZXError.h"

namespace formengine {

namespace {

// The one place the engine reads the session object.
SessionValues fromSession()
{
    const basMain::SessionState& v = basMain::Session();
    SessionValues out;
    out.iUserId = v.iUserId;
    out.sVersion = v.sVersion;
    out.sEdition = v.sEdition;
    out.bMultiUser = v.bMultiUser;
    // Empty texts are skipped so that the default already in out survives; the same holds for the
    // run names below.
    if (!v.sReadyText.isEmpty())
        out.sReadyText = v.sReadyText;
    // Entry 1 decides for all five, since entry 0 is empty even in the defaults. Once it is
    // filled, the whole set is copied, empty entries included.
    if (!v.sEditModeNames[1].isEmpty())
        for (int i = 0; i < 5; ++i)
            out.sEditModeNames[i] = v.sEditModeNames[i];
    out.sopTimeFormatSid = v.sopTimeFormatSid;
    if (v.sopApptTimeSlots > 0)
        out.sopApptTimeSlots = v.sopApptTimeSlots;
    out.sopTax1Name = v.sopTax1Name;
    out.sopTax2Name = v.sopTax2Name;
    if (!v.sRunName.isEmpty())
        out.sRunName = v.sRunName;
    if (!v.sRunsName.isEmpty())
        out.sRunsName = v.sRunsName;
    out.sopUseTax1 = v.sopUseTax1;
    out.sopUseTax2 = v.sopUseTax2;
    out.sopDefaultChargeTypeSid = v.sopDefaultChargeTypeSid;
    // Zero counts as not set and keeps the default colour.
    if (v.optReadOnlyColour != 0)
        out.optReadOnlyColour = v.optReadOnlyColour;
    if (v.optCurrentColour != 0)
        out.optCurrentColour = v.optCurrentColour;
    return out;
}

Services defaults()
{
    // ShowScreen is left unset, so it has to be tested before it is called; calling an empty
    // std::function throws.
    Services s;
    s.Session = &fromSession;
    // The session is asked at each call, not once here, so an object created or replaced later is
    // still found. The pointer is only borrowed.
    s.Defs = [] { return basMain::Session().objDefsSql.get(); };
    s.GenericDb = [] { return basMain::Session().objGenericDbSql.get(); };
    s.AppDb = [] { return basMain::Session().objAppDbSql.get(); };
    s.SetStatusBarText = [](int, const QString&) {
        zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
    };
    s.OpenScreens = [] { return QList<ScreenForm*>(); };
    s.BringToFront = [](ScreenForm*) {};
    s.ScreenActivated = [](ScreenForm*) {};
    s.TemplateToolBar = [] { return static_cast<QToolBar*>(nullptr); };
    s.MenuItem = [](const QString&) { return static_cast<QAction*>(nullptr); };
    s.DoFormAction = [](const QString&, const QString&) {};
    s.ShowRightMenu = [](const QPoint&) {};
    s.ShowPopupMenu = [](const QString&, const QPoint&) {};
    s.IncrementFormCount = [] {};
    s.DecrementFormCount = [] {};
    s.SetCurrentObjectName = [](const QString&) {};
    s.ToolbarIcon = [](const QString&) { return QIcon(); };
    s.BeforeSetupComboLists = [] {};
    return s;
}

template <class T>
T& required(T* p)
{
    if (!p)
        zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
    return *p;
}

}  // namespace

Services& services()
{
    static Services s = defaults();
    return s;
}

void ResetServices()
{
    // Assigns into the same object, so references from services() stay valid, but every replaced
    // entry is lost.
    services() = defaults();
}

SessionValues Session()
{
    return services().Session ? services().Session() : SessionValues();
}

DefsSql& Defs()
{
    // An unset function and one that returns null end the same way, in error 91.
    return required(services().Defs ? services().Defs() : nullptr);
}

GenericDbSql& GenericDb()
{
    return required(services().GenericDb ? services().GenericDb() : nullptr);
}

AppDbSql& AppDb()
{
    return required(services().AppDb ? services().AppDb() : nullptr);
}

}  // namespace formengine
