#include "Common.h"

#include "Regional.h"
#include "UserDates.h"
#include "RuntimeErrors.h"
#include "ZXError.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHash>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QThread>
#include <cmath>

using namespace zxcommon;

namespace {

const QString Lib = QStringLiteral("ZXCommon - ");

QString Src(const char* member)
{
    return Lib + QLatin1String(member);
}

// Windows locale item numbers the symbol properties ask for.
constexpr qint32 LocaleSDecimal = 14;
constexpr qint32 LocaleSDate = 29;
constexpr qint32 LocaleSTime = 30;

// Backspace, tab and the digits pass every validator.
bool AlwaysPasses(int key)
{
    return key == 8 || key == 9 || (key >= '0' && key <= '9');
}

// A "." or "," that is neither the locale's decimal nor its grouping mark can
// only be meant as the decimal mark (a "." in Sweden or France): it stands for
// the locale's own. Any other key comes back as it is.
int AsDecimalMark(int key, const QString& point)
{
    if ((key != '.' && key != ',') || point.isEmpty())
        return key;
    const QString group = regional::UserLocale().groupSeparator();
    if (key == point.at(0).unicode() || (!group.isEmpty() && key == group.at(0).unicode()))
        return key;
    return point.at(0).unicode();
}

// The code of a symbol's first character; an empty symbol is a bad argument.
int FirstCode(const QString& symbol)
{
    if (symbol.isEmpty())
        rt::Fail(rt::InvalidArgument);
    return symbol.at(0).unicode();
}

// The rows of a long combo list by id, kept beside the list's model until the
// list changes in any way: a record shown looks up each of its list fields.
class IdIndex : public QObject {
public:
    explicit IdIndex(QAbstractItemModel* model) : QObject(model), m_model(model)
    {
        const auto stale = [this] { m_valid = false; };
        connect(model, &QAbstractItemModel::dataChanged, this, stale);
        connect(model, &QAbstractItemModel::rowsInserted, this, stale);
        connect(model, &QAbstractItemModel::rowsRemoved, this, stale);
        connect(model, &QAbstractItemModel::rowsMoved, this, stale);
        connect(model, &QAbstractItemModel::modelReset, this, stale);
        connect(model, &QAbstractItemModel::layoutChanged, this, stale);
    }
    // The first row of the column carrying id; -1 when none does. An entry
    // without an id carries 0.
    int rowOf(int column, qint64 id)
    {
        if (!m_valid || m_column != column) {
            m_rows.clear();
            const int n = m_model->rowCount();
            m_rows.reserve(n);
            for (int i = n - 1; i >= 0; --i)
                m_rows.insert(m_model->index(i, column).data(Qt::UserRole).toLongLong(), i);
            m_column = column;
            m_valid = true;
        }
        return m_rows.value(id, -1);
    }
    static IdIndex* of(QAbstractItemModel* model)
    {
        static const QString name = QStringLiteral("zxcommon.IdIndex");
        for (QObject* child : model->children())
            if (child->objectName() == name)
                if (auto* index = dynamic_cast<IdIndex*>(child))
                    return index;
        auto* index = new IdIndex(model);
        index->setObjectName(name);
        return index;
    }

private:
    QAbstractItemModel* m_model;
    QHash<qint64, int> m_rows;
    int m_column = -1;
    bool m_valid = false;
};

// A QComboBox or a QListWidget behind the list members' few properties.
struct ListControl {
    QComboBox* combo = nullptr;
    QListWidget* list = nullptr;

    explicit ListControl(QWidget* w)
    {
        if (!w)
            rt::Fail(rt::ObjectNotSet);
        combo = qobject_cast<QComboBox*>(w);
        list = qobject_cast<QListWidget*>(w);
        if (!combo && !list)
            rt::Fail(rt::NotSupported, QString::fromLatin1(w->metaObject()->className()));
    }
    int count() const { return combo ? combo->count() : list->count(); }
    QString text(int i) const { return combo ? combo->itemText(i) : list->item(i)->text(); }
    QVariant data(int i) const { return combo ? combo->itemData(i, Qt::UserRole) : list->item(i)->data(Qt::UserRole); }
    void select(int i) const
    {
        // Chosen and shown already: choosing it again only measures the box again.
        if (combo && combo->currentIndex() == i && i >= 0
            && (!combo->lineEdit() || combo->lineEdit()->text() == combo->itemText(i)))
            return;
        if (combo)
            combo->setCurrentIndex(i);
        else
            list->setCurrentRow(i);
    }
};

// Whether text reads as a number in the user's settings, and which.
bool ReadNumber(const QString& text, double& out)
{
    const QString t = text.trimmed();
    const QLocale locale = regional::UserLocale();
    bool ok = false;
    double d = locale.toDouble(t, &ok);
    if (!ok) {
        if (const auto c = zx::Currency::parse(t, locale)) {
            d = c->toDouble();
            ok = true;
        }
    }
    if (!ok || !std::isfinite(d))
        return false;
    out = d;
    return true;
}

}  // namespace

