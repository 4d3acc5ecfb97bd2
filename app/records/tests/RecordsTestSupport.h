#pragma once
// What the record screens' tests share: copies of the built Defs.db and blank.db,
// the session pointed at them, scripted message boxes, and a screen built from
// any form of the definitions (the extra controls it names made by their kind).
#include "AppDbSql.h"
#include "AppsCommon.h"
#include "Common.h"
#include "Database.h"
#include "File.h"
#include "DefinitionScreen.h"
#include "DefsSql.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "GenericDbSql.h"
#include "Prompter.h"
#include "Session.h"
#include "TestSupport.h"
#include "basFormActions.h"
#include "basFormSetup.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QToolBar>
#include <QAction>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace recordstest {

// Runs statements on a database file.
inline bool ExecSql(const QString& dbPath, const QString& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(dbPath.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (err) {
        ADD_FAILURE() << err;
        sqlite3_free(err);
    }
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// The rows of one query on a database file, every value as text.
inline QList<QStringList> Rows(const QString& dbPath, const QString& sql)
{
    QList<QStringList> out;
    const QString conn = QStringLiteral("recordstest-rows");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(dbPath);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql)) {
                while (q.next()) {
                    QStringList row;
                    for (int c = 0; c < q.record().count(); ++c)
                        row << q.value(c).toString();
                    out << row;
                }
            } else {
                ADD_FAILURE() << sql.toStdString();
            }
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return out;
}

// Any form of the definitions as a screen: a tab strip when it has tabs, a list
// when it has one, its grids, and the extra controls its rows name, made by the
// prefix of their name (lbl a label, chk a check box, grd a grid). The list and
// grids stand right of the fields, as the real screens place their own.
class RecordScreen : public DefinitionScreen {
public:
    RecordScreen(int formId, const QString& defsPath)
    {
        setPFormId(formId);
        setObjectName(QStringLiteral("frmRecordTest"));
        QStringList singles, families;
        for (const QStringList& r : Rows(defsPath, QStringLiteral("SELECT DISTINCT mscControlName, mscIndex IS NULL "
                                                                  "FROM ScreenMiscControls WHERE mscFormId = %1 "
                                                                  "AND mscControlName NOT IN ('linData')")
                                                       .arg(formId)))
            (r[1] == QLatin1String("1") ? singles : families) << r[0];
        hasTabs = !Rows(defsPath, QStringLiteral("SELECT 1 FROM ScreenTabs WHERE tabFormId = %1").arg(formId)).isEmpty();
        for (const QStringList& r :
             Rows(defsPath, QStringLiteral("SELECT DISTINCT grdId FROM ScreenGrids WHERE grdFormId = %1 ORDER BY grdId")
                                .arg(formId)))
            gridIds << r[0].toInt();
        hasList = !Rows(defsPath, QStringLiteral("SELECT 1 FROM ScreenLists WHERE lstFormId = %1").arg(formId)).isEmpty();

        // The fields stand in a frame below the screen's toolbar, as on the real screens.
        container = new QWidget(this);
        container->setObjectName(QStringLiteral("fraData"));
        container->setGeometry(0, 40, 980, 900);
        SetFieldContainer(container);

        if (hasTabs) {
            auto* strip = new QTabBar(this);
            strip->setGeometry(4, 4, 420, 28);
            SetTabStrip(strip);
            QObject::connect(strip, &QTabBar::currentChanged, this, [this](int index) { ShowTab(index + 1); });
        }
        for (int id : gridIds) {
            auto* g = new FlexGrid(this);
            g->setObjectName(id == 0 ? QStringLiteral("grdData") : QStringLiteral("grdData%1").arg(id));
            grids << g;
        }
        if (!grids.isEmpty() && !families.contains(QStringLiteral("grdData")))
            AddExtraFamily(QStringLiteral("grdData"), grids.first(), [](QWidget* p) { return new FlexGrid(p); });
        if (!families.contains(QStringLiteral("lblGridTitle")))
            families << QStringLiteral("lblGridTitle");
        for (const QString& name : families) {
            if (name == QLatin1String("grdData") && !grids.isEmpty()) {
                AddExtraFamily(name, grids.first(), [](QWidget* p) { return new FlexGrid(p); });
                continue;
            }
            auto make = maker(name);
            QWidget* first = make(name == QLatin1String("lblGridTitle") ? static_cast<QWidget*>(this) : container);
            first->setObjectName(name);
            first->hide();
            AddExtraFamily(name, first, make);
        }
        for (const QString& name : singles) {
            QWidget* w = maker(name)(this);
            w->setObjectName(name);
            w->hide();
            AddExtraControl(name, w);
        }
        if (hasList) {
            list = new QListWidget(this);
            list->setObjectName(QStringLiteral("lstData"));
        }
    }

    static std::function<QWidget*(QWidget*)> maker(const QString& name)
    {
        if (name.startsWith(QLatin1String("chk")))
            return [](QWidget* p) -> QWidget* { return new QCheckBox(p); };
        if (name.startsWith(QLatin1String("grd")))
            return [](QWidget* p) -> QWidget* { return new FlexGrid(p); };
        return [](QWidget* p) -> QWidget* { return new QLabel(p); };
    }

