// Renders one form of Defs.db into a PNG, so whoever authors a form sees it at once.
//
//   FormShot <form id> <out.png> [--defs Defs.db] [--db Quorvel.db] [--sql extra.sql] [--tab n]
//
// --db names a database with data for the combos (blank.db beside the program
// when left out); --sql runs statements on a copy of the definitions first (the
// tests' form 900 lives in app/formengine/tests/fixture-form.sql); --tab shows
// that tab. Runs offscreen when no display is set.
#include "AppDbSql.h"
#include "DefinitionScreen.h"
#include "DefsSql.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "GenericDbSql.h"
#include "Prompter.h"
#include "RecordList.h"
#include "basFormSetup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <sqlite3.h>

namespace {

// Whatever the form's definitions name: a tab strip when it has tabs, a grid per
// grid id and a list when it has one, laid out to the right of the fields.
class PreviewScreen : public DefinitionScreen {
public:
    PreviewScreen(int formId, const QString& defsPath, int tab) : m_defsPath(defsPath), m_tab(tab)
    {
        setPFormId(formId);
        setObjectName(QStringLiteral("frmPreview"));
        const QString conn = QStringLiteral("formshot");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            db.setDatabaseName(defsPath);
            db.open();
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT COUNT(*) FROM ScreenTabs WHERE tabFormId = %1").arg(formId));
            m_hasTabs = q.next() && q.value(0).toInt() > 0;
            q.exec(QStringLiteral("SELECT DISTINCT grdId FROM ScreenGrids WHERE grdFormId = %1 ORDER BY grdId").arg(formId));
            while (q.next())
                m_gridIds << q.value(0).toInt();
            q.exec(QStringLiteral("SELECT COUNT(*) FROM ScreenLists WHERE lstFormId = %1").arg(formId));
            m_hasList = q.next() && q.value(0).toInt() > 0;
            // Single extra controls are the screen's own; here labels stand in for them.
            q.exec(QStringLiteral("SELECT DISTINCT mscControlName FROM ScreenMiscControls WHERE mscFormId = %1 "
                                  "AND mscIndex IS NULL").arg(formId));
            while (q.next())
                m_singles << q.value(0).toString();
            // Families the rows extend by index (headings and the like); labels stand in for them.
            q.exec(QStringLiteral("SELECT DISTINCT mscControlName FROM ScreenMiscControls WHERE mscFormId = %1 "
                                  "AND mscIndex IS NOT NULL AND mscControlName NOT IN ('linData', 'grdData', 'lblGridTitle')")
                       .arg(formId));
            while (q.next())
                m_families << q.value(0).toString();
            q.exec(QStringLiteral("SELECT COUNT(*) FROM ScreenMiscControls WHERE mscFormId = %1").arg(formId));
            m_hasMisc = q.next() && q.value(0).toInt() > 0;
        }
        QSqlDatabase::removeDatabase(conn);
        if (m_hasTabs) {
            auto* strip = new QTabBar(this);
            strip->setGeometry(4, 4, 420, 28);
            SetTabStrip(strip);
        }
        for (int id : m_gridIds) {
            auto* g = new FlexGrid(this);
            g->setObjectName(id == 0 ? QStringLiteral("grdData") : QStringLiteral("grdData%1").arg(id));
            m_grids << g;
        }
        if (!m_gridIds.isEmpty())
            AddExtraFamily(QStringLiteral("grdData"), m_grids.first(), [](QWidget* p) { return new FlexGrid(p); });
        for (const QString& name : m_singles)
            AddExtraControl(name, new QLabel(this));
        AddExtraFamily(QStringLiteral("lblGridTitle"), new QLabel(this), [](QWidget* p) { return new QLabel(p); });
        for (const QString& name : m_families)
            AddExtraFamily(name, new QLabel(this), [](QWidget* p) { return new QLabel(p); });
        if (m_hasList) {
            m_list = new RecordList(this);
            m_list->setObjectName(QStringLiteral("lstData"));
        }
    }

protected:
    bool BuildScreen() override
    {
        RecordScreenPlan plan;
        plan.toolbar = false;  // no main window to copy it from
        plan.miscControls = m_hasMisc;
        plan.tabs = m_hasTabs;
        plan.fields = RecordScreenPlan::Fields::EveryObject;
        GridMap.Dimension(m_gridIds.isEmpty() ? 0 : m_gridIds.last() + 1, 0);
        if (!BuildRecordScreen(plan))
            return false;
        // The grids and the list sit to the right of the fields, stacked.
        int right = 0;
        for (QWidget* w : findChildren<QWidget*>())
            if (w->parentWidget() == this && !w->isHidden() && w != m_list && !m_grids.contains(static_cast<FlexGrid*>(w)))
                right = qMax(right, w->geometry().right());
        int top = 40;
        for (int k = 0; k < m_grids.size(); ++k) {
            QString select, order;
            m_grids[k]->setGeometry(right + 12, top, qMax(240, width() - right - 24), 150);
            top += 160;
            if (!basFormSetup::SetupFormGrid(*this, Name(), pFormId(), m_grids[k], select, order, GridMap, m_gridIds[k]))
                return false;
        }
        if (m_list) {
            m_list->setGeometry(right + 12, top, qMax(240, width() - right - 24), 120);
            QString clause;
            if (!basFormSetup::SetupFormList(*this, Name(), pFormId(), m_list, clause, 1, ListDescrFieldId))
                return false;
        }
        if (m_hasTabs && m_tab > 1 && m_tab <= Tabs.size()) {
            basFormSetup::HideShowFieldsByTab(*this, Tabs[0].FirstControl, Tabs[0].LastControl, false);
            basFormSetup::HideShowMiscControls(*this, false, 1);
            basFormSetup::HideShowFieldsByTab(*this, Tabs[m_tab - 1].FirstControl, Tabs[m_tab - 1].LastControl, true);
            basFormSetup::HideShowMiscControls(*this, true, m_tab);
            TabStrip()->blockSignals(true);
            TabStrip()->setCurrentIndex(m_tab - 1);
        }
        return true;
    }

private:
    QString m_defsPath;
    int m_tab;
    bool m_hasTabs = false;
    bool m_hasList = false;
    bool m_hasMisc = false;
    QList<int> m_gridIds;
    QStringList m_singles;
    QStringList m_families;
    QList<FlexGrid*> m_grids;
    RecordList* m_list = nullptr;
};

