#include "Twips.h"

#include <QScreen>
#include <QWidget>
#include <cmath>

namespace twips {

int Dpi(const QWidget* w)
{
    if (w)
        return w->logicalDpiX() > 0 ? w->logicalDpiX() : 96;
    return 96;
}

int ToPixels(qint64 t, const QWidget* w)
{
    return int(std::lround(double(t) * Dpi(w) / 1440.0));
}

qint64 FromPixels(int pixels, const QWidget* w)
{
    return std::llround(double(pixels) * 1440.0 / Dpi(w));
}

void Place(QWidget* w, qint64 left, qint64 top, qint64 width, qint64 height)
{
    const QRect g = w->geometry();
    w->setGeometry(ToPixels(left, w), ToPixels(top, w), width >= 0 ? ToPixels(width, w) : g.width(),
                   height >= 0 ? ToPixels(height, w) : g.height());
}

void SetLeft(QWidget* w, qint64 left)
{
    w->move(ToPixels(left, w), w->y());
}

void SetTop(QWidget* w, qint64 top)
{
    w->move(w->x(), ToPixels(top, w));
}

void SetWidth(QWidget* w, qint64 width)
{
    w->resize(ToPixels(width, w), w->height());
}

void SetHeight(QWidget* w, qint64 height)
{
    w->resize(w->width(), ToPixels(height, w));
}

qint64 Left(const QWidget* w)
{
    return FromPixels(w->x(), w);
}

qint64 Top(const QWidget* w)
{
    return FromPixels(w->y(), w);
}

qint64 Width(const QWidget* w)
{
    return FromPixels(w->width(), w);
}

qint64 Height(const QWidget* w)
{
    return FromPixels(w->height(), w);
}

}  // namespace twips
