#include "PrintedLetters.h"

#include "AppDbSql.h"
#include "DbTransaction.h"
#include "DefinitionScreen.h"
#include "LetterMerge.h"
#include "Session.h"
#include "Prompter.h"
#include "ZXError.h"
#include "basFormSetup.h"

#include <QLineEdit>

namespace {

// The rows of one run: the user's earlier rows cleared, then one per recipient.
// False when a data layer member answers False; the rows before it stay written.
bool writeLetters(AppDbSql& db, const basMain::SessionState& s, zx::Recordset& rsLetters, qint64 iLetterId,
                  qint32 iLetterType, qint32 iAddressTo, bool bNoLetterText)
{
    if (!db.ClearLetterPrint(s.iUserId))
        return false;
    QString letterText;
    QList<LetterMerge::Param> params;
    if (!bNoLetterText) {
        QString name;
        QString subject;
        letterText = db.GetLetterDetails(iLetterId, name, subject);
        zx::Recordset paramRows = db.SelectLetterParams(iLetterType);
        params = LetterMerge::ReadParams(paramRows);
    }
    const bool hasPet = rsLetters.hasField(QStringLiteral("petId"));
    for (; !rsLetters.eof(); rsLetters.moveNext()) {
        const QString text = bNoLetterText
                                 ? QString()
                                 : LetterMerge::Merge(letterText, params,
                                                      LetterMerge::RecipientValues(params, rsLetters, s.sopCompanyName));
        const qint64 petId = (iAddressTo == 1 || !hasPet) ? 0 : rsLetters.value(QStringLiteral("petId")).toLongLong();
        if (!db.InsertLetterPrint(s.iUserId, rsLetters.value(QStringLiteral("cstId")).toLongLong(), petId, text))
            return false;
    }
    return true;
}

}  // namespace

namespace basFormActions {

bool GeneratePrintedLetters(zx::Recordset& rsLetters, qint64 iLetterId, qint32 iLetterType, qint32 iAddressTo,
                            bool bNoLetterText)
{
    bool result = false;
    basFormSetup::Trap(QStringLiteral("basFormActions"), QStringLiteral("GeneratePrintedLetters"), 1, [&] {
        basMain::SessionState& s = basMain::Session();
        AppDbSql& db = *s.objAppDbSql;
        // One transaction for the whole run: a commit per letter made a mail-out of
        // a few hundred take seconds. A run that stops keeps the rows written before.
        DbTransaction letters;
        try {
            result = writeLetters(db, s, rsLetters, iLetterId, iLetterType, iAddressTo, bNoLetterText);
        } catch (...) {
            try {
                letters.Commit();
            } catch (...) {
            }
            throw;
        }
        letters.Commit();
    });
    return result;
}

}  // namespace basFormActions

namespace basMain {

bool BasicForm_PrintReport(DefinitionScreen& screen, qint64 iReportId)
{
    if (iReportId != SampleLetterReportId)
        return true;
    zx::BusyPointer wait;
    bool result = false;
    basFormSetup::Trap(QStringLiteral("basMain"), QStringLiteral("BasicForm_PrintReport"), 1, [&] {
        SessionState& s = Session();
        AppDbSql& db = *s.objAppDbSql;
        zx::Recordset sample = db.GetSampleLetter();
        const QList<LetterMerge::Param> params = LetterMerge::ReadSampleParams(sample);
        if (!db.ClearLetterPrint(s.iUserId))
            return;
        // The letters screen's first text field holds the key of the letter shown.
        const QLineEdit* keyBox = screen.txtData.value(0);
        bool ok = false;
        const qint64 letterId = keyBox ? keyBox->text().trimmed().toLongLong(&ok) : 0;
        if (!ok)
            throw zx::ZXError(13, QStringLiteral("Type mismatch"), QStringLiteral("Quorvel - BasicForm_PrintReport"));
        QString name;
        QString subject;
        const QString text = db.GetLetterDetails(letterId, name, subject);
        result = db.InsertLetterPrint(s.iUserId, 0, 0,
                                      LetterMerge::Merge(text, params, LetterMerge::SampleValues(params, s.sopCompanyName)));
    });
    return result;
}

}  // namespace basMain
