#pragma once
// The one place where twips of the definitions become pixels: 15 twips a pixel
// at 96 dpi, scaled by the screen's logical dpi.
#include <QRect>

class QWidget;

namespace twips {

// Logical dpi of w's screen (96 without a widget or screen).
int Dpi(const QWidget* w);
int ToPixels(qint64 twips, const QWidget* w = nullptr);
qint64 FromPixels(int pixels, const QWidget* w = nullptr);
// Places w at (left, top) twips within its parent; a size below 0 keeps the
// widget's own.
void Place(QWidget* w, qint64 left, qint64 top, qint64 width = -1, qint64 height = -1);
void SetLeft(QWidget* w, qint64 left);
void SetTop(QWidget* w, qint64 top);
void SetWidth(QWidget* w, qint64 width);
void SetHeight(QWidget* w, qint64 height);
qint64 Left(const QWidget* w);
qint64 Top(const QWidget* w);
qint64 Width(const QWidget* w);
qint64 Height(const QWidget* w);

}  // namespace twips
