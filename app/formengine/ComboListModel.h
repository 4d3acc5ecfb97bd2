#pragma once
// The entries of a combo box filled from a list command: texts and their 64-bit
// ids in plain arrays, the texts end to end in blocks, so a list of every
// customer is built and dropped without an object or allocation per entry. It
// takes what a combo asks of its model (addItem, insertItem, removeItem, clear,
// setItemData, findText), so code that edits the entries later works as on the
// combo's own model.
#include <QAbstractListModel>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <memory>
#include <vector>

class ComboListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ComboListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    // Filling before the model is handed to a combo: no signals.
    void Append(const QString& text, const QVariant& id);
    // An entry whose id is a whole number (as QVariant(qlonglong)).
    void Append(const QString& text, qint64 id);
    // The same, its text given as UTF-8 (as QString::fromUtf8 reads it).
    void AppendUtf8(QByteArrayView text, qint64 id);
    // Room for n entries in all, made before a long list is appended.
    void Reserve(qsizetype n);
    // Takes the entries of filled in place of its own, in one reset: the combo
    // showing this model keeps it, and its list and completer are told once.
    void TakeEntries(ComboListModel&& filled);
    // Appends entries without ids, told to the combo as one insertion.
    void AppendTexts(const QStringList& texts);

    // An entry's text where it is kept: valid until the entries change.
    QStringView TextAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

private:
    // Each entry's text lies in a block that never moves; a text changed is
    // written anew and the old one left until the entries are all gone.
    struct Text {
        const char16_t* at = nullptr;
        qsizetype size = 0;
    };
    QVector<Text> m_texts;
    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    qsizetype m_room = 0;  // left in the last block
    Text keep(QStringView text);
    char16_t* room(qsizetype size);
    void dropTexts();
    // The ids (Qt::UserRole): while every one is a whole number (qlonglong)
    // or none, as numbers, a list of every customer then costs 9 bytes an
    // entry; once one is anything else, every id as a value in m_ids.
    QVector<qint64> m_numbers;
    QVector<bool> m_hasNumber;
    QVector<QVariant> m_ids;
    bool m_valued = false;
    QVariant idAt(int row) const;
    void setId(int row, const QVariant& id);
    void insertIds(int row, int count);
    void toValues();
    // Any other role a caller sets (icons, tool tips), by row.
    QVector<QMap<int, QVariant>> m_other;
};
