#pragma once
// The merge of a letter's "<<name>>" placeholders, one rule for printed
// letters, the sample letter and e-mail.
//
// A placeholder is replaced by its parameter's value wherever it stands,
// without regard to case; a name that is not among the parameters stays as
// written. The text is read once from start to end: a value is inserted as it
// stands and never searched again, so a customer whose pet is called
// "<<Business Name>>" gets exactly that.
#include "Recordset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace LetterMerge {

// The parameter filled from the system configuration's company name (compared
// exactly: another spelling is an ordinary parameter).
inline const QString BusinessName = QStringLiteral("Business Name");

struct Param {
    QString name;    // lprName, as written between "<<" and ">>"
    QString source;  // lprFieldName (the recipient column), or lprSampleValue for the sample letter
};

// The parameter rows of AppDbSql::SelectLetterParams (lprName, lprFieldName),
// all of them, in the recordset's order; the recordset is left at its end.
QList<Param> ReadParams(zx::Recordset& rs);
// The rows of AppDbSql::GetSampleLetter (lprName, lprSampleValue).
QList<Param> ReadSampleParams(zx::Recordset& rs);

// A recipient column's value as a letter shows it: dates and numbers in the
// user's regional forms, null as empty text.
QString ValueText(const QVariant& value);

// The value of each parameter for the recipient row at the recordset's current
// position: the company name for "Business Name", else the row's column named
// by the parameter (a missing column raises 3265).
QStringList RecipientValues(const QList<Param>& params, const zx::Recordset& recipient, const QString& companyName);
// The sample value of each parameter, "Business Name" still the company name.
QStringList SampleValues(const QList<Param>& params, const QString& companyName);

// text with each "<<name>>" of a parameter replaced by values[i] of the first
// parameter of that name (without regard to case); values has one entry per
// parameter.
// bCloseGaps: an empty value between two blanks leaves one blank (e-mails; a
// printed letter's layout closes the gap itself).
QString Merge(const QString& text, const QList<Param>& params, const QStringList& values, bool bCloseGaps = false);

}  // namespace LetterMerge
