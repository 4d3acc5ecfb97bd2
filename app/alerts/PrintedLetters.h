#pragma once
// Printed letters: a letter merged once per recipient into the current user's
// LetterPrint rows, which the letter and list reports then print; and the
// letters screen's print hook that fills the sample letter with every
// parameter's sample value.
#include "Recordset.h"

#include <QtGlobal>

class DefinitionScreen;

namespace basFormActions {

// Clears the current user's LetterPrint rows and writes one per recipient row,
// from rsLetters' current position to its end (left there, open: the caller's).
// Each row holds the letter merged for that recipient, or an empty text with
// bNoLetterText (the letter is then not read). The pet key is the row's petId
// (0 without that column, and 0 when iAddressTo is 1: a letter to the
// customer). The rows are written in one transaction. False after a reported
// error; the rows written before it stay.
bool GeneratePrintedLetters(zx::Recordset& rsLetters, qint64 iLetterId, qint32 iLetterType, qint32 iAddressTo,
                            bool bNoLetterText);

}  // namespace basFormActions

namespace basMain {

// The sample letter's report id (the letters screen).
inline constexpr qint64 SampleLetterReportId = 21;

// frmBasic's print hook: report 21 merges the letter shown on the screen (its
// first text field holds the letter key) with every parameter's sample value
// into the current user's LetterPrint; any other report passes at once. False
// stops the report.
bool BasicForm_PrintReport(DefinitionScreen& screen, qint64 iReportId);

}  // namespace basMain
