// The field events every screen shares, on the program's own definitions and a
// real database, typed and clicked into the real widgets of shown windows: a
// combo's own drop-down is no leaving of the field, a pasted city is looked up
// as a typed one, and a rule that lets a key through is not undone by the
// whole-text check.
#include "RecordsTestSupport.h"

#include "LoadingControls.h"
#include "QuorvelStrings.h"
#include "basCombo.h"
#include "frmBasic.h"
#include "frmDataLists.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace recordstest;

namespace {

constexpr int DataLists = 2;
constexpr int Employees = 3;
constexpr int AlertTypes = 16;
// Field ids.
constexpr int ListType = 20;
constexpr int City = 70;
constexpr int Cutoff = 80;

class FieldEvents : public BasicScreenTest<RecordsTest> {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        ASSERT_TRUE(basFormSetup::SetupComboLists());
    }

    void TearDown() override
    {
        delete lists;
        BasicScreenTest::TearDown();
    }

    frmBasic* Target() const override { return lists ? static_cast<frmBasic*>(lists) : basic.data(); }

    void OpenShown(int formId)
    {
        if (formId == DataLists) {
            lists = new frmDataLists;
            lists->setPFormId(formId);
            lists->setPInstance(1);
            ASSERT_TRUE(lists->Load());
            lists->setPEditMode(EditView);
        } else {
            BasicScreenTest::Open(formId);
        }
        QWidget* w = Target();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    QComboBox* Combo(int fieldId) { return Target()->cboData.value(Index(fieldId)); }
    // The user moves the focus with the mouse, as to another field.
    void FocusTo(QWidget* w)
    {
        w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    // Opens the combo's own list and closes it again, the focus staying in the combo.
    void DropDownAndBack(QComboBox* cbo)
    {
        cbo->showPopup();
        QApplication::processEvents();
        ASSERT_TRUE(cbo->view()->isVisible());
        cbo->hidePopup();
        QApplication::processEvents();
    }
    QStringList Asked()
    {
        QStringList out;
        for (const auto& a : prompter->asked)
            out << a.text;
        return out;
    }
    QString One(const QString& sql)
    {
        const QList<QStringList> rows = Rows(dbPath, sql);
        return rows.isEmpty() || rows.first().isEmpty() ? QStringLiteral("<none>") : rows.first().first();
    }

    QPointer<frmDataLists> lists;
};

TEST_F(FieldEvents, OpeningAComboListIsNoLeavingTheField)
{
    // The list type of the data lists, left empty, asks for a type only when left.
    OpenShown(DataLists);
    QComboBox* types = Combo(ListType);
    FocusTo(types);
    {
        basFormSetup::LoadingControlsGuard filling;
        types->setCurrentIndex(-1);
        types->setEditText(QString());
    }
    prompter->asked.clear();
    DropDownAndBack(types);
    EXPECT_TRUE(Asked().isEmpty()) << Asked().join('\n').toStdString();
    FocusTo(lists->lstData);
    EXPECT_EQ(Asked(), QStringList{quorvel::Message(5028, QStringLiteral("List Type"))});
    delete lists;

    // A half-typed city is neither asked about nor added while its list is open.
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO ListValues (lstTypeId, lstValue) VALUES (17, 'Shelbyville'), "
                                "(17, 'Capital City')"));
    OpenShown(Employees);
    basic->setPEditMode(EditNew);
    QComboBox* city = Combo(City);
    FocusTo(city);
    city->setEditText(QStringLiteral("Springf"));
    const QString cities = One("SELECT COUNT(*) FROM ListValues WHERE lstTypeId = 17");
    prompter->asked.clear();
    prompter->answers = {zx::mb::Yes, zx::mb::Yes};
    DropDownAndBack(city);
    EXPECT_TRUE(Asked().isEmpty()) << Asked().join('\n').toStdString();
    EXPECT_EQ(One("SELECT COUNT(*) FROM ListValues WHERE lstTypeId = 17"), cities);
    // Leaving it asks once.
    FocusTo(Box(50));
    EXPECT_EQ(Asked().size(), 1) << Asked().join('\n').toStdString();
}

