#pragma once
// The shell's hand-built dialogs name their controls and tag them with the
// string id that the localiser puts into them; the id stands as the text
// until then, so a missing string shows as its number.
#include "cmnResource.h"

#include <QLabel>
#include <QPushButton>

namespace shellui {

inline QPushButton* TaggedButton(QWidget* parent, const char* name, qint32 tag)
{
    auto* b = new QPushButton(QString::number(tag), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty(cmnResource::TagProperty, tag);
    return b;
}

// A tag of 0 leaves the label untagged and empty (its text is set in code).
inline QLabel* TaggedLabel(QWidget* parent, const char* name, qint32 tag = 0)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    if (tag) {
        l->setProperty(cmnResource::TagProperty, tag);
        l->setText(QString::number(tag));
    }
    return l;
}

// Any widget with a text (label, button, box): named and tagged, showing its
// string id until the localiser puts the text in.
template <class W>
W* Tagged(W* w, const QString& name, qint32 tag)
{
    w->setObjectName(name);
    w->setProperty(cmnResource::TagProperty, tag);
    w->setText(QString::number(tag));
    return w;
}

}  // namespace shellui