QString Common::ParseMessageParameters(const QString& sString, const QString& sArg1, const QString& sArg2,
                                       const QString& sArg3)
{
    return zx::Guard(Src("ParseMessageParameters"), [&] {
        QString text = sString;
        InsertMessageParameter(text, sArg1, 1);
        InsertMessageParameter(text, sArg2, 2);
        InsertMessageParameter(text, sArg3, 3);
        return text;
    });
}

void Common::InsertMessageParameter(QString& sString, const QString& sArgument, quint8 byParmNumber)
{
    zx::Guard(Src("InsertMessageParameter"), [&] {
        const QString placeholder = QLatin1Char('~') + QString::number(byParmNumber);
        qsizetype at = sString.indexOf(placeholder, 0, Qt::CaseSensitive);
        while (at >= 0) {
            sString.replace(at, placeholder.size(), sArgument);
            // Go on behind the inserted text, which is never searched again.
            at = sString.indexOf(placeholder, at + sArgument.size(), Qt::CaseSensitive);
        }
    });
}

bool Common::ValidateCurrencyKeyPress(int& KeyAscii, const QString& sCurrentText, bool blnAllowNegatives)
{
    return zx::Guard(Src("ValidateCurrencyKeyPress"), [&] {
        if (AlwaysPasses(KeyAscii))
            return true;
        const QString point = DecimalPointSymbol();
        KeyAscii = AsDecimalMark(KeyAscii, point);
        if (KeyAscii == FirstCode(point)) {
            if (sCurrentText.contains(point))
                KeyAscii = 0;
        } else if (KeyAscii == '-') {
            if (!blnAllowNegatives)
                KeyAscii = 0;
        } else {
            KeyAscii = 0;
        }
        return KeyAscii != 0;
    });
}

bool Common::ValidateDateKeyPress(int& KeyAscii)
{
    return zx::Guard(Src("ValidateDateKeyPress"), [&] {
        if (KeyAscii != FirstCode(DateSeparatorSymbol()) && !AlwaysPasses(KeyAscii))
            KeyAscii = 0;
        return KeyAscii != 0;
    });
}

bool Common::ValidateTimeKeyPress(int& KeyAscii)
{
    return zx::Guard(Src("ValidateTimeKeyPress"), [&] {
        // ":" in every locale, and the locale's own separator ("h" and the
        // blanks of "1 h 30" in Québec French): what the duration reader reads.
        if (AlwaysPasses(KeyAscii))
            return true;
        if (KeyAscii <= 0 || KeyAscii > 0xFFFF
            || !zx::UserDates::DurationKeys(regional::UserLocale()).contains(QChar(KeyAscii)))
            KeyAscii = 0;
        return KeyAscii != 0;
    });
}

bool Common::ValidateWholeNumberKeyPress(int& KeyAscii)
{
    return zx::Guard(Src("ValidateWholeNumberKeyPress"), [&] {
        if (!AlwaysPasses(KeyAscii))
            KeyAscii = 0;
        return KeyAscii != 0;
    });
}

QString Common::StripChar(const QString& sTheString, const QString& sTheChar)
{
    return zx::Guard(Src("StripChar"), [&] {
        QString out = sTheString;
        if (sTheChar.size() == 1)
            out.remove(sTheChar.at(0), Qt::CaseSensitive);
        return out;
    });
}

