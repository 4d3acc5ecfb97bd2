#pragma once
// Combo filling: a combo's entries from a named list command of the data layer,
// and the times of day in appointment time-slot steps. Both report their own
// errors (module "basCombo") and answer false after one.
#include <QComboBox>
#include <QFontMetricsF>
#include <QString>
#include <functional>
#include <QVariant>
#include <optional>

class DefinitionScreen;
class QListWidget;
class RecordList;

namespace zx {
class Recordset;
}

namespace cmnDbExecute {
class RowView;
}

namespace basCombo {

// A field's combo (and a panel's list of services or products): its drop-down
// list is as wide as its widest entry, wider than the box where it must be
// (within the screen), and its rows are tall enough for whole glyphs, so no
// entry shows cut in the list.
class FieldComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override;
    void hidePopup() override;
};
// The width in pixels of the widest of texts, drawn in fm's font (rounded up).
int WidestText(const QFontMetricsF& fm, const QStringList& texts);

// The text a combo entry shows is the command's column 1; when column 0 of the
// first row reads as a number, every entry keeps column 0 as its id (item data
// under Qt::UserRole, a 64-bit number), else no entry has one. With bAll an
// "(All)" entry with id 0 comes first. The combo is emptied first.
bool LoadComboValues(QComboBox* cbo, const QString& sCommandName, bool bGeneric, const QVariant& vParameter,
                     const std::optional<QVariant>& vParameter2 = std::nullopt, bool bAll = false);
// Gives a new combo the list model that LoadComboValues then fills in place.
// Called before setEditable, the combo's completer is made on it once.
void UseListModel(QComboBox* cbo);
// Makes the combo editable as setEditable(true) does, save that its drop-down
// list is made when it is first dropped down: making it costs about as much as
// the rest of the combo, and most combos of a screen are never dropped down.
// An entry chosen while the user types elsewhere shows from its start.
void MakeEditable(QComboBox* cbo);
// Appends the times of day from midnight in steps of the appointment time slot,
// in the configured time format ("12:00 AM" or "00:00").
bool LoadComboTimeIntervals(QComboBox* cbo);

// The configured display form of a time of day.
QString FormatConfiguredTime(const QTime& time);

// The id of entry i (0 when it has none).
qint64 ItemId(const QComboBox* cbo, int i);

// --- Record lists (basRecordLists.cpp) ---------------------------------------------
// A list entry shows its text and keeps the record's key (64-bit) under
// Qt::UserRole.

// After a NEW record was saved on a list screen: adds the shown text of field
// iFieldId at the end, keyed by the screen's key field (txtData 0). The caller
// moves it to its place and selects it.
bool AddCurrentRecordToList(RecordList* lst, int iFieldId, DefinitionScreen& screen);
// After an EDITed record was saved: the selected entry shows the field's text again.
bool UpdateListRecord(RecordList* lst, int iFieldId, DefinitionScreen& screen);
// Fills the list with a search result: with ids column 1 as text and column 0 as
// key, else column 0 as text. The number of rows; -1 after a reported error.
// The recordset is closed.
// With bSortByText the entries are in ListTextBefore order (one sort, then one
// fill), whatever order the rows came in.
qint64 FillListFromRecordset(QListWidget* lst, zx::Recordset& rs, bool bWithIds, bool bSortByText = false);
qint64 FillListFromRecordset(RecordList* lst, zx::Recordset& rs, bool bWithIds, bool bSortByText = false);
// The same with keys for rows read one at a time (column 0 the key, column 1 the
// text): read hands each row of the search to the function it is given, so no
// result is held apart from the list's own entries.
using RowReader = std::function<void(const std::function<void(const cmnDbExecute::RowView&)>&)>;
qint64 FillListFromRows(RecordList* lst, const RowReader& read, bool bSortByText);

// A list's order: by text as the desk's language sorts it (zx::CompareDeskText),
// texts it holds equal by their exact text.
bool ListTextBefore(const QString& a, const QString& b);
// Puts the list's entries in ListTextBefore order (stable), in one pass; no
// entry is selected afterwards.
void SortListByText(RecordList* lst);

}  // namespace basCombo
