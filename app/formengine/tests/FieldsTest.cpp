// Fields and controls, tabs and extra controls, control values and validation.
#include "EngineTestSupport.h"

#include "LoadingControls.h"
#include "NullableDateTimeEdit.h"
#include "Twips.h"
#include "WidgetFactory.h"
#include "Clock.h"
#include "basCombo.h"
#include "basGrid.h"

#include <QCheckBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCompleter>
#include <QToolButton>
#include <QTest>
#include <QAbstractItemView>
#include <QStyleOptionViewItem>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace enginetest;
using namespace basFormActions;

namespace {

bool shown(const QWidget* w)
{
    return w && !w->isHidden();
}

}  // namespace

TEST_F(EngineTest, FieldsGetTheirWidgetsPlacesLabelsAndButtons)
{
    BuildFixture();
    ASSERT_TRUE(built) << Messages().join(QLatin1Char('|')).toStdString();
    FixtureScreen& s = *screen;
    EXPECT_EQ(s.Fields.size(), 19);
    EXPECT_EQ(s.NextControlIndex, 19);

    const int name = s.Index(2);
    ASSERT_TRUE(s.txtData.contains(name));
    EXPECT_EQ(s.txtData[name]->geometry().topLeft(), QPoint(1800 / 15, 930 / 15));
    EXPECT_EQ(s.txtData[name]->width(), 3600 / 15);
    EXPECT_EQ(s.txtData[name]->maxLength(), 50);
    EXPECT_EQ(s.txtData[name]->property("Tag").toInt(), 2);
    EXPECT_EQ(s.lblData[name]->text(), "Name");
    EXPECT_EQ(s.lblData[name]->pos(), QPoint(120 / 15, 960 / 15));
    EXPECT_TRUE(s.Fields[name].IsRequired);
    EXPECT_EQ(s.Objects[0].KeyControl, s.Index(1));
    EXPECT_EQ(s.Objects[1].KeyControl, s.Index(20));
    EXPECT_EQ(s.Objects[1].ParentKeyControl, s.Index(21));
    EXPECT_EQ(s.Objects[0].FieldList,
              "empId, empName, empSecuritySid, empIsUser, empIsGroomer, empNotes, empEmail, empPhone, empMphone");

    // One family per control type.
    EXPECT_TRUE(s.cboData.contains(s.Index(3)));
    EXPECT_TRUE(s.chkData.contains(s.Index(4)));
    EXPECT_TRUE(s.chkData[s.Index(4)]->isTristate());
    EXPECT_TRUE(s.memData.contains(s.Index(6)));
    EXPECT_TRUE(s.dteData.contains(s.Index(22)));
    EXPECT_TRUE(s.dteData[s.Index(23)]->timeMode());
    EXPECT_FALSE(s.dteData[s.Index(22)]->timeMode());
    const int kind = s.Index(9);
    ASSERT_TRUE(s.ogpData.contains(kind));
    EXPECT_EQ(s.ogpData[kind]->title(), "Kind:");  // an option group has no label of its own
    EXPECT_FALSE(s.lblData.contains(kind));
    EXPECT_EQ(s.Fields[kind].OptionCount, 2);
    EXPECT_TRUE(s.optData.contains(kind * 10 + 1));
    EXPECT_EQ(s.optData[kind * 10 + 1]->objectName(), QStringLiteral("optData%1").arg(kind * 10 + 1));

    // The security combo is filled from its list command; the time combo with slots.
    EXPECT_GT(s.cboData[s.Index(3)]->count(), 0);
    EXPECT_EQ(s.cboData[s.Index(8)]->count(), 1440 / session.sopApptTimeSlots);

    // The colour field's button sits 45 twips right of the field, hidden with it
    // until its tab shows; the e-mail button's field lies on tab 2.
    const int colour = s.Index(7);
    QPushButton* b = s.btnData.value(colour);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->x(), s.txtData[colour]->geometry().right() + 1 + twips::ToPixels(45));
    EXPECT_EQ(b->y(), s.txtData[colour]->y());
    EXPECT_EQ(b->property("Tag").toString(), "C");
    EXPECT_FALSE(s.txtData[colour]->isEnabled());  // a colour shows, it is not typed
    EXPECT_TRUE(shown(b));
    const int email = s.Index(10);
    EXPECT_FALSE(shown(s.btnData.value(email)));
    EXPECT_EQ(s.btnData.value(email)->toolTip(), "Send an e-mail");
}

