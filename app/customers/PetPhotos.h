#pragma once
// What the pet photo strip of the customers screen and the photo window share:
// the photo list, the number box's rules, the paging steps and a careful
// picture reader. A photo is only a path with a caption; no file is ever
// copied, moved or deleted here.
#include <QImage>
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>

class QLineEdit;
class QWidget;

struct PetPhotoEntry {
    qint64 PhotoId = 0;
    QString FileName;
    QString Caption;
};

namespace petphotos {

// Pictures larger than this (decoded, in megabytes) are refused rather than
// exhausting memory.
inline constexpr int AllocationLimitMb = 256;

// The pet's photos in the data layer's order, after one blank entry when
// there are none; count is the number of real photos. fetch false gives the
// blank entry alone. Raises what the data layer raises.
QVector<PetPhotoEntry> LoadList(qint64 petId, bool fetch, int& count);

// The box's text on leaving it: not a number or 0 or less gives 1, above the
// total gives the total.
QString ClampedNumberText(const QString& text, int total);
// The list entry the box's number shows, always within the list (0 when the
// text is no number or below 1, the last entry when above the count).
int EntryIndex(const QString& text, int count);
// The whole number in the box (0 when none; a huge number is the largest).
int NumberIn(const QString& text);

enum class Step { First, Previous, Next, Last };
// The photo number a paging button moves to from n of t; 0 when it does not move.
int StepTo(Step step, int n, int t);

// The number box and the four paging buttons after a (re)load: "1" and enabled
// with photos, "0", disabled and read-only coloured without.
void SetStripState(QLineEdit* box, const QList<QWidget*>& buttons, int count);
// The box's back colour for its enabled state.
void ColourBox(QLineEdit* box);

// Whether path names a regular file (a device, pipe or folder does not count,
// so nothing can block on it).
bool IsRegularFile(const QString& path);
// Reads the picture with an allocation limit; when size is valid it is decoded
// at that size. A null image when the file is no picture that can be shown (of
// another kind, truncated, empty): the caller says so plainly.
QImage ReadPicture(const QString& path, const QSize& size = QSize());
// The message for a file that is no picture that can be shown, naming it.
QString NotAPictureText(const QString& path);

// Runs f when w loses the focus to another control of the program (not to a
// message box or another window), while w's screen of type Screen is whole:
// a screen being destroyed clears its focus too.
void OnFocusOut(QWidget* w, std::function<bool()> screenAlive, std::function<void()> f);
template <class Screen>
void OnFocusOut(QWidget* w, Screen* screen, std::function<void()> f)
{
    OnFocusOut(w, [screen] { return qobject_cast<Screen*>(static_cast<QObject*>(screen)) != nullptr; }, std::move(f));
}

}  // namespace petphotos