QString Common::StripNonNumericChars(const QString& sTheString)
{
    return zx::Guard(Src("StripNonNumericChars"), [&] {
        const QString point = DecimalPointSymbol();
        QString out;
        out.reserve(sTheString.size());
        for (const QChar ch : sTheString) {
            if (ch == QLatin1Char('-') || (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')))
                out += ch;
            else if (point.size() == 1 && AsDecimalMark(ch.unicode(), point) == point.at(0).unicode())
                out += point.at(0);
        }
        return out;
    });
}

QVariant Common::ConvertNull(const QVariant& vFieldValue, const QVariant& vDefaultValue)
{
    return zx::Guard(Src("ConvertNull"), [&] {
        if (!vFieldValue.isValid() || vFieldValue.isNull())
            return vDefaultValue;
        // Money and other values without a plain text form are never blank.
        if (vFieldValue.userType() == qMetaTypeId<zx::Currency>())
            return vFieldValue;
        if (vFieldValue.canConvert<QString>() && vFieldValue.toString().trimmed().isEmpty())
            return vDefaultValue;
        return vFieldValue;
    });
}

QString Common::CachedSymbol(QString& cache, qint32 item, const char* label)
{
    return zx::Guard(Src(label), [&] {
        // An empty answer is not kept, so it is asked again next time.
        if (cache.isEmpty())
            cache = GetLocalSymbol(item);
        return cache;
    });
}

QString Common::DateSeparatorSymbol()
{
    return CachedSymbol(m_dateSeparator, LocaleSDate, "DateSeparatorSymbol Property Get");
}

QString Common::TimeSeparatorSymbol()
{
    return CachedSymbol(m_timeSeparator, LocaleSTime, "TimeSeparatorSymbol Property Get");
}

QString Common::DecimalPointSymbol()
{
    return CachedSymbol(m_decimalSymbol, LocaleSDecimal, "DecimalPointSymbol Property Get");
}

QString Common::GetLocalSymbol(qint32 item)
{
    return zx::Guard(Src("GetLocalSymbol"), [&] {
        const QLocale locale = regional::UserLocale();
        switch (item) {
        case LocaleSDate: return regional::DateSeparator(locale);
        case LocaleSTime: return regional::TimeSeparator(locale);
        case LocaleSDecimal: return regional::DecimalSeparator(locale);
        default: return QString();
        }
    });
}

bool Common::FindListItemFromId(QWidget* cboToUse, const QString& sIndex, bool bMatchListText)
{
    return zx::Guard(Src("FindListItemFromId"), [&] {
        const ListControl ctl(cboToUse);
        if (sIndex.isEmpty())
            return false;
        double number = 0;
        bool whole = false;
        // A whole id is read as a 64-bit integer, exact past 2^53.
        const qint64 wholeId = sIndex.trimmed().toLongLong(&whole);
        if (!bMatchListText && (whole || ReadNumber(sIndex, number))) {
            // Ids are whole numbers: a fraction rounds to the nearest, a half to even.
            const double rounded = whole ? 0 : std::nearbyint(number);
            if (!whole && (rounded < -9.2e18 || rounded > 9.2e18))
                rt::Fail(rt::Overflow);
            const qint64 id = whole ? wholeId : static_cast<qint64>(rounded);
            if (ctl.combo && ctl.combo->model() && !ctl.combo->rootModelIndex().isValid() && ctl.count() > 16) {
                const int row = IdIndex::of(ctl.combo->model())->rowOf(ctl.combo->modelColumn(), id);
                if (row < 0)
                    return false;
                ctl.select(row);
                return true;
            }
            const int n = ctl.count();
            for (int i = 0; i < n; ++i) {
                // An entry without an id carries 0.
                if (ctl.data(i).toLongLong() == id) {
                    ctl.select(i);
                    return true;
                }
            }
            return false;
        }
        const qsizetype k = sIndex.trimmed().size();
        const int n = ctl.count();
        for (int i = 0; i < n; ++i) {
            const QString text = ctl.text(i);
            if (text.size() >= k && QStringView(text).left(k) == sIndex) {
                ctl.select(i);
                return true;
            }
        }
        return false;
    });
}

void Common::Pause(qint32 iSeconds)
{
    try {
        if (iSeconds <= 0)
            return;
        // Counted in UTC from the start of the current second, so a change of the
        // clocks for summer time does not stretch the wait.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime target = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()),
                                           Qt::UTC)
                                     .addSecs(iSeconds);
        for (;;) {
            const qint64 left = QDateTime::currentDateTimeUtc().msecsTo(target);
            if (left <= 0)
                break;
            QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, 50)));
        }
    } catch (...) {
        // A wait that cannot be done is no reason to stop the caller.
    }
}

bool Common::ValidateTime(const QString& sTime)
{
    return zx::Guard(Src("ValidateTime"), [&] {
        // The time boxes hold durations: a time is hours, ":" or a locale's own
        // separator, and minutes, as the hourly price reads it (no date, no
        // seconds, no AM or PM, which the price could not read).
        return zx::UserDates::ReadDuration(sTime).has_value();
    });
}

bool Common::ValidateCurrency(const QString& sAmount)
{
    try {
        return zx::Currency::parse(sAmount, regional::UserLocale()).has_value();
    } catch (...) {
        return false;
    }
}

QString Common::CalculateTimeDifference(const QString& sStartTime, const QString& sEndTime)
{
    return zx::Guard(Src("CalculateTimeDifference"), [&] {
        const QLocale locale = regional::UserLocale();
        const auto start = regional::ReadDateTime(sStartTime, locale);
        const auto end = regional::ReadDateTime(sEndTime, locale);
        if (!start || !end)
            rt::Fail(rt::TypeMismatch);
        const QTime from = start->time();
        const QTime to = end->time();
        if (from > to)
            return QStringLiteral("-2");
        const int minutes = (to.hour() * 60 + to.minute()) - (from.hour() * 60 + from.minute());
        return QString::number(minutes / 60) + TimeSeparatorSymbol() + QString::number(minutes % 60);
    });
}

