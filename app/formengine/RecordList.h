#pragma once
// The record list of a list screen: one line of text per record, each keeping
// the record's key. The entries live in one model that is replaced in a single
// step, so a list of many thousand records fills without an item per line.
#include <QList>
#include <QListView>
#include <QString>
#include <QVariant>

class RecordListModel;

class RecordList : public QListView {
    Q_OBJECT
public:
    struct Entry {
        QString text;
        qint64 key = 0;
        bool hasKey = false;  // a list of plain texts keeps no keys
    };

    explicit RecordList(QWidget* parent = nullptr);

    int count() const;
    Entry entry(int row) const;
    QString text(int row) const;
    // The row's key as Qt::UserRole gives it: invalid when the row has none.
    QVariant key(int row) const;
    int currentRow() const;
    // Makes row current and selected; -1 leaves no line current.
    void setCurrentRow(int row);

    // Replaces every entry in one step; no line is current afterwards.
    void setEntries(QList<Entry> entries);
    QList<Entry> entries() const;
    void clear();
    void insertEntry(int row, Entry entry);
    void setText(int row, const QString& text);
    void removeEntry(int row);

signals:
    void currentRowChanged(int row);

private:
    RecordListModel* m_model;
};

Q_DECLARE_TYPEINFO(RecordList::Entry, Q_RELOCATABLE_TYPE);
