#pragma once
// The report runner behind PrintFormReport: builds a report's record selection
// from its template and the values on the screen, reads the report, and prints it
// or shows it in the preview window.
//
// Template tokens "~" number "~": a field id of the screen (its value as the
// form engine reads it, combos as ids), -99 the logged-in user; any other negative
// number is error 2033. The values stay values: they reach the report's query as
// bound parameters, never as formula or SQL text, and dates travel as dates.
#include "ReportSelection.h"

#include <QString>
#include <functional>
#include <optional>

class DefinitionScreen;

namespace basFormActions {

// A field's value as the screen holds it, with the field's data type code.
struct TokenFieldValue {
    QString value;
    QString dataType;
};
// The value of a field id; nullopt when the screen has no field of that id.
using TokenLookup = std::function<std::optional<TokenFieldValue>(qint32 iFieldId)>;

struct SelectionBuild {
    reports::SelectionFormula formula;
    // A token's value was empty while blanks are not allowed: the report must not run.
    bool bBlankNotAllowed = false;
};

// The token rules. With blanks allowed, an empty whole number ("N") becomes 0 at
// an odd and 999999999 at an even place among the template's tokens (every token
// counts, filled or not), so an empty end of a from-to pair of ids opens that end
// whatever the other holds; any other empty value leaves its comparison open. Raises 2033 for an unknown negative token
// (naming sFormName), 13 for a token that is no whole number, 6 for one outside
// 16 bits, and 9 for a field id the screen lacks.
SelectionBuild BuildSelectionFormula(const QString& sTemplate, const TokenLookup& lookup, qint64 iUserId,
                                     bool bAllowBlanks, const QString& sFormName);

// One run of a report row of a screen.
struct ReportRequest {
    qint64 iReportId = 0;
    QString sReportName;    // shown in the preview's caption
    QString sInternalName;  // the report file's name in the Reports folder
    QString sParameters;    // the selection template
    int iPrintType = 1;     // 2 prints, any other value previews
    bool bShowPrintDialog = false;
    bool bAllowBlanks = false;
    QString sFormName;                      // for error 2033
    std::function<QString()> RecordKindName;  // for message 5010
    TokenLookup lookup;
};

// Runs the report: True when it was printed or handed to the preview window;
// False after message 5078 (a preview is open) or 5010 (a value is missing), or
// after an error, which is reported as "PrintFormReport - " + the internal name.
// The status bar shows "Preparing report..." and the pointer the hourglass while
// it runs, and "Ready." and the normal pointer after every run. Printing goes to
// the default printer without a dialog unless bShowPrintDialog asks for one (File
// -> Print); without a printer it says so and returns False.
bool RunFormReport(const ReportRequest& request);

// Runs report iReportId of the screen's report table: the first row of that id
// whose object is iObjectIndex, or of any object when iObjectIndex is 0. Tokens
// read the screen's fields as GetControlValue does with combos as ids; message
// 5010 names the report object's record kind, error 2033 the current form.
// Print type 2 prints, any other value previews; bAllowBlanks as in
// ReportRequest. True when the report was printed or handed to the preview.
bool PrintFormReport(DefinitionScreen& screen, qint64 iReportId, int iPrintType, bool bShowPrintDialog,
                     bool bAllowBlanks, int iObjectIndex);

// The session values the runner reads.
struct ReportSession {
    qint64 iUserId = 0;
    int sopPaperSize = 0;        // 1 A4, else Letter
    int sopTimeFormatSid = 0;    // 1 twelve-hour times, else 24-hour
    QString sDatabasePath;       // the application database
    QString sReportsFolder;      // Reports/ beside the program
};
ReportSession CurrentReportSession();

// The paper-size code of the configuration: 9 (A4) when sopPaperSize is 1, else 1 (Letter).
int PaperSizeCode(int sopPaperSize);

}  // namespace basFormActions