// A screen may make the controls of its later objects when they are first
// needed: the field table is whole from the start, and the controls made later
// are those a build of them all makes, in the same places and states and the
// same focus order, before what the screen made after its fields.
TEST_F(EngineTest, FieldControlsMadeLaterAreThoseABuildOfThemAllMakes)
{
    const auto describe = [](FixtureScreen& s, int i) {
        QStringList out;
        for (QWidget* w : {s.FieldControl(i), static_cast<QWidget*>(s.lblData.value(i)),
                           static_cast<QWidget*>(s.btnData.value(i))}) {
            if (!w) {
                out << QStringLiteral("-");
                continue;
            }
            QString d = QStringLiteral("%1 %2 %3,%4 %5x%6 hidden=%7 enabled=%8 focus=%9 base=%10")
                            .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                            .arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                            .arg(w->isHidden()).arg(w->isEnabled()).arg(int(w->focusPolicy()))
                            .arg(w->palette().color(QPalette::Base).name());
            if (auto* l = qobject_cast<QLabel*>(w))
                d += QStringLiteral(" \"%1\"").arg(l->text());
            if (auto* e = qobject_cast<QLineEdit*>(w))
                d += QStringLiteral(" max=%1 ro=%2").arg(e->maxLength()).arg(e->isReadOnly());
            if (auto* c = qobject_cast<QComboBox*>(w))
                d += QStringLiteral(" items=%1").arg(c->count());
            out << d;
        }
        return out.join(QStringLiteral(" | "));
    };
    // The field controls' names in the focus order.
    const auto focusOrder = [](FixtureScreen& s) {
        QStringList names;
        for (QWidget* w = s.nextInFocusChain(); w != &s; w = w->nextInFocusChain())
            if (w->focusPolicy() != Qt::NoFocus && !w->objectName().isEmpty())
                names << w->objectName();
        return names.join(QLatin1Char(' ')).toStdString();
    };

    BuildFixture();
    ASSERT_TRUE(built) << Messages().join(QLatin1Char('|')).toStdString();
    FixtureScreen& all = *screen;
    FixtureScreen later;
    later.laterControls = true;
    ASSERT_TRUE(later.Load()) << Messages().join(QLatin1Char('|')).toStdString();
    // Made after the fields, as a screen's own controls are.
    for (FixtureScreen* s : {&all, &later}) {
        auto* own = new QLineEdit(s->FieldContainer());
        own->setObjectName(QStringLiteral("txtOwn"));
    }

    // The field table is whole; object 1 has no controls yet.
    ASSERT_EQ(later.Fields.size(), all.Fields.size());
    EXPECT_EQ(later.NextControlIndex, all.NextControlIndex);
    for (int i = 0; i < all.Fields.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(later.Fields[i].FieldId, all.Fields[i].FieldId);
        EXPECT_EQ(later.Fields[i].Tab, all.Fields[i].Tab);
        EXPECT_EQ(later.Fields[i].OptionCount, all.Fields[i].OptionCount);
        // Looked for by name: a lookup through the families would make them.
        const QString name = QStringLiteral("_%1").arg(i);
        bool made = false;
        for (QWidget* w : later.FieldContainer()->findChildren<QWidget*>())
            made = made || (w->objectName().endsWith(name) && w->property("ControlIndex").toInt() == i);
        EXPECT_EQ(!made, all.Fields[i].ObjectIndex == 1);
    }
    EXPECT_EQ(later.Objects[1].KeyControl, all.Objects[1].KeyControl);
    EXPECT_EQ(later.Objects[1].ParentKeyControl, all.Objects[1].ParentKeyControl);
    EXPECT_EQ(later.Objects[1].FieldList, all.Objects[1].FieldList);
    EXPECT_EQ(later.Tabs[2].FirstControl, all.Tabs[2].FirstControl);
    EXPECT_EQ(later.Tabs[2].LastControl, all.Tabs[2].LastControl);
    EXPECT_TRUE(later.FieldControlsPending());

    // Looking one of them up makes them all.
    int firstLater = 0;
    while (firstLater < later.Fields.size() && later.Fields[firstLater].ObjectIndex != 1)
        ++firstLater;
    ASSERT_LT(firstLater, later.Fields.size());
    EXPECT_NE(later.FieldControl(firstLater), nullptr);
    EXPECT_FALSE(later.FieldControlsPending());
    EXPECT_TRUE(later.MakePendingFieldControls());  // nothing left to make
    for (int i = 0; i < all.Fields.size(); ++i)
        EXPECT_EQ(describe(later, i).toStdString(), describe(all, i).toStdString()) << i;
    EXPECT_EQ(focusOrder(later), focusOrder(all));
    EXPECT_TRUE(focusOrder(all).find("txtData_18 txtOwn") != std::string::npos) << focusOrder(all);

    // Shown by their tab as the others are.
    for (FixtureScreen* s : {&all, &later}) {
        s->show();
        s->tabs->setCurrentIndex(2);
    }
    for (int i = 0; i < all.Fields.size(); ++i)
        EXPECT_EQ(describe(later, i).toStdString(), describe(all, i).toStdString()) << i;
}

TEST_F(EngineTest, TabsShowTheirFieldsAndExtraControls)
{
    BuildFixture();
    ASSERT_TRUE(built);
    FixtureScreen& s = *screen;
    ASSERT_EQ(s.tabs->count(), 3);
    EXPECT_EQ(s.tabs->tabText(0), "General");
    EXPECT_EQ(s.tabs->tabText(2), "Time Off");
    EXPECT_EQ(s.tabs->tabData(2).toInt(), 1);
    ASSERT_EQ(s.Tabs.size(), 3);
    EXPECT_EQ(s.Tabs[1].FocusFieldId, 10);
    EXPECT_TRUE(s.Tabs[2].FieldsBuilt);
    EXPECT_EQ(s.Tabs[2].FirstControl, s.Index(20));
    EXPECT_EQ(s.Tabs[2].LastControl, s.NextControlIndex - 1);

    const int email = s.Index(10);
    const int mobile = s.Index(14);
    EXPECT_TRUE(shown(s.txtData[s.Index(2)]));
    EXPECT_FALSE(shown(s.txtData[email]));
    EXPECT_FALSE(shown(s.lblData[email]));
    // The rule on tab 2 and the note without a tab; two rows and the blank one.
    ASSERT_EQ(s.MiscControls.size(), 2);
    EXPECT_EQ(s.MiscControls[0].ControlName, "linData");
    EXPECT_EQ(s.MiscControls[1].ControlName, "");
    QWidget* rule = s.ExtraElement(QStringLiteral("linData"), 1);
    ASSERT_TRUE(rule);
    EXPECT_FALSE(shown(rule));
    EXPECT_TRUE(shown(s.ExtraControl(QStringLiteral("lblNote"))));
    EXPECT_EQ(static_cast<QLabel*>(s.ExtraControl(QStringLiteral("lblNote")))->text(),
              "Built from the Run definitions");

    s.tabs->setCurrentIndex(1);
    EXPECT_TRUE(shown(s.txtData[email]));
    EXPECT_TRUE(shown(s.btnData[email]));
    EXPECT_FALSE(shown(s.txtData[mobile]));  // defined invisible stays hidden
    EXPECT_FALSE(shown(s.txtData[s.Index(2)]));
    EXPECT_TRUE(shown(rule));

    basFormSetup::HideShowFieldsByObject(s, 1);
    EXPECT_FALSE(shown(s.txtData[email]));
    EXPECT_TRUE(shown(s.dteData[s.Index(22)]));
    EXPECT_FALSE(shown(s.txtData[s.Index(21)]));  // the parent key is never shown
}

TEST_F(EngineTest, TheThousandthFieldCannotBeBuilt)
{
    BuildFixture();
    ASSERT_TRUE(built);
    prompter->asked.clear();
    screen->NextControlIndex = 996;  // object 1 has five rows: 996 .. 1000
    const int before = screen->Fields.size();
    EXPECT_FALSE(basFormSetup::SetupFormFields(*screen, 1, 0));
    EXPECT_EQ(screen->NextControlIndex, 999);
    EXPECT_EQ(screen->Fields.size(), before + 3);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("SetupFormFields"));
    // An object without fields: false, no message, nothing changed.
    prompter->asked.clear();
    EXPECT_FALSE(basFormSetup::SetupFormFields(*screen, 5, 0));
    EXPECT_TRUE(Messages().isEmpty());
}

