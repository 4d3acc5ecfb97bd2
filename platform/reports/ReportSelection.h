#pragma once
// The record selection of a report: a formula over the report's declared columns
// in which the values taken from a screen stay values. The formula is kept as the
// template's own text with the values beside it, never spliced into it, and the
// translator turns it into an SQL condition whose every value is a bound, typed
// parameter. A value can therefore never close a quote, name a column or add an
// operator, whatever it holds.
//
// Formula language (the report templates' language):
//   {column} or {view.column}           a declared column of the report
//   = <> < <= > >=                       comparisons
//   and  or  not  ( )                    logic
//   "text" 'text'  (a doubled quote inside is one quote)
//   #2026-03-05#  Date(2026, 3, 5)       dates
//   12  -3.5  true  false                numbers and yes/no
// A value of the screen may stand alone, inside a text, or between # #; it is
// typed by the column it is compared with.
#include "ReportFile.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace reports {

struct FormulaValue {
    // A QString as the screen holds it, or a QDate for a date field; an invalid
    // QVariant when the field was empty.
    QVariant value;
    // An empty value whose comparison is dropped, so that end of a range stays open.
    bool open = false;
};

class SelectionFormula {
public:
    void appendText(const QString& text);
    void appendValue(const FormulaValue& value);

    bool isEmpty() const;
    // The text pieces around the values: always one more than the values.
    const QStringList& texts() const { return m_texts; }
    const QList<FormulaValue>& values() const { return m_values; }
    // The formula as one text for reading (a date in ISO form); never run.
    QString displayText() const;

private:
    QStringList m_texts{QString()};
    QList<FormulaValue> m_values;
};

struct TranslatedSelection {
    QString condition;  // SQL over the declared columns, "?" for every value
    QVariantList bindings;
};

// Translates formula for report; raises a ZXError (13220 to 13223) that names
// the place or the value when the formula is not valid or a value does not fit
// its column's type.
TranslatedSelection TranslateSelection(const SelectionFormula& formula, const ReportDefinition& report);

// A formula of plain text (a report's saved selection).
SelectionFormula FormulaFromText(const QString& text);

}  // namespace reports
