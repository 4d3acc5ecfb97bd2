#include "basCombo.h"

#include "AppDbSql.h"
#include "EngineServices.h"
#include "GenericDbSql.h"
#include "QuorvelStrings.h"
#include "Recordset.h"
#include "ZXError.h"
#include "basFormSetup.h"

#include <QComboBox>
#include <QTime>
#include <cmath>

namespace basCombo {

namespace {

const QString Module = QStringLiteral("basCombo");

// An entry's id: a whole number read as a 64-bit integer, never through a
// double (exact only to 2^53); a number with decimals is rounded.
bool readsAsNumber(const QVariant& v, qint64* out = nullptr)
{
    if (v.isNull())
        return false;
    bool ok = false;
    qint64 whole = 0;
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt)
        whole = v.toLongLong(&ok);
    else
        whole = v.toString().trimmed().toLongLong(&ok);
    if (ok) {
        if (out)
            *out = whole;
        return true;
    }
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) >= 9.2e18)
        return false;
    if (out)
        *out = qint64(std::nearbyint(d));
    return true;
}

}  // namespace

bool LoadComboValues(QComboBox* cbo, const QString& sCommandName, bool bGeneric, const QVariant& vParameter,
                     const std::optional<QVariant>& vParameter2, bool bAll)
{
    return basFormSetup::Trap(Module, QStringLiteral("LoadComboValues"), 1, [&] {
        if (!cbo)
            zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
        cbo->clear();
        if (bAll)
            cbo->addItem(quorvel::GetResourceString(101), QVariant(qlonglong(0)));
        const std::optional<QVariant> p1 = vParameter.isValid() ? std::optional<QVariant>(vParameter) : std::nullopt;
        zx::Recordset rs = bGeneric ? formengine::GenericDb().SelectComboValues(sCommandName, p1, vParameter2)
                                    : formengine::AppDb().SelectComboValues(sCommandName, p1, vParameter2);
        if (!rs.eof()) {
            rs.moveFirst();
            const bool withIds = readsAsNumber(rs.value(0));
            for (; !rs.eof(); rs.moveNext()) {
                const QVariant text = rs.value(1);
                if (text.isNull())
                    zx::Raise(94, QStringLiteral("Invalid use of Null"), quorvel::ProductName);
                if (!withIds) {
                    cbo->addItem(text.toString());
                    continue;
                }
                qint64 id = 0;
                if (!readsAsNumber(rs.value(0), &id))
                    zx::Raise(zx::err::TypeMismatch, QStringLiteral("Type mismatch"), quorvel::ProductName);
                cbo->addItem(text.toString(), QVariant(qlonglong(id)));
            }
        }
        rs.close();
    });
}

QString FormatConfiguredTime(const QTime& time)
{
    return formengine::Session().sopTimeFormatSid == 1 ? time.toString(QStringLiteral("hh:mm AP"))
                                                      : time.toString(QStringLiteral("HH:mm"));
}

bool LoadComboTimeIntervals(QComboBox* cbo)
{
    return basFormSetup::Trap(Module, QStringLiteral("LoadComboTimeIntervals"), 1, [&] {
        if (!cbo)
            zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
        const int step = formengine::Session().sopApptTimeSlots;
        if (step == 0)
            zx::Raise(11, QStringLiteral("Division by zero"), quorvel::ProductName);
        const double entries = std::nearbyint(1440.0 / step);  // halves to even
        if (entries - 1 > 32767 || entries - 1 < -32768)
            zx::Raise(6, QStringLiteral("Overflow"), quorvel::ProductName);
        const int last = int(entries) - 1;
        QStringList items;
        int minutes = 0;
        for (int i = 0; i <= last; ++i, minutes += step)
            items << FormatConfiguredTime(QTime(0, 0).addSecs(qint64(minutes) * 60));
        cbo->addItems(items);
    });
}

qint64 ItemId(const QComboBox* cbo, int i)
{
    return cbo && i >= 0 && i < cbo->count() ? cbo->itemData(i).toLongLong() : 0;
}

}  // namespace basCombo
