#pragma once
// Timings "until painted": the pending events run, and a widget that they did
// not paint is painted at once; the paints a widget received are counted.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QObject>

namespace bench {

class PaintCounter : public QObject {
public:
    int paints = 0;

    // Runs the pending events until view's viewport has been painted.
    void painted(QAbstractScrollArea* view) { painted(view->viewport()); }

    // Runs the pending events until widget has been painted.
    void painted(QWidget* port)
    {
        port->installEventFilter(this);
        const int before = paints;
        QApplication::processEvents();
        if (paints == before)
            port->repaint();
        port->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

}  // namespace bench
