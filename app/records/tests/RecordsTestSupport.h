#pragma once
// What the record screens' tests share: the engine tests' copies of the built
// Defs.db and blank.db and scripted message boxes, the program's session pointed
// at the copies, and a screen built from any form of the definitions (the extra
// controls it names made by their kind).
#include "AppsCommon.h"
#include "Common.h"
#include "Database.h"
#include "EngineTestSupport.h"
#include "File.h"
#include "Session.h"
#include "frmBasic.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace recordstest {

using enginetest::ExecSql;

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
            // The titles and boxes of list grids stand with the grids, outside the fields.
            const bool besideGrids = name == QLatin1String("lblGridTitle") || name.startsWith(QLatin1String("chkGrid"))
                                     || name.startsWith(QLatin1String("txtGrid"));
            QWidget* first = make(besideGrids ? static_cast<QWidget*>(this) : container);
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
            list = new RecordList(this);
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

    void ShowTab(int tab) { enginetest::SwitchTab(*this, shownTab, tab); }

    int Index(int fieldId) const { return basFormActions::LocateByFieldId(*this, fieldId); }

    bool hasTabs = false;
    bool hasList = false;
    QList<int> gridIds;
    QList<FlexGrid*> grids;
    RecordList* list = nullptr;
    QWidget* container = nullptr;
    int shownTab = 0;
};

class RecordsTest : public enginetest::ScreenTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CopyDatabases(QStringLiteral("rec")));
        PrepareDatabase();

        basMain::ReleaseSharedObjects();
        basMain::Session() = basMain::SessionState();
        OpenSession(QStringLiteral("USA"), false);
        ScriptMessageBoxes();
        formengine::Services& s = formengine::services();
        s.SetStatusBarText = [](int, const QString&) {};
        // The main window's template toolbar, for screens that copy it.
        for (const char* key : {"New", "Delete", "DefineFilter", "ApplyFilter", "Save", "Undo", "ReportCombo",
                                "Preview", "Print", "ReportSeperator"})
            AddTemplateButton(key, QByteArray(key) == "ReportSeperator" ? 3 : 0);
        s.TemplateToolBar = [this] { return &templ; };
        s.MenuItem = [](const QString&) { return static_cast<QAction*>(nullptr); };
    }

    void TearDown() override
    {
        delete screen;
        ResetEngine();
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

    QPointer<RecordScreen> screen;
    bool built = false;
};

// A list-and-detail screen under test, driven as its user drives it, on the
// databases and engine of Fixture. The helpers act on the frmBasic that Open
// made, or on the screen a test names in Target().
template <class Fixture>
class BasicScreenTest : public Fixture {
protected:
    void TearDown() override
    {
        delete basic;
        Fixture::TearDown();
    }

    // Opens the screen as LoadForm does, in VIEW.
    void Open(int formId)
    {
        basic = new frmBasic;
        basic->setPFormId(formId);
        basic->setPInstance(1);
        ASSERT_TRUE(basic->Load());
        basic->setPEditMode(EditView);
    }

    virtual frmBasic* Target() const { return basic; }

    int Index(int fieldId) { return basFormActions::LocateByFieldId(*Target(), fieldId); }
    QLineEdit* Box(int fieldId) { return Target()->txtData.value(Index(fieldId)); }
    QString Value(int fieldId) { return basFormActions::GetFieldValue(*Target(), Index(fieldId)); }
    QStringList Lines()
    {
        QStringList out;
        for (int r = 0; r < Target()->lstData->count(); ++r)
            out << Target()->lstData->text(r);
        return out;
    }
    // The user types at the end of a field.
    void TypeInto(int fieldId, const QString& text)
    {
        QLineEdit* box = Box(fieldId);
        box->setCursorPosition(box->text().size());
        QTest::keyClicks(box, text);
    }
    // What the main window does for "Save".
    bool SaveAsDispatcher()
    {
        if (!Target()->Save())
            return false;
        Target()->setPEditMode(EditView);
        Target()->setPDataEntered(false);
        return true;
    }

    QPointer<frmBasic> basic;
};

}  // namespace recordstest