int usage()
{
    QTextStream(stderr) << "FormShot <form id> <out.png> [--defs Defs.db] [--db Quorvel.db] [--sql extra.sql] [--tab n]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return usage();
    bool ok = false;
    const int formId = args[1].toInt(&ok);
    if (!ok)
        return usage();
    const QString out = args[2];
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    QString defsPath = bin + QStringLiteral("/Defs.db");
    QString dbPath = bin + QStringLiteral("/blank.db");
    QString extraSql;
    int tab = 1;
    for (int i = 3; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--defs")) defsPath = args[i + 1];
        else if (args[i] == QLatin1String("--db")) dbPath = args[i + 1];
        else if (args[i] == QLatin1String("--sql")) extraSql = args[i + 1];
        else if (args[i] == QLatin1String("--tab")) tab = args[i + 1].toInt();
        else return usage();
    }

    // Work on copies: the shot never changes the files it is given.
    QTemporaryDir tmp;
    const QString defsCopy = tmp.path() + QStringLiteral("/Defs.db");
    const QString dbCopy = tmp.path() + QStringLiteral("/Quorvel.db");
    if (!QFile::copy(defsPath, defsCopy) || !QFile::copy(dbPath, dbCopy)) {
        QTextStream(stderr) << "cannot copy " << defsPath << " or " << dbPath << "\n";
        return 1;
    }
    QFile::setPermissions(defsCopy, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(dbCopy, QFile::ReadOwner | QFile::WriteOwner);
    if (!extraSql.isEmpty()) {
        QFile f(extraSql);
        if (!f.open(QIODevice::ReadOnly))
            return usage();
        sqlite3* db = nullptr;
        sqlite3_open(defsCopy.toUtf8().constData(), &db);
        char* err = nullptr;
        sqlite3_exec(db, f.readAll().constData(), nullptr, nullptr, &err);
        if (err) {
            QTextStream(stderr) << err << "\n";
            sqlite3_free(err);
        }
        sqlite3_close(db);
    }

    // Messages go to the terminal: nobody is there to answer a box.
    class PrintingPrompter : public zx::ScriptedPrompter {
    public:
        int Message(const QString& text, int style, const QString& title) override
        {
            QTextStream(stderr) << title << ": " << text << "\n";
            return zx::ScriptedPrompter::Message(text, style, title);
        }
    };
    zx::SetPrompter(std::make_shared<PrintingPrompter>());

    DefsSql defs;
    defs.DSNName(defsCopy);
    defs.pEdition(QStringLiteral("USA"));
    defs.pMultiUserType(QStringLiteral("S"));
    AppDbSql appDb;
    appDb.DSNName(dbCopy);
    GenericDbSql genericDb;
    formengine::Services& s = formengine::services();
    s.Defs = [&] { return &defs; };
    s.AppDb = [&] { return &appDb; };
    s.GenericDb = [&] { return &genericDb; };
    s.SetStatusBarText = [](int, const QString&) {};

    auto* screen = new PreviewScreen(formId, defsCopy, tab);
    screen->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!screen->Load()) {
        QTextStream(stderr) << "form " << formId << " did not build\n";
        return 1;
    }
    screen->show();
    app.processEvents();
    if (!screen->grab().save(out)) {
        QTextStream(stderr) << "cannot write " << out << "\n";
        return 1;
    }
    delete screen;
    return 0;
}