class TooLongField : public EngineTest {
    void PrepareDefinitions() override
    {
        ExecSql(defsPath, QStringLiteral("UPDATE ScreenFieldControls SET ctlMaxChars = 80 WHERE ctlFormId = 900 "
                                         "AND ctlFieldId = 2;"));
    }
};

class FieldOnAMissingTab : public EngineTest {
    void PrepareDefinitions() override
    {
        ExecSql(defsPath, QStringLiteral("UPDATE ScreenFieldControls SET ctlTab = 9 WHERE ctlFormId = 900 "
                                         "AND ctlFieldId = 20;"));
    }
};

// The row is refused before anything of it is made: every field of the table
// has its control at its own index, and no control is left without a row.
TEST_F(FieldOnAMissingTab, IsRefusedBeforeItJoinsTheFieldTable)
{
    BuildFixture();
    EXPECT_FALSE(built);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->Fields.size(), screen->NextControlIndex);
    EXPECT_EQ(basFormActions::LocateByFieldId(*screen, 20), -1);
    EXPECT_EQ(screen->FieldControl(screen->NextControlIndex), nullptr);
    EXPECT_EQ(screen->lblData.value(screen->NextControlIndex), nullptr);
    for (int i = 0; i < screen->Fields.size(); ++i)
        EXPECT_NE(screen->FieldControl(i), nullptr) << screen->Fields[i].FieldId;
}

TEST_F(TooLongField, IsRefusedWhenTheScreenIsBuilt)
{
    BuildFixture();
    EXPECT_FALSE(built);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains("The field 'empName' of Form 'frmFixture' would take more characters than its "
                                       "column holds (50)"));
}

TEST_F(EngineTest, ValuesCrossAsText)
{
    session.sopTimeFormatSid = 1;
    BuildFixture();
    ASSERT_TRUE(built);
    FixtureScreen& s = *screen;
    auto set = [&](int fieldId, const QString& v) { return SetFieldValue(s, s.Index(fieldId), v); };
    auto get = [&](int fieldId, bool text = false) { return GetFieldValue(s, s.Index(fieldId), text); };

    struct Case {
        int fieldId;
        const char* in;
        const char* out;
    } cases[] = {
        {4, "True", "True"}, {4, "-1", "True"}, {4, "1", "True"}, {4, "False", "False"}, {4, "0", "False"},
        {4, "", "False"},                                   // check box
        {2, "O'Brien \"Bob\"", "O'Brien \"Bob\""},          // text as it stands
        {6, "line 1\nline 2", "line 1\nline 2"},            // memo
        {7, "255", "255"},                                  // colour number
        {12, "12.5", "12.50"},                              // money under its format
        {22, "2024-02-29", "2024-02-29"}, {22, "", ""},     // date, empty date
        {23, "09:30", "09:30"}, {23, "", ""},               // time picker
        {8, "09:30", "09:30"},                              // time combo on the 12-hour clock
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(set(c.fieldId, QString::fromUtf8(c.in))) << c.fieldId << " " << c.in;
        EXPECT_EQ(get(c.fieldId), QString::fromUtf8(c.out)) << c.fieldId << " " << c.in;
    }
    EXPECT_EQ(s.cboData[s.Index(8)]->currentText(), "09:30 AM");
    EXPECT_TRUE(s.dteData[s.Index(22)]->isNull());

    // A combo shows its id, or its text on request; an id not in the list clears it.
    QComboBox* security = s.cboData[s.Index(3)];
    const qint64 firstId = security->itemData(0).toLongLong();
    ASSERT_TRUE(set(3, QString::number(firstId)));
    EXPECT_EQ(get(3), QString::number(firstId));
    EXPECT_EQ(get(3, true), security->itemText(0));
    EXPECT_TRUE(set(3, QStringLiteral("987654321012")));
    EXPECT_EQ(security->currentIndex(), -1);
    EXPECT_EQ(get(3), "");

    // The 24-hour clock selects "09:30"; a time with no slot keeps the selection
    // while the combo shows the time.
    session.sopTimeFormatSid = 2;
    QComboBox* timeSlots = s.cboData[s.Index(8)];
    timeSlots->clear();
    ASSERT_TRUE(basCombo::LoadComboTimeIntervals(timeSlots));
    EXPECT_TRUE(set(8, "09:30"));
    const int nineThirty = timeSlots->currentIndex();
    ASSERT_GE(nineThirty, 0);
    EXPECT_EQ(timeSlots->itemText(nineThirty), "09:30");
    EXPECT_EQ(get(8), "09:30");
    EXPECT_TRUE(set(8, "09:37"));
    EXPECT_EQ(timeSlots->currentIndex(), nineThirty);
    EXPECT_EQ(timeSlots->currentText(), "09:37");
    EXPECT_EQ(get(8), "09:37");

    // A value the control cannot take is reported and answers false.
    prompter->asked.clear();
    EXPECT_FALSE(set(22, QStringLiteral("not a date")));
    EXPECT_EQ(Messages().size(), 1);
}

// A date field holds a calendar day and a time field a time of day, also on a
// day whose local midnight the clock skips: what is written is read back, and
// an empty date field offers today.
TEST_F(EngineTest, DateAndTimeFieldsKeepDaysWhoseMidnightTheClockSkips)
{
    BuildFixture();
    ASSERT_TRUE(built);
    FixtureScreen& s = *screen;
    auto set = [&](int fieldId, const QString& v) { return SetFieldValue(s, s.Index(fieldId), v); };
    auto get = [&](int fieldId) { return GetFieldValue(s, s.Index(fieldId), false); };
    NullableDateTimeEdit* date = s.dteData[s.Index(22)];

    struct Case {
        const char* zone;
        QDate day;
    };
    const Case cases[] = {{"America/Santiago", QDate(2024, 9, 8)}, {"America/Santiago", QDate(2024, 9, 7)},
                          {"Asia/Beirut", QDate(2024, 3, 31)},     {"Asia/Beirut", QDate(2024, 3, 30)}};
    testsupport::InZone zone("UTC");
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.zone, c.day.toString(Qt::ISODate)).toStdString());
        zone.Set(c.zone);
        zx::Clock::SetFixed(QDateTime(c.day, QTime(9, 0)));
        const QString day = c.day.toString(Qt::ISODate);
        for (const QString& v : {day, day + QStringLiteral(" 00:30:00"), day + QStringLiteral(" 12:00:00")}) {
            ASSERT_TRUE(set(22, v)) << v.toStdString();
            EXPECT_EQ(date->editor()->date(), c.day) << v.toStdString();
            EXPECT_EQ(get(22).toStdString(), v.toStdString());
        }
        ASSERT_TRUE(set(23, QStringLiteral("00:30")));
        EXPECT_EQ(get(23).toStdString(), "00:30");

        // Emptied, the field offers today; ticking it takes that day.
        ASSERT_TRUE(set(22, QStringLiteral("2020-01-15")));
        ASSERT_TRUE(set(22, QString()));
        EXPECT_EQ(date->editor()->date(), c.day);
        date->checkBox()->click();
        EXPECT_EQ(get(22).toStdString(), day.toStdString());
    }
    zx::Clock::Release();
}