TEST_F(FieldEvents, APastedCityIsLookedUpAsATypedOne)
{
    ASSERT_TRUE(ExecSql(dbPath, "INSERT INTO ListValues (lstTypeId, lstValue) VALUES (17, 'Ogdenville')"));
    const QString ogdenville = One("SELECT lstId FROM ListValues WHERE lstTypeId = 17 AND lstValue = 'Ogdenville'");
    OpenShown(Employees);
    basic->setPEditMode(EditNew);
    QComboBox* city = Combo(City);
    for (const QString& pasted : {QStringLiteral("Ogdenville"), QStringLiteral(" ogdenville ")}) {
        SCOPED_TRACE(pasted.toStdString());
        {
            basFormSetup::LoadingControlsGuard filling;
            city->setCurrentIndex(-1);
            city->setEditText(QString());
        }
        FocusTo(city);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(city, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(city->currentText(), pasted);
        prompter->asked.clear();
        FocusTo(Box(50));
        EXPECT_TRUE(Asked().isEmpty()) << Asked().join('\n').toStdString();
        EXPECT_EQ(city->currentText(), "Ogdenville");
        EXPECT_EQ(Value(City), ogdenville);
        EXPECT_TRUE(basic->Fields[Index(City)].DataChanged);
    }
    EXPECT_EQ(One("SELECT COUNT(*) FROM ListValues WHERE lstTypeId = 17 AND lstValue = 'Ogdenville'"), "1");
}

TEST_F(FieldEvents, ASaveRunsTheCitysLeavingChecksFirst)
{
    OpenShown(Employees);
    basic->setPEditMode(EditNew);
    FocusTo(Box(10));
    QTest::keyClicks(Box(10), QStringLiteral("Dana"));
    QComboBox* city = Combo(City);
    FocusTo(city);
    QTest::keyClicks(city->lineEdit(), QStringLiteral("Shelbyville"));
    // Saved from the menu, the focus still in the city.
    for (int answer : {zx::mb::No, zx::mb::Yes}) {
        SCOPED_TRACE(answer);
        prompter->asked.clear();
        prompter->answers = {answer};
        const bool saved = SaveAsDispatcher();
        EXPECT_EQ(Asked(), QStringList{quorvel::Message(5016, QStringLiteral("City"))});
        const QString stored = One("SELECT ifnull(empCityLid, '-') FROM Employee WHERE empName = 'Dana'");
        EXPECT_EQ(city->currentText(), QStringLiteral("Shelbyville"));
        if (answer == zx::mb::No) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(stored, QStringLiteral("<none>"));
            EXPECT_EQ(basic->pEditMode(), EditNew);
            EXPECT_TRUE(city->hasFocus());
        } else {
            EXPECT_TRUE(saved);
            EXPECT_EQ(stored, One("SELECT lstId FROM ListValues WHERE lstTypeId = 17 AND lstValue = 'Shelbyville'"));
            EXPECT_EQ(Value(City), stored);
        }
    }
}

TEST_F(FieldEvents, TheAlertCutoffTakesAMinusSignTypedOrPasted)
{
    OpenShown(AlertTypes);
    const QString key = basic->lstData->key(0).toString();
    QLineEdit* cutoff = Box(Cutoff);
    struct Case {
        const char* before;
        int caret;  // -1: all selected
        const char* typed;
        const char* after;
    };
    const Case cases[] = {
        {"", 0, "-3", "-3"},   // empty
        {"7", 0, "-", "-7"},   // before a number
        {"7", -1, "-2", "-2"}, // over a number
        {"", 0, "-x1", "-1"},  // a letter is still refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        {
            basFormSetup::LoadingControlsGuard filling;
            cutoff->setText(QString::fromLatin1(c.before));
        }
        FocusTo(cutoff);
        if (c.caret < 0)
            cutoff->selectAll();
        else
            cutoff->setCursorPosition(c.caret);
        QTest::keyClicks(cutoff, QString::fromLatin1(c.typed));
        EXPECT_EQ(cutoff->text(), QString::fromLatin1(c.after));
    }
    // Pasted as typed: the rule for each character, the letter refusing the paste.
    {
        basFormSetup::LoadingControlsGuard filling;
        cutoff->clear();
    }
    QApplication::clipboard()->setText(QStringLiteral("-12"));
    QTest::keyClick(cutoff, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cutoff->text(), "-12");
    QApplication::clipboard()->setText(QStringLiteral("4a"));
    cutoff->selectAll();
    QTest::keyClick(cutoff, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cutoff->text(), "-12");

    EXPECT_EQ(basic->pEditMode(), EditEdit);
    prompter->asked.clear();
    ASSERT_TRUE(SaveAsDispatcher()) << Asked().join('\n').toStdString();
    EXPECT_EQ(One(QStringLiteral("SELECT attCutoffNbr FROM AlertTypes WHERE attKey = %1").arg(key)), "-12");
}

}  // namespace