    bool BuildScreen() override
    {
        RecordScreenPlan plan;
        plan.miscControls = true;
        plan.tabs = hasTabs;
        plan.fields = RecordScreenPlan::Fields::EveryObject;
        GridMap.Dimension(gridIds.isEmpty() ? 0 : gridIds.last() + 1, 0);
        if (!BuildRecordScreen(plan))
            return false;
        const int right = 1000;  // right of the field frame
        int top = 40;
        for (int k = 0; k < grids.size(); ++k) {
            grids[k]->setGeometry(right, top, 400, 150);
            top += 160;
            QString select, order;
            if (!basFormSetup::SetupFormGrid(*this, Name(), pFormId(), grids[k], select, order, GridMap, gridIds[k]))
                return false;
        }
        if (list) {
            list->setGeometry(right, top, 300, 200);
            if (!basFormSetup::SetupFormList(*this, Name(), pFormId(), list, Objects[0].SelectClause, 1,
                                             ListDescrFieldId))
                return false;
        }
        shownTab = hasTabs ? 1 : 0;
        return true;
    }

    void ShowTab(int tab)
    {
        if (tab == shownTab || tab < 1 || tab > Tabs.size())
            return;
        if (shownTab >= 1) {
            basFormSetup::HideShowFieldsByTab(*this, Tabs[shownTab - 1].FirstControl, Tabs[shownTab - 1].LastControl,
                                              false);
            basFormSetup::HideShowMiscControls(*this, false, shownTab);
        }
        shownTab = tab;
        basFormSetup::HideShowFieldsByTab(*this, Tabs[tab - 1].FirstControl, Tabs[tab - 1].LastControl, true);
        basFormSetup::HideShowMiscControls(*this, true, tab);
    }

    int Index(int fieldId) const { return basFormActions::LocateByFieldId(*this, fieldId); }

    bool hasTabs = false;
    bool hasList = false;
    QList<int> gridIds;
    QList<FlexGrid*> grids;
    QListWidget* list = nullptr;
    QWidget* container = nullptr;
    int shownTab = 0;
};

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testsupport::NewTempDir(QStringLiteral("rec"));
        defsPath = folder + QStringLiteral("/Defs.db");
        dbPath = folder + QStringLiteral("/Quorvel.db");
        ASSERT_TRUE(QFile::copy(testsupport::BinDir() + QStringLiteral("/Defs.db"), defsPath));
        ASSERT_TRUE(QFile::copy(testsupport::BinDir() + QStringLiteral("/blank.db"), dbPath));
        QFile::setPermissions(defsPath, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
        PrepareDatabase();

        basMain::ReleaseSharedObjects();
        basMain::Session() = basMain::SessionState();
        OpenSession(QStringLiteral("USA"), false);
        prompter = std::make_shared<zx::ScriptedPrompter>();
        zx::SetPrompter(prompter);
        formengine::Services& s = formengine::services();
        s.SetStatusBarText = [](int, const QString&) {};
        // The main window's template toolbar, for screens that copy it.
        for (const char* key : {"New", "Delete", "DefineFilter", "ApplyFilter", "Save", "Undo", "ReportCombo",
                                "Preview", "Print", "ReportSeperator"}) {
            auto* a = new QAction(&templ);
            a->setData(QString::fromLatin1(key));
            a->setText(QString::fromLatin1(key));
            a->setSeparator(QByteArray(key) == "ReportSeperator");
            a->setProperty("Style", a->isSeparator() ? 3 : 0);
            templ.addAction(a);
        }
        s.TemplateToolBar = [this] { return &templ; };
        s.MenuItem = [](const QString&) { return static_cast<QAction*>(nullptr); };
    }

    void TearDown() override
    {
        delete screen;
        formengine::ResetServices();
        basFormSetup::CurrentForm = nullptr;
        basFormSetup::ComboLists.clear();
        zx::SetPrompter(nullptr);
        basMain::ReleaseSharedObjects();
        basMain::Session() = basMain::SessionState();
    }

    // Statements run on the test's Quorvel.db before it opens.
    virtual void PrepareDatabase() {}

    // The session of an edition, single- or multi-user, logged in as user 1.
    void OpenSession(const QString& edition, bool multiUser)
    {
        basMain::SessionState& s = basMain::Session();
        s.objGenericDbSql.reset();
        s.objAppDbSql.reset();
        s.objDefsSql.reset();
        s.sEdition = edition;
        s.bMultiUser = multiUser;
        s.iUserId = 1;
        s.iSecurityLevel = multiUser ? 1 : 0;
        s.objDefsSql = std::make_unique<DefsSql>();
        s.objDefsSql->DSNName(defsPath);
        s.objDefsSql->pEdition(edition);
        s.objDefsSql->pMultiUserType(multiUser ? QStringLiteral("M") : QStringLiteral("S"));
        s.objAppDbSql = std::make_unique<AppDbSql>();
        s.objAppDbSql->DSNName(dbPath);
        s.objGenericDbSql = std::make_unique<GenericDbSql>();
    }

    RecordScreen* Build(int formId)
    {
        delete screen;
        screen = new RecordScreen(formId, defsPath);
        screen->resize(1200, 800);
        built = screen->Load();
        return screen;
    }

    QStringList Messages() const
    {
        QStringList out;
        for (const auto& a : prompter->asked)
            out << a.text;
        return out;
    }

    QString folder, defsPath, dbPath;
    std::shared_ptr<zx::ScriptedPrompter> prompter;
    QToolBar templ;
    QPointer<RecordScreen> screen;
    bool built = false;
};

}  // namespace recordstest