TEST_F(EngineTest, ClearEnableAndTheFillingGuard)
{
    BuildFixture();
    ASSERT_TRUE(built);
    FixtureScreen& s = *screen;
    int edits = 0;
    QObject::connect(&s, &DefinitionScreen::FieldEdited, [&](int) { ++edits; });
    SetFieldValue(s, s.Index(2), QStringLiteral("Smith"));
    SetFieldValue(s, s.Index(4), QStringLiteral("True"));
    SetFieldValue(s, s.Index(6), QStringLiteral("notes"));
    SetFieldValue(s, s.Index(7), QStringLiteral("255"));
    SetFieldValue(s, s.Index(1), QStringLiteral("12"));
    EXPECT_EQ(edits, 0);  // the program's writes are no user edits

    ClearFields(s, QStringLiteral("Employee"), QStringLiteral("1"));
    EXPECT_EQ(GetFieldValue(s, s.Index(2)), "");
    EXPECT_EQ(GetFieldValue(s, s.Index(4)), "False");
    EXPECT_EQ(GetFieldValue(s, s.Index(6)), "");
    EXPECT_EQ(GetFieldValue(s, s.Index(1)), "12");  // the except field
    EXPECT_EQ(GetFieldValue(s, s.Index(7)), "255"); // a colour keeps its colour
    EXPECT_FALSE(basFormSetup::bLoadingControls());

    // Read-only fields open only while a search is entered.
    QLineEdit* id = s.txtData[s.Index(1)];
    QLineEdit* name = s.txtData[s.Index(2)];
    EnableFields(s, QStringLiteral("Employee"), true, false);
    EXPECT_TRUE(id->isReadOnly());
    EXPECT_FALSE(name->isReadOnly());
    EnableFields(s, QStringLiteral("Employee"), true, true);
    EXPECT_FALSE(id->isReadOnly());
    EnableFields(s, QStringLiteral("Employee"), false, false);
    EXPECT_FALSE(name->isEnabled());
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_FALSE(s.btnData[s.Index(7)]->isEnabled());

    // The guard counts: an inner writer never clears it for the outer one.
    {
        basFormSetup::LoadingControlsGuard outer;
        { basFormSetup::LoadingControlsGuard inner; }
        EXPECT_TRUE(basFormSetup::bLoadingControls());
        try {
            basFormSetup::LoadingControlsGuard failing;
            throw 1;
        } catch (int) {
        }
        EXPECT_TRUE(basFormSetup::bLoadingControls());
    }
    EXPECT_FALSE(basFormSetup::bLoadingControls());
}

TEST_F(EngineTest, RewritingTheShownValueLeavesNoTypingBehind)
{
    BuildFixture();
    ASSERT_TRUE(built);
    FixtureScreen& s = *screen;
    // A text box typed back to the value shown: showing that value again
    // leaves nothing to undo and no change flagged.
    QLineEdit* name = s.txtData[s.Index(2)];
    ASSERT_TRUE(SetFieldValue(s, s.Index(2), QStringLiteral("Smith")));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("x"));
    QTest::keyClick(name, Qt::Key_Backspace);
    ASSERT_EQ(name->text(), QStringLiteral("Smith"));
    ASSERT_TRUE(name->isModified());
    ASSERT_TRUE(SetFieldValue(s, s.Index(2), QStringLiteral("Smith")));
    EXPECT_FALSE(name->isModified());
    EXPECT_FALSE(name->isUndoAvailable());

    // A combo with nothing chosen but typing undone still loses the typing's
    // history when cleared; one typed into is emptied.
    QComboBox* timeCombo = s.cboData[s.Index(8)];
    ASSERT_TRUE(timeCombo->lineEdit());
    for (const char* typed : {"9", "9:3"}) {
        timeCombo->setCurrentIndex(-1);
        timeCombo->lineEdit()->setFocus();
        QTest::keyClicks(timeCombo->lineEdit(), QString::fromLatin1(typed));
        if (QByteArray(typed) == "9")
            QTest::keyClick(timeCombo->lineEdit(), Qt::Key_Backspace);
        ClearFields(s, QStringLiteral("Employee"));
        EXPECT_EQ(timeCombo->currentIndex(), -1) << typed;
        EXPECT_EQ(timeCombo->currentText(), QString()) << typed;
        EXPECT_FALSE(timeCombo->lineEdit()->isUndoAvailable()) << typed;
    }

    // Fields switched off and on again take the read-only colour and the
    // style's own each time.
    const QColor readOnly = basFormSetup::OptionColour(session.optReadOnlyColour);
    const QColor standard = name->style()->standardPalette().color(QPalette::Base);
    for (int round = 0; round < 2; ++round) {
        EnableFields(s, QStringLiteral("Employee"), false, false);
        EXPECT_EQ(name->palette().color(QPalette::Base), readOnly);
        EnableFields(s, QStringLiteral("Employee"), true, false);
        EXPECT_EQ(name->palette().color(QPalette::Base), standard);
    }
}

