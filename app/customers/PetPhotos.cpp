/*
 * Turns a pet's stored photo rows into a list that a number box pages through, and reads the
 * picture behind a row's path. The box's text carries the position: NumberIn parses it, EntryIndex
 * turns it into a list index, StepTo gives a button's target and ClampedNumberText the text to
 * leave in the box. Nothing is remembered between calls. Whether a pet has photos is told by
 * LoadList's count, not by the list's size, which is at least 1.
 */
#include "PetPhotos.h"

#include "AppDbSql.h"
#include "EngineServices.h"
#include "QuorvelStrings.h"
#include "ZXError.h"
#include "basFormSetup.h"

#include <QEvent>
#include <QFocusEvent>
#include <QImageReader>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <limits>

namespace petphotos {

QVector<PetPhotoEntry> LoadList(qint64 petId, bool fetch, int& count)
{
    QVector<PetPhotoEntry> list;
    count = 0;
    if (fetch) {
        zx::Recordset rs = formengine::AppDb().SelectPetPhotos(petId);
        for (; !rs.eof(); rs.moveNext()) {
            PetPhotoEntry e;
            e.PhotoId = rs.value(QStringLiteral("pphId")).toLongLong();
            e.FileName = rs.value(QStringLiteral("pphFilename")).toString();
            const QVariant caption = rs.value(QStringLiteral("pphCaption"));
            e.Caption = caption.isNull() ? QString() : caption.toString();
            list.append(e);
        }
        rs.close();
        count = int(list.size());
    }
    // The blank entry is added after count is set, so count stays 0 while index 0 can still be
    // read.
    if (list.isEmpty())
        list.append(PetPhotoEntry());
    return list;
}

int NumberIn(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    // Bounded before the cast, which would otherwise wrap: "3000000000" gives 2147483647.
    if (ok)
        return int(qBound(qlonglong(std::numeric_limits<int>::min()), n, qlonglong(std::numeric_limits<int>::max())));
    // All digits but too long for a number: as large as can be.
    const QString t = text.trimmed();
    if (!t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        return std::numeric_limits<int>::max();
    return 0;
}

namespace {
bool IsNumber(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    t.toLongLong(&ok);
    return ok || (!t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }));
}
}  // namespace

QString ClampedNumberText(const QString& text, int total)
{
    if (!IsNumber(text))
        return QStringLiteral("1");
    const int n = NumberIn(text);
    if (n <= 0)
        return QStringLiteral("1");
    // With a total of 0 even "1" becomes "0", the text SetStripState shows for no photos.
    if (n > total)
        return QString::number(total);
    return QString::number(n);
}

int EntryIndex(const QString& text, int count)
{
    const int n = NumberIn(text);
    // Of 5 photos, "7" gives index 4 and "abc" gives 0. The inner qMax keeps the upper bound at 0
    // when count is 0, which picks the blank entry.
    return qBound(0, n - 1, qMax(0, count - 1));
}

int StepTo(Step step, int n, int t)
{
    // Photo numbers start at 1, so 0 is free to mean no move; at 0 of 0 each step gives 0.
    switch (step) {
    case Step::First: return n > 1 ? 1 : 0;
    case Step::Previous: return n >= 2 ? n - 1 : 0;
    case Step::Next: return n < t ? n + 1 : 0;
    case Step::Last: return n < t ? t : 0;
    }
    return 0;
}

void ColourBox(QLineEdit* box)
{
    basFormSetup::ControlEnableColours(box, CtlType::Text, box->isEnabled());
}

void SetStripState(QLineEdit* box, const QList<QWidget*>& buttons, int count)
{
    const bool any = count > 0;
    box->setEnabled(any);
    // Must follow setEnabled, because the colour is chosen from the box's enabled state.
    ColourBox(box);
    box->setText(any ? QStringLiteral("1") : QStringLiteral("0"));
    for (QWidget* b : buttons)
        b->setEnabled(any);
}

bool IsRegularFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    std::error_code ec;
    // The error_code form answers false for a missing or unreadable path where the other form
    // would throw.
    return std::filesystem::is_regular_file(std::filesystem::path(path.toStdString()), ec);
}

QImage ReadPicture(const QString& path, const QSize& size)
{
    QImageReader reader(path);
    reader.setAllocationLimit(AllocationLimitMb);
    reader.setAutoTransform(true);
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size);
    return reader.read();
}

QString NotAPictureText(const QString& path)
{
    return quorvel::Message(5054, path);
}

namespace {
// Parented to the watched widget, so it is deleted with it and needs no owner.
class FocusOutFilter : public QObject {
public:
    FocusOutFilter(QWidget* w, std::function<bool()> alive, std::function<void()> f)
        : QObject(w), m_alive(std::move(alive)), m_f(std::move(f))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && m_alive())
            m_f();
        // The event is passed on, so the widget still does its own focus-out work.
        return false;
    }

private:
    std::function<bool()> m_alive;
    std::function<void()> m_f;
};
}  // namespace

void OnFocusOut(QWidget* w, std::function<bool()> screenAlive, std::function<void()> f)
{
    new FocusOutFilter(w, std::move(screenAlive), std::move(f));
}

}  // namespace petphotos
