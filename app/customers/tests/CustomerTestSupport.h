#pragma once
// What the customers screen's tests share: the record screens' fixture with the
// combo lists loaded, the screen opened as LoadForm opens it, and the user's
// ways of reading its fields and moving its list grids.
#include "RecordsTestSupport.h"
#include "frmMasterChildren.h"

namespace customertest {

class CustomerScreenTest : public recordstest::RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        ASSERT_TRUE(basFormSetup::SetupComboLists());
    }

    void TearDown() override
    {
        delete form;
        RecordsTest::TearDown();
    }

    // Opens the screen as LoadForm does, in VIEW.
    void OpenScreen()
    {
        form = new frmMasterChildren;
        form->setPFormId(1);
        form->setPInstance(1);
        form->resize(1000, 700);
        ASSERT_TRUE(form->Load()) << Messages().join("\n").toStdString();
        form->show();
        form->setPEditMode(EditView);
    }

    int Index(int fieldId) { return basFormActions::LocateByFieldId(*form, fieldId); }
    QString Value(int fieldId) { return basFormActions::GetFieldValue(*form, Index(fieldId)); }
    // The user moves a list grid to a row (its row-change event runs).
    void ChooseRow(int k, int row)
    {
        FlexGrid* g = form->grdData[k];
        g->selectionModel()->setCurrentIndex(g->model()->index(row - 1, 1), QItemSelectionModel::ClearAndSelect);
    }

    QPointer<frmMasterChildren> form;
};

}  // namespace customertest