TEST_F(EngineTest, RequiredFieldsAndTypedText)
{
    BuildFixture();
    ASSERT_TRUE(built);
    FixtureScreen& s = *screen;
    s.show();
    prompter->asked.clear();

    // The name is missing: 5007 with its label.
    EXPECT_FALSE(CheckRequiredFields(s, QStringLiteral("Employee"), false));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages()[0], "'Name' is a required field.");

    // The e-mail on the hidden tab counts only when hidden fields are checked;
    // then its tab is shown before the field takes the focus.
    SetFieldValue(s, s.Index(2), QStringLiteral("Smith"));
    prompter->asked.clear();
    EXPECT_TRUE(CheckRequiredFields(s, QStringLiteral("Employee"), false));
    EXPECT_FALSE(CheckRequiredFields(s, QStringLiteral("Employee"), true));
    EXPECT_EQ(Messages().value(0), "'E-mail Address' is a required field.");
    EXPECT_EQ(s.tabs->currentIndex(), 1);
    EXPECT_TRUE(shown(s.txtData[s.Index(10)]));

    // A required field without a label: 5006.
    prompter->asked.clear();
    s.tabs->setCurrentIndex(2);
    EXPECT_FALSE(CheckRequiredFields(s, QStringLiteral("EmployeeUnavailTimes"), false));
    EXPECT_EQ(Messages().value(0), "'Date' is a required field.");
    s.lblData[s.Index(22)]->setText(QString());
    prompter->asked.clear();
    CheckRequiredFields(s, QStringLiteral("EmployeeUnavailTimes"), false);
    EXPECT_EQ(Messages().value(0), "You must enter a value in this field.");

    // A combo whose typed text matches no entry is missing.
    QComboBox* cbo = s.cboData[s.Index(3)];
    s.Fields[s.Index(3)].IsRequired = true;
    s.tabs->setCurrentIndex(0);
    cbo->setCurrentIndex(0);
    cbo->setEditText(QStringLiteral("typed"));
    prompter->asked.clear();
    EXPECT_FALSE(CheckRequiredFields(s, QStringLiteral("Employee"), false));
    EXPECT_EQ(Messages().value(0), "'Security Level' is a required field.");

    // Typed text: 25:00 is no time; 12.5 takes the money format; empty passes.
    QLineEdit* breakBox = s.txtData[s.Index(13)];
    QLineEdit* rate = s.txtData[s.Index(12)];
    breakBox->setText(QStringLiteral("25:00"));
    prompter->asked.clear();
    EXPECT_EQ(ValidateEnteredText(s, breakBox), 5011);
    EXPECT_EQ(Messages().value(0), "You have entered an invalid time, please try again.");
    EXPECT_EQ(breakBox->text(), "");
    rate->setText(QStringLiteral("12.5"));
    EXPECT_EQ(ValidateEnteredText(s, rate), 0);
    EXPECT_EQ(rate->text(), "12.50");
    rate->setText(QStringLiteral("abc"));
    EXPECT_EQ(ValidateEnteredText(s, rate), 5013);
    EXPECT_EQ(ValidateEnteredText(s, breakBox), 0);
}

// Money travels in the database's form and is shown and typed in the user's
// locale: the two never mix, whichever the locale.
TEST_F(EngineTest, MoneyIsShownAndReadInTheUsersLocale)
{
    BuildFixture();
    ASSERT_TRUE(built);
    FixtureScreen& s = *screen;
    QLineEdit* rate = s.txtData[s.Index(12)];  // money under "Fixed"
    struct Case {
        const char* locale;
        const char* shown;     // 1234.5 under "Fixed"
        const char* typed;     // the user's 7.5
        const char* standard;  // 1234.5 under "#,##0.00" in a grid
    };
    const Case cases[] = {
        {"en_US", "1234.50", "7.5", "1,234.50"},
        {"de_DE", "1234,50", "7,5", "1.234,50"},
        {"C", "1234.50", "7.5", "1,234.50"},
        {"fr_FR", "1234,50", "7,5", "1\u202f234,50"},
    };
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        ASSERT_TRUE(SetFieldValue(s, s.Index(12), QStringLiteral("1234.5")));
        EXPECT_EQ(rate->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(TypedTextToDb(DbType::Money, rate->text()), "1234.5");
        rate->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(ValidateEnteredText(s, rate), 0);
        EXPECT_EQ(TypedTextToDb(DbType::Money, rate->text()), "7.5");
        EXPECT_EQ(basGrid::FormatDisplayValue(QStringLiteral("1234.5"), QStringLiteral("#,##0.00")),
                  QString::fromUtf8(c.standard));
    }
    QLocale::setDefault(previous);
    // Text that is no amount, and the other types, pass unchanged.
    EXPECT_EQ(TypedTextToDb(DbType::Money, QStringLiteral("abc")), "abc");
    EXPECT_EQ(TypedTextToDb(DbType::Text, QStringLiteral("7,5")), "7,5");
}

TEST_F(EngineTest, KeyFiltersCheckPastedTextToo)
{
    QLineEdit box;
    WidgetFactory::InstallKeyFilter(&box, WidgetFactory::KeyFilter::WholeNumber);
    box.insert(QStringLiteral("12a"));
    EXPECT_EQ(box.text(), "");
    box.insert(QStringLiteral("123"));
    EXPECT_EQ(box.text(), "123");
}

TEST_F(EngineTest, OpenScreensAreFoundByFormIdAndMode)
{
    FixtureScreen a;
    a.setPEditMode(EditView);
    FixtureScreen b;
    b.setPEditMode(EditNew);
    openScreens = {&a, &b};
    EXPECT_TRUE(CheckForOpenForm(FixtureFormId, 0));
    EXPECT_EQ(broughtToFront, &a);
    EXPECT_EQ(basFormSetup::CurrentForm, nullptr);
    EXPECT_TRUE(CheckForOpenForm(FixtureFormId, EditNew));
    EXPECT_EQ(broughtToFront, &b);
    EXPECT_EQ(basFormSetup::CurrentForm, &b);
    EXPECT_FALSE(CheckForOpenForm(FixtureFormId, EditSearch));
    EXPECT_FALSE(CheckForOpenForm(1, 0));
    basFormSetup::CurrentForm = nullptr;
}

