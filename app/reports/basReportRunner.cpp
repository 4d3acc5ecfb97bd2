/*
 * Carries a report from a row of the screen's report table to the printer or the preview window.
 * PrintFormReport copies the row into a ReportRequest, and RunFormReport builds the selection,
 * loads the report file, fetches the data and hands over the document. Field values are not read
 * when the request is made but through its lookup while BuildSelectionFormula walks the template,
 * so a failure there falls inside the error trap. The request's callbacks hold a plain pointer to
 * the screen, which must therefore outlive the run.
 */
#include "basReportRunner.h"

#include "DbValue.h"
#include "DefinitionScreen.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "ReportFile.h"
#include "ReportPrinting.h"
#include "ReportRenderer.h"
#include "ZXError.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "Session.h"
#include "frmReportPreview.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

namespace basFormActions {

namespace {

const QString kModule = QStringLiteral("basFormActions");
constexpr qint32 UserToken = -99;
const QString EmptyLowNumber = QStringLiteral("0");
const QString EmptyHighNumber = QStringLiteral("999999999");

// The status text is a courtesy: a run never fails for want of a status bar.
void status(qint32 id)
{
    try {
        basFormSetup::SetStatusBarText(1, quorvel::GetResourceString(id));
    } catch (...) {
    }
}

void warn(const QString& text)
{
    zx::MsgBox(text, zx::mb::OKOnly | zx::mb::Exclamation, quorvel::ProductName);
}

// The name messages give the form the user is working in.
QString currentFormName(DefinitionScreen& screen)
{
    // With no current form both tests fail, since a dynamic_cast of null gives null, and the name
    // comes from the screen passed in.
    ScreenForm* current = basFormSetup::CurrentForm;
    if (auto* definition = dynamic_cast<DefinitionScreen*>(current))
        return definition->Name();
    if (current && current->Widget())
        return current->Widget()->objectName();
    return screen.Name();
}

// Parsing to 64 bits first tells a number that is too large from text that is no number: "40000"
// raises 6, while "abc" or the empty text of "~~" raises 13.
qint16 tokenNumber(const QString& token)
{
    const QString t = token.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
    if (n < -32768 || n > 32767)
        zx::Raise(6, QStringLiteral("Overflow"), quorvel::ProductName);
    return qint16(n);
}

}  // namespace

int PaperSizeCode(int sopPaperSize)
{
    return sopPaperSize == 1 ? 9 : 1;
}

ReportSession CurrentReportSession()
{
    const basMain::SessionState& session = basMain::Session();
    ReportSession s;
    s.iUserId = session.iUserId;
    s.sopPaperSize = session.sopPaperSize;
    s.sopTimeFormatSid = session.sopTimeFormatSid;
    s.sDatabasePath = basMain::DatabasePath();
    // The executable's own folder stands in when the session names no program folder.
    const QString program =
        session.sProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : session.sProgramFolder;
    s.sReportsFolder = QDir(QDir::fromNativeSeparators(program)).filePath(QStringLiteral("Reports"));
    return s;
}

// Walks the template once from left to right, adding plain text and values to the formula in turn.
// For "{a} >= ~12~ AND {a} <= ~13~" with both fields empty whole numbers and blanks allowed, the
// formula receives "{a} >= ", 0, " AND {a} <= ", 999999999 and an empty tail.
SelectionBuild BuildSelectionFormula(const QString& sTemplate, const TokenLookup& lookup, qint64 iUserId,
                                     bool bAllowBlanks, const QString& sFormName)
{
    SelectionBuild out;
    qsizetype pos = 0;
    // An empty whole number takes its value from its own place among all tokens,
    // so a filled "from" never shifts the ends of the ranges after it.
    int place = 0;
    for (;;) {
        const qsizetype open = sTemplate.indexOf(QLatin1Char('~'), pos);
        const qsizetype close = open < 0 ? -1 : sTemplate.indexOf(QLatin1Char('~'), open + 1);
        if (close < 0)
            break;  // an unpaired "~" stays text, which the translator refuses by name
        const qint16 token = tokenNumber(sTemplate.mid(open + 1, close - open - 1));
        // Places count from 1. If field 12 holds 5 and field 13 is empty in "~12~ ~13~", 13 stands
        // at place 2 and becomes 999999999. A user token takes a place too, and so shifts odd and
        // even for the tokens after it.
        ++place;

        reports::FormulaValue value;
        QString text;
        QString dataType;
        // This test must come before the one for negative numbers, which would refuse -99 with
        // error 2033.
        if (token == UserToken) {
            text = QString::number(iUserId);
            dataType = QStringLiteral("N");
        } else if (token < 0) {
            zx::Raise(2033, quorvel::Message(2033, QString::number(token), sFormName), quorvel::ProductName);
        } else {
            // A request without a lookup function is treated like a screen without the field: both
            // end in error 9.
            const std::optional<TokenFieldValue> field = lookup ? lookup(token) : std::nullopt;
            if (!field)
                zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
            text = field->value;
            dataType = field->dataType.trimmed().toUpper();
        }

        // The text is not trimmed, so a value made of spaces counts as filled.
        if (text.isEmpty()) {
            if (!bAllowBlanks) {
                // The formula is only partly built at this point, and later tokens have not been
                // checked. Callers must look at this flag before they use the formula.
                out.bBlankNotAllowed = true;
                return out;
            }
            if (dataType == QLatin1String("N"))
                value.value = place % 2 == 1 ? EmptyLowNumber : EmptyHighNumber;
            else
                value.open = true;  // an open end: its comparison is dropped
        } else if (dataType == QLatin1String("D")) {
            // A date travels as a date; text that reads as none is kept, and refused by name later.
            const QDateTime dt = zx::DbValue::ReadUserDate(text);
            value.value = dt.isValid() ? QVariant(dt.date()) : QVariant(text);
        } else {
            value.value = text;
        }
        // The text before the token goes in first, then its value, because the formula keeps the
        // order of the calls. Moving pos past the closing "~" keeps the token itself out of the
        // text.
        out.formula.appendText(sTemplate.mid(pos, open - pos));
        out.formula.appendValue(value);
        pos = close + 1;
    }
    // Adds what follows the last token, or the whole template when it has none.
    out.formula.appendText(sTemplate.mid(pos));
    return out;
}

bool RunFormReport(const ReportRequest& request)
{
    // 1. One preview at a time; printing is always allowed.
    if (request.iPrintType != 2 && reports::bReportPreviewOpen()) {
        warn(quorvel::Message(5078));
        status(8000);
        return false;
    }

    // Becomes True only on the last line of the trapped work, so each early return below leaves it
    // False whatever Trap answers.
    bool result = false;
    {
        // The inner block makes the busy pointer end before the closing status text is set.
        status(8015);
        zx::BusyPointer hourglass;
        const bool ran = basFormSetup::Trap(kModule, QStringLiteral("PrintFormReport - ") + request.sInternalName, 1, [&] {
            const ReportSession session = CurrentReportSession();
            // The whole selection is known before the report file is touched.
            const SelectionBuild build = BuildSelectionFormula(request.sParameters, request.lookup, session.iUserId,
                                                               request.bAllowBlanks, request.sFormName);
            if (build.bBlankNotAllowed) {
                // RecordKindName may be unset, and calling an empty std::function would throw, so
                // the message then gets an empty name.
                warn(quorvel::Message(5010, request.RecordKindName ? request.RecordKindName() : QString()));
                return;
            }
            const reports::ReportDefinition def =
                reports::LoadReportFile(reports::ReportFilePath(session.sReportsFolder, request.sInternalName));
            const int paper = PaperSizeCode(session.sopPaperSize);
            // The document is shared because the preview window receives it and stays open after
            // this function has returned.
            auto document = std::make_shared<reports::ReportDocument>(
                def, reports::FetchReportData(def, session.sDatabasePath, build.formula), session.sopTimeFormatSid);
            if (request.iPrintType == 2) {
                try {
                    // A cancelled print dialog prints nothing and says nothing.
                    if (request.bShowPrintDialog && reports::PrintWithDialog(*document, paper, QApplication::activeWindow()) == 0)
                        return;
                    if (!request.bShowPrintDialog)
                        reports::PrintWithoutDialog(*document, paper);
                } catch (const zx::ZXError& e) {
                    // A missing printer becomes a plain warning and a False result. Any other
                    // error goes on to Trap, which reports it under the report's internal name.
                    if (e.number() != reports::ErrNoPrinter)
                        throw;
                    warn(e.description());
                    return;
                }
            } else {
                // The run ends as soon as the window is shown. While it stays open, the check at
                // the top of this function refuses another preview.
                auto* preview = new reports::frmReportPreview(document, paper);
                preview->setWindowTitle(quorvel::GetResourceString(1255) + QStringLiteral(" - ") + request.sReportName);
                preview->Show();
            }
            result = true;
        });
        result = result && ran;
    }
    status(8000);
    return result;
}

bool PrintFormReport(DefinitionScreen& screen, qint64 iReportId, int iPrintType, bool bShowPrintDialog,
                     bool bAllowBlanks, int iObjectIndex)
{
    const ReportDef* row = nullptr;
    for (const ReportDef& r : screen.Reports) {
        if (r.ReportId == iReportId && (iObjectIndex == 0 || r.ObjectId == iObjectIndex)) {
            row = &r;
            break;
        }
    }
    if (!row) {
        // The callers take the id from this table: a missing one is a fault, not a message.
        basFormSetup::ReportError(9, QStringLiteral("Subscript out of range"), quorvel::ProductName, kModule,
                                  QStringLiteral("PrintFormReport - "), 1);
        status(8000);
        return false;
    }

    // The row's texts are copied, and the callbacks take only its object id, so the run does not
    // depend on the pointer into screen.Reports.
    ReportRequest request;
    request.iReportId = row->ReportId;
    request.sReportName = row->ReportName;
    request.sInternalName = row->InternalName;
    request.sParameters = row->Parameters;
    request.iPrintType = iPrintType;
    request.bShowPrintDialog = bShowPrintDialog;
    request.bAllowBlanks = bAllowBlanks;
    request.sFormName = currentFormName(screen);
    DefinitionScreen* on = &screen;
    const int objectId = row->ObjectId;
    // Called only when a blank value stops the report. A ResourceOffset of 3 would ask for string
    // 1203; an object id outside the table raises 9, which the trap around the run catches.
    request.RecordKindName = [on, objectId] {
        if (objectId < 0 || objectId >= on->Objects.size())
            zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
        return quorvel::ResourceStringOrEmpty(1200 + on->Objects[objectId].ResourceOffset);
    };
    request.lookup = [on](qint32 iFieldId) -> std::optional<TokenFieldValue> {
        // The token number is a field id, not a position, so it is first turned into an index of
        // Fields. A negative index means there is no such field, and the empty answer makes
        // BuildSelectionFormula raise 9.
        const int i = LocateByFieldId(*on, iFieldId);
        if (i < 0)
            return std::nullopt;
        const CtlType type = on->Fields[i].ControlType;
        const DbType dataType = on->Fields[i].DataType;
        // The data type code travels with the value because it decides what the formula gets: an
        // empty "N" becomes a number, and a filled "D" a date.
        return TokenFieldValue{TypedTextToDb(dataType, GetControlValue(*on, type, dataType, i, false)),
                               DataTypeCode(dataType)};
    };
    return RunFormReport(request);
}

}  // namespace basFormActions
