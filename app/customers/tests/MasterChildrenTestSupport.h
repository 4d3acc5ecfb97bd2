#pragma once
// The customers screen opened as LoadForm opens it, on a seeded copy of the
// real database (the test class seeds it), with the helpers its tests share.
#include "ApptRecurrenceRules.h"
#include "Clock.h"
#include "CustomerFormRules.h"
#include "FlexGrid.h"
#include "RecordsTestSupport.h"
#include "SharedRules.h"
#include "basCombo.h"
#include "basFunctions.h"
#include "basFormActions.h"
#include "frmMasterChildren.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QTest>
#include <QToolBar>

namespace recordstest {

class MasterChildrenScreen : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        ASSERT_TRUE(basFormSetup::SetupComboLists());
        basFunctions::SetAppSpecificDefaultValueHook(&basMain::SetAppSpecificDefaultValue);
    }

    void TearDown() override
    {
        delete form;
        basFunctions::SetAppSpecificDefaultValueHook(nullptr);
        RecordsTest::TearDown();
    }

    // Opens the screen as LoadForm does, in VIEW.
    void Open(bool tax1 = true, bool tax2 = true, const QString& tax1Name = QStringLiteral("GST"),
              const QString& tax2Name = QStringLiteral("PST"))
    {
        basMain::Session().sopUseTax1 = tax1;
        basMain::Session().sopUseTax2 = tax2;
        basMain::Session().sopTax1Name = tax1Name;
        basMain::Session().sopTax2Name = tax2Name;
        Reopen();
    }

    // Makes the screen anew as LoadForm does, in VIEW (after a change of
    // settings or locale that only a new screen takes up).
    void Reopen()
    {
        delete form.data();
        form = new frmMasterChildren;
        form->setPFormId(1);
        form->setPInstance(1);
        form->resize(1000, 700);
        ASSERT_TRUE(form->Load()) << Messages().join("\n").toStdString();
        form->show();
        form->setPEditMode(EditView);
    }

    QString Title(int k) { return form->lblGridTitle[k]->text(); }
    QStringList Column(int k, int col)
    {
        QStringList out;
        for (int r = 1; r < form->grdData[k]->Rows(); ++r)
            out << form->grdData[k]->TextMatrix(r, col);
        return out;
    }
    int Index(int fieldId) { return basFormActions::LocateByFieldId(*form, fieldId); }
    QString Value(int fieldId) { return basFormActions::GetFieldValue(*form, Index(fieldId)); }
    // The user moves a list grid to a row (its row-change event runs).
    void ChooseRow(int k, int row)
    {
        FlexGrid* g = form->grdData[k];
        g->selectionModel()->setCurrentIndex(g->model()->index(row - 1, 1), QItemSelectionModel::ClearAndSelect);
    }
    // Chosen from a list as the user chooses it: the entry with the id.
    void ChooseIn(QComboBox* c, qint64 id)
    {
        c->setFocus();
        for (int k = 0; k < c->count(); ++k)
            if (basCombo::ItemId(c, k) == id) {
                c->setCurrentIndex(k);
                emit c->activated(k);
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no entry " << id << " in " << c->objectName().toStdString();
    }
    int RowOf(int k, int col, const QString& text) { return int(Column(k, col).indexOf(text)) + 1; }
    void ClickTab(int tab) { form->tabData->setCurrentIndex(tab - 1); }
    bool ToolbarEnabled(const char* key)
    {
        return basFormSetup::ToolbarButton(*form, QString::fromLatin1(key))->isEnabled();
    }
    // The user clicks a toolbar button, which must be enabled.
    void ClickToolbar(const char* key)
    {
        QAction* a = basFormSetup::ToolbarButton(*form, QString::fromLatin1(key));
        ASSERT_TRUE(a && a->isEnabled()) << key;
        QTest::mouseClick(form->tbToolBar->widgetForAction(a), Qt::LeftButton);
        QApplication::processEvents();
    }

    // The clock held at 08:00 on the day and a working day of 08:00 to 18:00
    // for the bookings the tests make; with recurring, series are booked 2
    // months ahead. ReleaseWorkingDay() undoes it all.
    void HoldWorkingDay(const QDate& day, bool recurring = false)
    {
        zx::Clock::SetFixed(QDateTime(day, QTime(8, 0)));
        basMain::SessionState& s = basMain::Session();
        s.sopWorkStartTime = QStringLiteral("08:00");
        s.sopWorkEndTime = QStringLiteral("18:00");
        if (recurring) {
            s.sopRecurringFutureNbr = 2;
            s.sopRecurringFuturePeriod = 3;
        }
        m_recurring = recurring;
    }
    void ReleaseWorkingDay()
    {
        basMain::SessionState& s = basMain::Session();
        s.sopWorkStartTime.clear();
        s.sopWorkEndTime.clear();
        if (m_recurring) {
            s.sopRecurringFutureNbr = 0;
            s.sopRecurringFuturePeriod = 0;
            basMain::bNewRecurringAppt = basMain::bApptDetailsChanged = basMain::bRecurDetailsChanged =
                basMain::bApptDateChanged = false;
        }
        zx::Clock::Release();
    }

    QPointer<frmMasterChildren> form;

private:
    bool m_recurring = false;
};

}  // namespace recordstest