// A date field's drop-down calendar shows the field's colour, read-only or
// not, however often it changed before the calendar was first dropped down.
TEST_F(EngineTest, DateFieldCalendarShowsTheFieldsColourWhenDroppedDown)
{
    BuildFixture();
    ASSERT_TRUE(built);
    FixtureScreen& s = *screen;
    s.show();
    NullableDateTimeEdit* date = s.dteData[s.Index(22)];
    ASSERT_TRUE(date);
    date->setNull(false);
    QWidget* editor = date->editor();
    const QColor readOnly = basFormSetup::OptionColour(formengine::Session().optReadOnlyColour);
    const QColor standard = editor->style()->standardPalette().color(QPalette::Base);
    ASSERT_NE(readOnly, standard);

    ASSERT_TRUE(basFormSetup::ControlEnableColours(date, CtlType::Date, true));
    ASSERT_TRUE(basFormSetup::ControlEnableColours(date, CtlType::Date, false));
    // Dropped down by its arrow, as the user opens it.
    const auto dropDown = [&] {
        QTest::mouseClick(date->dropDownButton(), Qt::LeftButton);
        QCalendarWidget* calendar = date->findChild<QCalendarWidget*>();
        return calendar && calendar->isVisible() ? calendar : nullptr;
    };
    QCalendarWidget* calendar = dropDown();
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->palette().color(QPalette::Base), readOnly);
    calendar->window()->hide();

    // Once made, the calendar follows the field at once.
    ASSERT_TRUE(basFormSetup::ControlEnableColours(date, CtlType::Date, true));
    EXPECT_EQ(calendar->palette().color(QPalette::Base), standard);
    ASSERT_TRUE(basFormSetup::ControlEnableColours(date, CtlType::Date, false));
    EXPECT_EQ(calendar->palette().color(QPalette::Base), readOnly);
}

// A field's combo is refilled in place: each load shows only its own entries,
// the first one chosen and in the edit box, typed text completes from them,
// and the time slots are added after what the combo holds.
TEST_F(EngineTest, FieldCombosRefillTheirListsInPlace)
{
    BuildFixture();
    ASSERT_TRUE(built);
    FixtureScreen& s = *screen;
    QComboBox* cbo = s.cboData[s.Index(3)];
    ASSERT_TRUE(cbo && cbo->completer());
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO ListValues (lstId, lstTypeId, lstValue) VALUES "
                                               "(7000000001, 4250, 'Bather'), (7000000002, 4250, 'Groomer'),"
                                               "(7000000003, 4251, 'Walker');")));
    const QAbstractItemModel* model = cbo->model();
    struct Load {
        int type;
        QStringList texts;
        QList<qint64> ids;
    };
    const Load loads[] = {{4250, {"Bather", "Groomer"}, {7000000001, 7000000002}},
                          {4251, {"Walker"}, {7000000003}},
                          {4252, {}, {}}};
    for (const Load& l : loads) {
        SCOPED_TRACE(l.type);
        ASSERT_TRUE(basCombo::LoadComboValues(cbo, QStringLiteral("g_SelectListValues"), true, l.type));
        EXPECT_EQ(cbo->model(), model);
        QStringList texts;
        QList<qint64> ids;
        for (int i = 0; i < cbo->count(); ++i) {
            texts << cbo->itemText(i);
            ids << basCombo::ItemId(cbo, i);
        }
        EXPECT_EQ(texts, l.texts);
        EXPECT_EQ(ids, l.ids);
        EXPECT_EQ(cbo->currentIndex(), l.texts.isEmpty() ? -1 : 0);
        EXPECT_EQ(cbo->currentText(), l.texts.value(0));
    }
    ASSERT_TRUE(basCombo::LoadComboValues(cbo, QStringLiteral("g_SelectListValues"), true, 4250));
    cbo->completer()->setCompletionPrefix(QStringLiteral("gr"));
    EXPECT_EQ(cbo->completer()->currentCompletion(), "Groomer");
    cbo->completer()->setCompletionPrefix(QStringLiteral("wa"));
    EXPECT_EQ(cbo->completer()->completionCount(), 0);

    // Time slots go after the entries there are.
    const int slotCount = 1440 / formengine::Session().sopApptTimeSlots;
    ASSERT_TRUE(basCombo::LoadComboTimeIntervals(cbo));
    ASSERT_EQ(cbo->count(), 2 + slotCount);
    EXPECT_EQ(cbo->itemText(1), "Groomer");
    EXPECT_EQ(cbo->itemText(2), s.cboData[s.Index(8)]->itemText(0));
    EXPECT_EQ(basCombo::ItemId(cbo, 2), 0);
    EXPECT_EQ(cbo->currentIndex(), 0);
}

// The customers' list of a busy shop: read and sorted once, it is kept, and a
// customer another desk adds or renames shows at the next filling; dropped
// down, the list is as wide as its longest entry and each row as tall as the
// delegate makes it.
TEST_F(EngineTest, LongComboListsShowEveryChangeAndDropDownWhole)
{
    BuildFixture();
    ASSERT_TRUE(built);
    FixtureScreen& s = *screen;
    QComboBox* cbo = s.cboData[s.Index(3)];
    ASSERT_TRUE(cbo);
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
        "INSERT INTO Customer (cstFName, cstLName) SELECT 'Ann', printf('M%04d', i) FROM n;"
        "INSERT INTO Customer (cstFName, cstLName) VALUES ('Bartholomew Maximilian', 'Zwingli-Oberholzer');")));
    const auto shown = [&] {
        EXPECT_TRUE(basCombo::LoadComboValues(cbo, QStringLiteral("ListCustomers"), false, QVariant()));
        QStringList texts;
        for (int i = 0; i < cbo->count(); ++i)
            texts << cbo->itemText(i);
        return texts;
    };
    QStringList texts = shown();
    ASSERT_EQ(texts.size(), 1501);
    EXPECT_EQ(texts.first(), "M0001, Ann");
    EXPECT_EQ(shown(), texts);

    // Each a change another desk commits, seen at the next filling.
    const struct {
        const char* sql;
        const char* first;
        int count;
    } changes[] = {
        {"INSERT INTO Customer (cstFName, cstLName) VALUES ('Zoe', 'Aalto')", "Aalto, Zoe", 1502},
        {"UPDATE Customer SET cstLName = 'Abbott' WHERE cstLName = 'Aalto'", "Abbott, Zoe", 1502},
        {"DELETE FROM Customer WHERE cstLName = 'Abbott'", "M0001, Ann", 1501},
    };
    for (const auto& c : changes) {
        ASSERT_TRUE(ExecSql(dbPath, QString::fromLatin1(c.sql)));
        texts = shown();
        EXPECT_EQ(texts.size(), c.count) << c.sql;
        EXPECT_EQ(texts.value(0), QString::fromLatin1(c.first)) << c.sql;
    }

    s.show();
    cbo->showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = cbo->view();
    ASSERT_TRUE(list->isVisible());
    const int longest = texts.indexOf(QStringLiteral("Zwingli-Oberholzer, Bartholomew Maximilian"));
    ASSERT_GE(longest, 0);
    EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(texts[longest]) + 8);
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.fontMetrics = list->fontMetrics();
    for (const int row : {0, longest, int(texts.size()) - 1}) {
        const QModelIndex index = list->model()->index(row, cbo->modelColumn());
        EXPECT_GE(list->visualRect(index).height(), list->itemDelegate()->sizeHint(option, index).height()) << row;
    }
    cbo->hidePopup();
}