zx::Currency Common::CalculateHourlyRateMultipliedTime(zx::Currency curHourlyRate, const QString& sTime)
{
    return zx::Guard(Src("CalculateHourlyRateMultipliedTime"), [&] {
        // Read as the time boxes check it, so that every time they take prices.
        const std::optional<QTime> time = zx::UserDates::ReadDuration(sTime);
        if (!time) {
            const bool separated = sTime.contains(QLatin1Char(':')) || sTime.contains(TimeSeparatorSymbol());
            rt::Fail(separated ? rt::TypeMismatch : rt::InvalidArgument);
        }
        // Whole hours are an exact product; the minutes' share rounds once, to 4
        // places with halves to even.
        const zx::Currency minutesShare = zx::Currency::fromRaw(
            zx::DivRoundHalfEven(static_cast<__int128>(curHourlyRate.raw()) * time->minute(), 60));
        return zx::Currency::fromUnits(time->hour()) * curHourlyRate + minutesShare;
    });
}

QString Common::FormatCodeForFormatFunction(const QString& sCode)
{
    return zx::Guard(Src("FormatCodeForFormatFunction"), [&] {
        if (sCode.endsWith(QStringLiteral("tt"), Qt::CaseSensitive))
            return sCode.left(sCode.size() - 2) + QStringLiteral("AMPM");
        return sCode;
    });
}

void Common::ComboExtendedMatching(QComboBox* cbo, int& KeyAscii)
{
    zx::Guard(Src("ComboExtendedMatching"), [&] {
        // Control keys and the space bar are the combo box's own.
        if (KeyAscii <= 32)
            return;
        if (!cbo)
            rt::Fail(rt::ObjectNotSet);
        QLineEdit* edit = cbo->lineEdit();
        if (!edit)
            rt::Fail(rt::NotSupported, QStringLiteral("the combo box has no edit field"));

        const QString text = edit->text();
        const qsizetype selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const qsizetype selLength = edit->hasSelectedText() ? edit->selectedText().size() : 0;
        const char32_t code = static_cast<char32_t>(KeyAscii);
        const QString typed = text.left(selStart) + QString::fromUcs4(&code, 1) + text.mid(selStart + selLength);
        KeyAscii = 0;

        const QLocale locale = regional::UserLocale();
        const QString wanted = locale.toLower(typed);
        int match = -1;
        for (int i = 0; i < cbo->count(); ++i) {
            if (locale.toLower(cbo->itemText(i)).startsWith(wanted)) {
                match = i;
                break;
            }
        }
        if (match >= 0) {
            cbo->setCurrentIndex(match);
            if (edit->text() != cbo->itemText(match))
                edit->setText(cbo->itemText(match));
        } else {
            // Text that is no entry leaves no entry selected, so no stale id is read.
            cbo->setCurrentIndex(-1);
            edit->setText(typed);
        }
        // The caret after what was typed; the completed rest selected, so the next
        // key replaces it.
        const qsizetype end = edit->text().size();
        const qsizetype caret = qMin(typed.size(), end);
        if (caret < end)
            edit->setSelection(int(end), int(caret - end));
        else
            edit->setCursorPosition(int(end));
    });
}

qint32 Common::LocaleId()
{
    return regional::LanguageId(regional::UserLocale());
}

bool Common::CheckSelectedListItems(QListWidget* lstToUse, zx::Recordset& rs)
{
    return zx::Guard(Src("CheckSelectedListItems"), [&] {
        if (!lstToUse)
            rt::Fail(rt::ObjectNotSet);
        while (!rs.eof()) {
            const QVariant id = rs.value(0);
            bool ok = false;
            const double wanted = id.toDouble(&ok);
            if (!id.isNull() && ok) {
                for (int i = 0; i < lstToUse->count(); ++i) {
                    if (lstToUse->item(i)->data(Qt::UserRole).toDouble() == wanted) {
                        lstToUse->item(i)->setSelected(true);
                        break;
                    }
                }
            }
            rs.moveNext();
        }
        // Ticks are only ever added; the answer carries nothing.
        return false;
    });
}

namespace zxcommon {

bool IsKeypadDecimalKey(const QKeyEvent& event)
{
    if (!(event.modifiers() & Qt::KeypadModifier))
        return false;
    if (event.key() == Qt::Key_Period || event.key() == Qt::Key_Comma)
        return true;
    return event.text() == QLatin1String(".") || event.text() == QLatin1String(",");
}

int KeyAsciiOf(const QKeyEvent& event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return 0;
    const QList<uint> codes = event.text().toUcs4();
    return codes.isEmpty() ? 0 : int(codes.first());
}

}  // namespace zxcommon
