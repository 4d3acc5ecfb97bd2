// The customers screen's report list: the reports of the record kind on show.
#include "frmMasterChildren.h"

#include "basFormSetup.h"

#include <QComboBox>

void frmMasterChildren::FillReportCombo()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("FillReportCombo"), 1, [&] {
        const bool listed = basFormSetup::FillReportList(*this, cboReports, CurrentKind()) > 0;
        const bool enable = listed && pEditMode() == EditView;
        cboReports->setEnabled(enable);
        basFormSetup::EnableReportMenuButtons(*this, enable);
    });
}