// Captions with a name of the configuration take the name set when the screen
// is opened: a screen opened again after a change shows the new one.
TEST_F(EngineTest, PlaceholderCaptionsFollowTheConfigurationAtEachOpening)
{
    for (const QString& name : {QStringLiteral("Run"), QStringLiteral("Walk"), QStringLiteral("Run")}) {
        SCOPED_TRACE(name.toStdString());
        session.sRunName = name;
        BuildFixture();
        ASSERT_TRUE(built);
        FixtureScreen& s = *screen;
        EXPECT_EQ(static_cast<QLabel*>(s.ExtraControl(QStringLiteral("lblNote")))->text(),
                  QStringLiteral("Built from the %1 definitions").arg(name));
        EXPECT_EQ(s.grid->TextMatrix(0, 1), QStringLiteral("%1 Notes").arg(name));
        delete screen;
    }
}

// A combo on the program's list model keeps each entry's text and id as the
// combo's own model keeps them: whole numbers, other types, none; texts empty,
// beyond the first 65,536 characters, longer than the blocks it keeps texts
// in, and more of them than a block holds; through inserts, changes, removals
// and a clear, and finds them alike.
TEST_F(EngineTest, ListModelCombosKeepEveryTextAndIdAsGiven)
{
    QComboBox plain, listed;
    basCombo::UseListModel(&listed);
    for (QComboBox* c : {&plain, &listed}) {
        c->addItem(QStringLiteral("Ann"), QVariant(qlonglong(5000000001)));
        c->addItem(QStringLiteral("Bob"));
        c->addItem(QStringLiteral("Cy"), QVariant(qlonglong(-3)));
    }
    const auto same = [&](const char* step) {
        ASSERT_EQ(listed.count(), plain.count()) << step;
        for (int i = 0; i < plain.count(); ++i) {
            EXPECT_EQ(listed.itemText(i), plain.itemText(i)) << step << " " << i;
            EXPECT_EQ(listed.itemText(i).isNull(), plain.itemText(i).isNull()) << step << " " << i;
            EXPECT_EQ(listed.itemData(i), plain.itemData(i)) << step << " " << i;
            EXPECT_EQ(listed.itemData(i).typeId(), plain.itemData(i).typeId()) << step << " " << i;
        }
        for (const QVariant& id : {QVariant(qlonglong(-3)), QVariant(qlonglong(5000000001)), QVariant(7),
                                   QVariant(QStringLiteral("x")), QVariant(qlonglong(99))})
            EXPECT_EQ(listed.findData(id), plain.findData(id)) << step << " " << id.toString().toStdString();
        for (const QString& text : {QStringLiteral("Cy"), QStringLiteral("di"), QString(), QStringLiteral("Zoë 🐕")})
            EXPECT_EQ(listed.findText(text), plain.findText(text)) << step << " " << text.toStdString();
    };
    same("whole numbers and none");
    for (QComboBox* c : {&plain, &listed}) {
        c->insertItem(1, QStringLiteral("Di"), QVariant(qlonglong(99)));
        c->setItemData(2, QVariant(qlonglong(12)));
        c->removeItem(0);
    }
    same("inserted, changed, removed");
    for (QComboBox* c : {&plain, &listed}) {
        c->addItem(QStringLiteral("Ed"), QVariant(7));
        c->insertItem(0, QStringLiteral("Flo"), QVariant(QStringLiteral("x")));
        c->setItemData(1, QVariant());
    }
    same("an int, a text and none among them");
    const QString longest(40000, QChar(u'w'));
    for (QComboBox* c : {&plain, &listed}) {
        c->setItemText(0, QStringLiteral("Zoë 🐕"));
        c->addItem(QString(), QVariant(qlonglong(1)));
        c->addItem(QStringLiteral(""), QVariant(qlonglong(1)));
        c->addItem(longest, QVariant(qlonglong(2)));
        for (int i = 0; i < 3000; ++i)
            c->addItem(QStringLiteral("Entry %1").arg(i, 5, 10, QChar(u'0')), QVariant(qlonglong(i)));
        c->setItemText(4, QStringLiteral("Di"));
    }
    same("texts of every length, more than a block holds");
    EXPECT_EQ(listed.itemText(7), longest);
    for (QComboBox* c : {&plain, &listed}) {
        c->clear();
        c->addItem(QStringLiteral("Cy"), QVariant(qlonglong(-3)));
    }
    same("cleared and filled again");
}

