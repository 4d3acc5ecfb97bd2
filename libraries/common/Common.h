#pragma once
// The small toolbox every deliverable makes for itself: message filling, key-press
// and value validation, the user's regional symbols, text and null clean-up, list
// and combo selection, and small time and money sums.
//
// Every member relabels a failure with "ZXCommon - " and its own name.
#include "Currency.h"
#include "Recordset.h"

#include <QString>
#include <QVariant>

class QComboBox;
class QKeyEvent;
class QListWidget;
class QWidget;

class Common {
public:
    Common() = default;

    // Fills "~1", "~2" and "~3" of sString, in that order; a left-out argument
    // removes its placeholder.
    QString ParseMessageParameters(const QString& sString, const QString& sArg1 = QString(),
                                   const QString& sArg2 = QString(), const QString& sArg3 = QString());
    // Replaces every "~" byParmNumber of sString by sArgument; the inserted text is
    // not searched again.
    void InsertMessageParameter(QString& sString, const QString& sArgument, quint8 byParmNumber);

    // Key-press validators. KeyAscii is the code of the typed character (see
    // KeyAsciiOf for a QKeyEvent); a refused key comes back as 0. The result says
    // whether the key may pass, so a key handler can swallow the event on false.
    // ValidateCurrencyKeyPress takes a "." or "," that is neither the decimal nor
    // the grouping symbol for the decimal symbol and hands that back in KeyAscii.
    bool ValidateCurrencyKeyPress(int& KeyAscii, const QString& sCurrentText, bool blnAllowNegatives);
    bool ValidateDateKeyPress(int& KeyAscii);
    // ":" in every locale and the locale's own separator, with a blank where its
    // time form has blanks around it (zx::UserDates::DurationKeys).
    bool ValidateTimeKeyPress(int& KeyAscii);
    bool ValidateWholeNumberKeyPress(int& KeyAscii);

    // sTheString without every character equal to sTheChar (exact; an empty or longer
    // sTheChar removes nothing).
    QString StripChar(const QString& sTheString, const QString& sTheChar);
    // Keeps only "-", the digits and the decimal symbol; a "." or "," that is
    // neither the decimal nor the grouping symbol is kept as the decimal symbol.
    QString StripNonNumericChars(const QString& sTheString);
    // vDefaultValue for an empty, null or blank value; else the value unchanged.
    QVariant ConvertNull(const QVariant& vFieldValue, const QVariant& vDefaultValue);

    // The user's regional symbols, read once per object.
    QString DateSeparatorSymbol();
    QString TimeSeparatorSymbol();
    QString DecimalPointSymbol();

    // Selects the entry of a QComboBox or QListWidget whose id (item data under
    // Qt::UserRole) is sIndex, or, for text or with bMatchListText, whose text starts
    // with sIndex (case-sensitive). False, and the selection kept, when none matches.
    bool FindListItemFromId(QWidget* cboToUse, const QString& sIndex, bool bMatchListText = false);
    // Waits iSeconds seconds (counted from the start of the current second). Blocks
    // the calling thread; never fails.
    void Pause(qint32 iSeconds);
    // Whether sTime is a time as the time boxes take it and the hourly price reads
    // it: hours, ":" or a locale's own separator, and minutes
    // (zx::UserDates::ReadDuration). No date, no seconds, no AM or PM.
    bool ValidateTime(const QString& sTime);
    // Whether sAmount reads as money in the user's settings. Never fails.
    bool ValidateCurrency(const QString& sAmount);
    // "h:m" from start to end in whole minutes; "-2" when start is later than end.
    QString CalculateTimeDifference(const QString& sStartTime, const QString& sEndTime);
    // The price of sTime ("h:mm", read as ValidateTime reads it) at an hourly rate.
    zx::Currency CalculateHourlyRateMultipliedTime(zx::Currency curHourlyRate, const QString& sTime);
    // A time pattern ending in "tt" ends in "AMPM" instead.
    QString FormatCodeForFormatFunction(const QString& sCode);
    // Type-ahead of an editable combo box, called with the typed key's code; the key
    // is swallowed (0) and the first entry starting with the text so far is selected.
    void ComboExtendedMatching(QComboBox* cbo, int& KeyAscii);
    // The Windows language identifier of the user's locale (low 16 bits of its LCID).
    qint32 LocaleId();
    // Ticks the entries whose id is the first field of each remaining record of rs.
    bool CheckSelectedListItems(QListWidget* lstToUse, zx::Recordset& rs);

private:
    QString GetLocalSymbol(qint32 item);
    QString CachedSymbol(QString& cache, qint32 item, const char* label);

    QString m_dateSeparator;
    QString m_decimalSymbol;
    QString m_timeSeparator;
};

namespace zxcommon {
// The key code a key-press validator takes for a key event: the code of the typed
// character, or 0 when the event types none (arrows, function keys) or is a
// shortcut (with Control or Meta), which the validators leave to the control.
int KeyAsciiOf(const QKeyEvent& event);
// Whether the event is the numeric keypad's decimal key, whichever of "." and
// "," the keyboard layout gives it: in an amount it types the locale's decimal mark.
bool IsKeypadDecimalKey(const QKeyEvent& event);
}
