#include "OneRecordFormRules.h"

#include "AppDbSql.h"
#include "ApptTimeRules.h"
#include "DbValue.h"
#include "DefinitionScreen.h"
#include "EngineServices.h"
#include "NullableDateTimeEdit.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Session.h"
#include "ZXError.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basFormSetup.h"

#include <QComboBox>
#include <QLineEdit>

namespace basMain {

namespace {

constexpr int UnavailableTimeForm = 14;

template <class W>
W* fieldControl(const QMap<int, W*>& family, DefinitionScreen& screen, int iFieldId)
{
    W* w = family.value(basFormActions::LocateByFieldId(screen, iFieldId));
    if (!w)
        zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
    return w;
}

// A combo's text as a time of day; a text that is no time is an error.
QTime comboTime(DefinitionScreen& screen, int iFieldId)
{
    const QTime t = zx::DbValue::ReadUserTime(fieldControl(screen.cboData, screen, iFieldId)->currentText().trimmed());
    if (!t.isValid())
        zx::Raise(13, QStringLiteral("Type mismatch"), quorvel::ProductName);
    return t;
}

}  // namespace

bool OneRecordForm_FieldEvent(int, int)
{
    return true;
}

bool OneRecordForm_PreSave(DefinitionScreen& screen, int iFormId)
{
    if (iFormId != UnavailableTimeForm)
        return true;
    bool goOn = false;
    basFormSetup::Trap(QStringLiteral("basMain"), QStringLiteral("OneRecordForm_PreSave"), 1, [&] {
        const QDate date = fieldControl(screen.dteData, screen, 20)->value().date();
        QComboBox* groomer = fieldControl(screen.cboData, screen, 30);
        const qint64 groomerId = groomer->currentIndex() < 0 ? 0 : basCombo::ItemId(groomer, groomer->currentIndex());
        const QTime start = comboTime(screen, 40);
        const QTime end = comboTime(screen, 50);
        QLineEdit* key = screen.txtData.value(0);
        const QString excludeId = QStringLiteral("U") + (key ? key->text().trimmed() : QString());

        if (start >= end) {
            zx::prompter().Message(quorvel::GetResourceString(5052), zx::mb::Information, quorvel::ProductName);
            return;
        }
        const QString startText = start.toString(QStringLiteral("HH:mm"));
        if (!CheckTimeNotOverlapping(formengine::AppDb(), date, groomerId, startText,
                                     end.toString(QStringLiteral("HH:mm")), excludeId,
                                     formengine::Session().sopTimeFormatSid))
            return;
        const SessionState& session = Session();
        if (StartsOutsideWorkingHours(startText, session.sopWorkStartTime, session.sopWorkEndTime)
            && zx::prompter().Message(quorvel::GetResourceString(5047), zx::mb::YesNo | zx::mb::Question,
                                      quorvel::ProductName)
                   != zx::mb::Yes)
            return;
        goOn = true;
    });
    return goOn;
}

}  // namespace basMain
