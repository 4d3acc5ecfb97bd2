#include "EngineServices.h"

#include "QuorvelStrings.h"
#include "ZXError.h"

namespace formengine {

namespace {

Services defaults()
{
    Services s;
    s.Session = [] { return SessionValues(); };
    s.Defs = [] { return static_cast<DefsSql*>(nullptr); };
    s.GenericDb = [] { return static_cast<GenericDbSql*>(nullptr); };
    s.AppDb = [] { return static_cast<AppDbSql*>(nullptr); };
    s.SetStatusBarText = [](int, const QString&) {
        zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
    };
    s.OpenScreens = [] { return QList<ScreenForm*>(); };
    s.BringToFront = [](ScreenForm*) {};
    s.ScreenActivated = [](ScreenForm*) {};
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
    services() = defaults();
}

SessionValues Session()
{
    return services().Session ? services().Session() : SessionValues();
}

DefsSql& Defs()
{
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