// A combo made editable without its drop-down list behaves as one made so by
// setEditable: the same size, focus, edit box and completion, and dropped
// down, the same list of its entries.
TEST_F(EngineTest, EditableCombosDropDownAsSetEditableMakesThem)
{
    QWidget window;
    window.resize(400, 300);
    QComboBox* plain = new QComboBox(&window);
    QComboBox* made = new QComboBox(&window);
    for (QComboBox* c : {plain, made}) {
        basCombo::UseListModel(c);
        c->addItems({QStringLiteral("Bather"), QStringLiteral("Groomer"), QStringLiteral("Walker")});
    }
    plain->setEditable(true);
    basCombo::MakeEditable(made);
    made->move(0, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_TRUE(made->isEditable());
    // As wide; tall enough for the ink of the marks above capitals, which
    // the plain box may clip.
    EXPECT_EQ(made->width(), plain->width());
    EXPECT_GE(made->height(), plain->height());
    EXPECT_EQ(made->sizeHint().width(), plain->sizeHint().width());
    EXPECT_EQ(made->focusPolicy(), plain->focusPolicy());
    EXPECT_EQ(made->currentText(), plain->currentText());
    EXPECT_EQ(made->lineEdit()->hasFrame(), plain->lineEdit()->hasFrame());
    EXPECT_EQ(made->lineEdit()->palette(), plain->lineEdit()->palette());
    ASSERT_TRUE(made->completer());
    EXPECT_EQ(made->completer()->completionMode(), plain->completer()->completionMode());
    EXPECT_EQ(made->completer()->caseSensitivity(), plain->completer()->caseSensitivity());
    made->completer()->setCompletionPrefix(QStringLiteral("gr"));
    EXPECT_EQ(made->completer()->currentCompletion(), "Groomer");

    for (QComboBox* c : {plain, made}) {
        c->showPopup();
        ASSERT_TRUE(c->view()->isVisible());
    }
    QAbstractItemView* a = plain->view();
    QAbstractItemView* b = made->view();
    EXPECT_EQ(b->model(), made->model());
    EXPECT_STREQ(b->itemDelegate()->metaObject()->className(), a->itemDelegate()->metaObject()->className());
    EXPECT_EQ(b->verticalScrollBarPolicy(), a->verticalScrollBarPolicy());
    EXPECT_EQ(b->window()->size(), a->window()->size());
    EXPECT_EQ(b->visualRect(b->model()->index(2, 0)), a->visualRect(a->model()->index(2, 0)));
    const auto* frameA = qobject_cast<QFrame*>(a->window());
    const auto* frameB = qobject_cast<QFrame*>(b->window());
    ASSERT_TRUE(frameA && frameB);
    EXPECT_EQ(frameB->frameStyle(), frameA->frameStyle());
    EXPECT_EQ(frameB->lineWidth(), frameA->lineWidth());
    const auto shownIn = [](const QFrame* frame) {
        QStringList shown;
        for (const QWidget* w : frame->findChildren<QWidget*>())
            if (w->isVisible())
                shown << QString::fromLatin1(w->metaObject()->className());
        shown.sort();
        return shown;
    };
    EXPECT_EQ(shownIn(frameB), shownIn(frameA));
    for (QComboBox* c : {plain, made})
        c->hidePopup();
}

// A field combo's drop-down list in DejaVu Sans, Lato and IPA Gothic: every row shows the
// whole of its text's glyphs, the marks above capitals and the letters below
// the line, as the same text drawn freely in the list's font does.
TEST(FieldComboLists, EveryRowShowsTheWholeOfItsGlyphs)
{
    const QStringList texts{QStringLiteral("\u00C5gren"), QStringLiteral("\u0106osi\u0107"),
                            QStringLiteral("\u00C9clair"), QStringLiteral("Zimmer")};
    for (const char* family : enginetest::GlyphFonts) {
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        for (const bool editable : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1, editable %2").arg(QLatin1String(family)).arg(editable).toStdString());
            basCombo::FieldComboBox combo;
            combo.setEditable(editable);
            combo.addItems(texts);
            combo.setCurrentIndex(-1);
            combo.show();
            combo.showPopup();
            QApplication::processEvents();
            QAbstractItemView* list = combo.view();
            ASSERT_TRUE(list->isVisible());
            const QStringList cut = enginetest::RowsCuttingGlyphs(list);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
            combo.hidePopup();
        }
    }
}

// A long list (as every customer is) whose widest entry is a short name in
// capitals beside many longer names in narrow letters, in DejaVu Sans and
// Lato: the list dropped down is as wide as that entry, so it reads whole.
// The combo is made as a screen makes a field's (its own list model, editable,
// narrower than the name): a non-editable combo's list is widened by the style
// to every entry's width anyway.
TEST(FieldComboLists, AShortWideNameAmongManyLongNarrowOnesShowsWhole)
{
    const QString wide = QStringLiteral("WAWRZYNIAKOWSKA-M\u0141YNARCZYK, WANDA");
    QStringList texts;
    for (int i = 0; i < 3000; ++i)
        texts << QStringLiteral("Illi-Filli Tillit-Jilli, Lilli-Illi Jill %1").arg(i, 4, 10, QLatin1Char('0'));
    texts.insert(1234, wide);
    for (const char* family : enginetest::DeskFonts) {
        SCOPED_TRACE(family);
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        QWidget window;
        window.resize(1024, 768);
        auto* combo = new basCombo::FieldComboBox(&window);
        basCombo::UseListModel(combo);
        basCombo::MakeEditable(combo);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setGeometry(20, 20, 200, combo->sizeHint().height());
        combo->addItems(texts);
        const QFontMetrics fm(combo->font());
        ASSERT_EQ(texts.front().size() - wide.size(), 12);
        ASSERT_GT(fm.horizontalAdvance(wide), fm.horizontalAdvance(texts.front()) + 8);
        ASSERT_LT(combo->width(), fm.horizontalAdvance(wide));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        combo->showPopup();
        QApplication::processEvents();
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(list->isVisible());
        // The entry's text and its margins on both sides, as the list's
        // delegate sizes that row.
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.font = list->font();
        option.fontMetrics = list->fontMetrics();
        const QModelIndex row = list->model()->index(texts.indexOf(wide), combo->modelColumn());
        const int needed = list->itemDelegate()->sizeHint(option, row).width();
        ASSERT_GT(needed, fm.horizontalAdvance(wide));
        EXPECT_GE(list->viewport()->width(), needed);
        EXPECT_GE(list->viewport()->width(), fm.horizontalAdvance(wide) + 8);
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
        combo->hidePopup();
    }
}

// The record list of a list screen, in DejaVu Sans, Lato and IPA Gothic, its rows of one
// height as the list screens keep them or each its own: every row shows its
// name's glyphs whole, as the name drawn freely does.
TEST(RecordLists, EveryRowShowsTheWholeOfItsGlyphs)
{
    QList<RecordList::Entry> entries;
    for (const char* text : {"\u00C5sa", "\u0178orkshire \u00C9clat", "\u010Aosi\u0107", "\u00C5re", "Zimmer"})
        entries.append({QString::fromUtf8(text), qint64(entries.size() + 1), true});
    for (const char* family : enginetest::GlyphFonts) {
        enginetest::UsingFont font(family);
        ASSERT_TRUE(font.installed) << family;
        for (const bool uniform : {true, false}) {
            SCOPED_TRACE(testing::Message() << family << ", rows of one height " << uniform);
            RecordList list;
            list.setUniformItemSizes(uniform);
            list.setEntries(entries);
            list.resize(240, 200);
            list.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
            const QStringList cut = enginetest::RowsCuttingGlyphs(&list);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        }
    }
}
