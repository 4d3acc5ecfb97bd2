/*
 * Runs the vaccination panel for the pet shown: it fills the grid, proposes dates and writes
 * additions and removals to the database at once. FillPetVaccGrid sets the whole panel up for a
 * pet, and Wire connects the controls to the handlers. These share their state through the screen
 * object, which holds the interval table and the pet the entry belongs to. Choosing a vaccination
 * or changing the given date looks up the interval and sets the re-apply date. After an addition
 * the grid is read again; after a removal only its row is dropped.
 */
#include "PetVaccinations.h"
#include "StoredRefusal.h"
#include "StoredRules.h"

#include "AppDbSql.h"
#include "Clock.h"
#include "Common.h"
#include "DbValue.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "GenericDbSql.h"
#include "LoadingControls.h"
#include "NullableDateTimeEdit.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "Recordset.h"
#include "basCombo.h"
#include "basFormActions.h"
#include "basApptService.h"
#include "basFormSetup.h"
#include "basGrid.h"
#include "basListPrompt.h"
#include "frmMasterChildren.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace petvaccinations {

namespace {

void inform(qint32 id, const QString& s1 = QString())
{
    zx::prompter().Message(quorvel::Message(id, s1), zx::mb::Information, quorvel::ProductName);
}

// A deceased pet is changed only when the user says so (5029): the pet's own
// flag as read with it, whatever the tab's box shows.
bool refusedForDeceased(frmMasterChildren& s)
{
    return !s.askBeforeChange(frmMasterChildren::KindPet, false, true);
}

// The pet shown (0 when none or not yet saved).
qint64 petId(frmMasterChildren& s)
{
    // A blank key or one that is no number also gives 0, so callers need only test for a positive
    // id.
    const QLineEdit* key = s.txtData.value(basFormActions::LocateByFieldId(s, PetKeyFieldId));
    return key ? key->text().trimmed().toLongLong() : 0;
}

// The interval row of a vaccination; the table is read again for one added to
// the list since, so no other vaccination's interval is ever taken.
const frmMasterChildren::VaccinationInterval* intervalOf(frmMasterChildren& s, qint64 listId)
{
    // The first pass searches the table held, the second the table just reloaded; an id still not
    // found gives null. The pointer returned leads into the screen's table and is good only until
    // the next load.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& v : s.VaccinationIntervals)
            if (v.ListId == listId)
                return &v;
        if (pass == 0)
            LoadVaccinationIntervals(s);
    }
    return nullptr;
}

// The re-apply date of the vaccination chosen for a date given; invalid when
// none is chosen or it has no usual interval.
QDate reapplyDate(frmMasterChildren& s, const QDate& given)
{
    const int i = s.cboVacc->currentIndex();
    if (i < 0)
        return {};
    const auto* v = intervalOf(s, basCombo::ItemId(s.cboVacc, i));
    return v ? AddInterval(given, v->Interval, v->IntervalUnit) : QDate();
}

void showDate(NullableDateTimeEdit* d, const QDate& date)
{
    // An invalid date makes the field null instead of leaving the old date as its value, so
    // cmdAddVacc_Click asks for one.
    if (date.isValid())
        d->setDateTime(zx::DbValue::WallTime(date));
    else
        d->setNullShowing(d->shownDateTime());
}

// The grid's first row current and shown, and the panel following it.
void selectFirstRow(frmMasterChildren& s)
{
    FlexGrid* g = s.grdItems[VaccGrid];
    // Row 0 is the heading. The row-change handler is then called directly, so the panel is
    // brought up to date even if row 1 was current already.
    s.SetGridRow(g, 1);
    s.grdItems_RowColChange(VaccGrid);
    g->scrollToTop();
}

// Climbs the parent chain, so the combo's inner line edit counts as the combo. A null widget, as
// when no control had the focus, is inside nothing.
bool inside(const QObject* w, const QObject* control)
{
    for (const QObject* o = w; o; o = o->parent())
        if (o == control)
            return true;
    return false;
}

// Typed keys of the combo go to its key-press handler first.
class ComboKeys : public QObject {
public:
    explicit ComboKeys(frmMasterChildren& s) : QObject(&s), m_screen(s) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        int key = zxcommon::KeyAsciiOf(*static_cast<QKeyEvent*>(event));
        // Control characters and the space are left to the combo's own handling.
        if (key <= 32)
            return false;
        cboVacc_KeyPress(m_screen, key);
        // The handler takes the key by reference; 0 afterwards means it dealt with the key, and
        // the combo must not insert it a second time.
        return key == 0;
    }

private:
    frmMasterChildren& m_screen;
};

}  // namespace

QDate AddInterval(const QDate& from, int n, const QString& unit)
{
    if (unit == QLatin1String("d"))
        return from.addDays(n);
    // Widened before multiplying, so a large number of weeks cannot overflow an int. Two weeks
    // from 1 March is 15 March.
    if (unit == QLatin1String("ww"))
        return from.addDays(qint64(n) * 7);
    if (unit == QLatin1String("m"))
        return from.addMonths(n);
    if (unit == QLatin1String("yyyy"))
        return from.addYears(n);
    return {};
}

qint64 CalendarMonths(const QDate& from, const QDate& to)
{
    // From 15 November 2023 to 2 February 2024: 1 * 12 + 2 - 11 = 3.
    return (qint64(to.year()) - from.year()) * 12 + to.month() - from.month();
}

// Born 20 May 2021, on 3 August 2023: 2 * 12 + 8 - 5 = 27 months, shown as 27 / 12 = 2 years and
// 27 % 12 = 3 months.
QString PetAgeText(const QDate& born, const QDate& today)
{
    const qint64 months = CalendarMonths(born, today);
    // Both parts truncate toward zero: a birth date ahead gives negative numbers.
    return quorvel::Message(1211, QString::number(months / 12), QString::number(months % 12));
}

void LoadVaccinationIntervals(frmMasterChildren& s)
{
    const int row = basFormActions::LocateByComboId(31);
    // Without a definition of the list, the intervals already held stay in place.
    if (row < 0)
        return;
    const ComboListDef& d = basFormSetup::ComboLists.at(row);
    zx::Recordset rs = formengine::GenericDb().SelectComboValues(d.CommandName, QVariant(d.Parameter));
    static const char* const units[] = {"d", "ww", "m", "yyyy"};
    QVector<frmMasterChildren::VaccinationInterval> intervals;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        frmMasterChildren::VaccinationInterval v;
        v.ListId = rs.value(QStringLiteral("lstId")).toLongLong();
        v.Interval = rs.value(QStringLiteral("lstText2")).toInt();
        const int unit = rs.value(QStringLiteral("lstText3")).toInt();
        // The stored code counts from 1: 2 gives units[1], "ww". Any other code, or text that is
        // no number, leaves a unit for which AddInterval gives an invalid date, so no re-apply
        // date is proposed.
        v.IntervalUnit = unit >= 1 && unit <= 4 ? QLatin1String(units[unit - 1]) : QString();
        intervals.append(v);
    }
    rs.close();
    // Replaced only once the whole list has been read, so an error on the way keeps the old table.
    // Pointers from intervalOf end here.
    s.VaccinationIntervals = intervals;
}

void Wire(frmMasterChildren& s)
{
    QComboBox* cbo = s.cboVacc;
    basCombo::MakeEditable(cbo);
    // Otherwise Enter on an unknown name would add it to the list as an entry with no vaccination
    // behind it.
    cbo->setInsertPolicy(QComboBox::NoInsert);
    // Done before the signal is connected, so setting up runs no click.
    cbo->setCurrentIndex(-1);
    cbo->installEventFilter(new ComboKeys(s));
    // Choosing from code runs the click too, as the grid's row change does.
    QObject::connect(cbo, &QComboBox::currentIndexChanged, &s, [&s] { cboVacc_Click(s); });
    for (int k = 0; k < 2; ++k)
        QObject::connect(s.dteVacc[k], &NullableDateTimeEdit::valueTaken, &s, [&s, k] { dteVacc_Change(s, k); });
    QObject::connect(s.cmdAddVacc, &QPushButton::clicked, &s, [&s] { cmdAddVacc_Click(s); });
    QObject::connect(s.cmdDeleteVacc, &QPushButton::clicked, &s, [&s] { cmdDeleteVacc_Click(s); });
    // The combo's own drop-down and another window (a message box) taking the
    // focus are no leaving.
    QObject::connect(qApp, &QApplication::focusChanged, &s, [&s](QWidget* old, QWidget* now) {
        QComboBox* c = s.cboVacc;
        // The signal comes for focus changes anywhere in the program. A move between the combo and
        // its own line edit matches neither branch.
        if (now && inside(now, c) && !inside(old, c))
            cboVacc_GotFocus(s);
        else if (old && now && inside(old, c) && !inside(now, c) && now->window() == c->window())
            cboVacc_LostFocus(s);
    });
    s.cmdAddVacc->setToolTip(quorvel::GetResourceString(1355));
    s.cmdDeleteVacc->setToolTip(quorvel::GetResourceString(1356));
    s.cmdDeleteVacc->setEnabled(false);
}

qint64 FillGrid(frmMasterChildren& s, qint64 petId)
{
    FlexGrid* g = s.grdItems[VaccGrid];
    zx::Recordset rs = formengine::AppDb().SelectPetsVaccs(petId);
    const qint64 shown = basGrid::FillGenericGridFromRecordset(g, rs);
    // Columns 3 and 4 hold the dates, rewritten in place once the rows are in. A count of 0 or -1
    // skips the loop.
    for (int r = 1; r <= shown; ++r)
        for (int c : {3, 4})
            g->SetTextMatrix(r, c, basGrid::FormatDisplayValue(g->TextMatrix(r, c), QStringLiteral("Short Date")));
    return shown;
}

void ClearEntry(frmMasterChildren& s)
{
    s.cboVacc->setCurrentIndex(-1);
    s.cboVacc->setEditText(QString());
    for (NullableDateTimeEdit* d : s.dteVacc)
        d->setNullShowing(QDateTime(zx::Clock::Today(), QTime(0, 0)));
}

void cboVacc_Click(frmMasterChildren& s)
{
    basFormSetup::Trap(s.pObjectName(), QStringLiteral("cboVacc Click"), 1, [&] {
        // Clearing the choice also raises the signal, and must leave the dates alone.
        if (s.cboVacc->currentIndex() < 0)
            return;
        // A long name shows from its start.
        if (QLineEdit* edit = s.cboVacc->lineEdit())
            edit->setCursorPosition(0);
        const QDate today = zx::Clock::Today();
        showDate(s.dteVacc[0], today);
        // On 10 March an interval of 3 "ww" proposes 31 March.
        showDate(s.dteVacc[1], reapplyDate(s, today));
    });
}

void cboVacc_GotFocus(frmMasterChildren& s)
{
    basApptService::PaintFocus(s.cboVacc, true);
}

void cboVacc_KeyPress(frmMasterChildren& s, int& keyAscii)
{
    basFormSetup::Trap(s.pObjectName(), QStringLiteral("cboVacc KeyPress"), 1,
                       [&] { Common().ComboExtendedMatching(s.cboVacc, keyAscii); });
}

void cboVacc_LostFocus(frmMasterChildren& s)
{
    basFormSetup::Trap(s.pObjectName(), QStringLiteral("cboVacc LostFocus"), 1, [&] {
        QComboBox* cbo = s.cboVacc;
        const QString text = cbo->currentText();
        const int i = cbo->currentIndex();
        // Editing the text does not move the current index, so the text is compared with the entry
        // too. Otherwise another name could be on show while the entry chosen earlier was the one
        // added.
        if (!text.trimmed().isEmpty() && (i < 0 || cbo->itemText(i) != text)) {
            // A text that names an entry is that entry; any other names none.
            const int named = cbo->findText(text.trimmed(), Qt::MatchFixedString);
            // The match ignores case but needs the whole name: "rabies " finds "Rabies", "rab"
            // does not. Selecting the entry runs cboVacc_Click when the index changes, which
            // proposes the dates.
            if (named >= 0) {
                cbo->setCurrentIndex(named);
            } else {
                cbo->setCurrentIndex(-1);
                // Dropping the entry empties the edit text, so what was typed is put back for the
                // user to correct.
                cbo->setEditText(text);
                inform(5018, quorvel::GetResourceString(1357));
                cbo->setFocus();
                // Leaves before the colours of a left control are painted, since the focus has
                // just been sent back.
                return;
            }
        }
        basApptService::PaintFocus(cbo, false);
    });
}

void dteVacc_Change(frmMasterChildren& s, int index)
{
    basFormSetup::Trap(s.pObjectName(), QStringLiteral("dteVacc Change"), 1, [&] {
        // Only the given date (index 0) drives the proposal. A re-apply date set by hand therefore
        // stays until the given date or the vaccination changes.
        if (index != 0 || s.cboVacc->currentIndex() < 0 || s.dteVacc[0]->isNull())
            return;
        showDate(s.dteVacc[1], reapplyDate(s, s.dteVacc[0]->shownValue().date()));
    });
}

void cmdAddVacc_Click(frmMasterChildren& s)
{
    basFormSetup::Trap(s.pObjectName(), QStringLiteral("cmdAddVacc Click"), 1, [&] {
        const QLineEdit* name = s.txtData.value(basFormActions::LocateByFieldId(s, PetNameFieldId));
        if (!name || name->text().isEmpty()) {
            inform(5060);
            return;
        }
        // A new pet is stored first: the question is of the pet as stored.
        if (s.pEditMode() == EditNew) {
            formengine::services().DoFormAction(QStringLiteral("Save"), QString());
            // Still a new pet means the save did not go through, so there is no stored pet to add
            // to.
            if (s.pEditMode() == EditNew)
                return;
        }
        // Lives until the handler returns, so it spans the question, the write and the refill.
        const frmMasterChildren::LineChange change(s);
        if (refusedForDeceased(s))
            return;
        // A name typed while searching is no pet: nothing is written without one.
        const qint64 pet = petId(s);
        // Read after the save, because a new pet has no key before it.
        if (pet <= 0) {
            inform(5060);
            return;
        }
        QComboBox* cbo = s.cboVacc;
        if (cbo->currentIndex() < 0) {
            inform(5062);
            cbo->setFocus();
            return;
        }
        const struct {
            NullableDateTimeEdit* date;
            qint32 message;
        } required[] = {{s.dteVacc[0], 5063}, {s.dteVacc[1], 5064}};
        // The dates typed are read before they are checked.
        for (const auto& r : required)
            if (!r.date->takeTyped())
                return;
        // Runs after both fields have taken their typed text; the first one still empty is named
        // and gets the focus, the given date before the re-apply date.
        for (const auto& r : required)
            if (r.date->isNull()) {
                inform(r.message);
                r.date->focusWhole();
                return;
            }
        const QDate given = s.dteVacc[0]->value().date();
        const QDate again = s.dteVacc[1]->value().date();
        // The same day is refused as well: given on 10 March, the earliest date accepted is 11
        // March.
        if (again <= given) {
            inform(5066);
            s.dteVacc[1]->focusWhole();
            return;
        }
        try {
            // What was asked, for the pet as read; the pet as stored decides.
            quorveldbsql::storedrules::UserChange asked(s.flagsAsked());
            if (!formengine::AppDb().AddVaccToPet(pet, basCombo::ItemId(cbo, cbo->currentIndex()),
                                                  zx::DbValue::WallTime(given), zx::DbValue::WallTime(again)))
                return;
        } catch (const std::exception& e) {
            // An error that is no stored refusal is passed on to Trap.
            if (!formengine::ShowStoredRefusal(e, [&s] { s.showStoredRecord(); }))
                throw;
            // A vaccination deleted from the data lists since it was listed is
            // no longer offered.
            basFormActions::RefreshCombo(s.cboVacc, 31, true);
            // The grid is not read again, as nothing was added.
            return;
        }
        // Read again from the database, which brings in the new line with its key.
        const qint64 shown = FillGrid(s, pet);
        // Only the choice is cleared: cboVacc_Click returns at once for -1, so both dates stay for
        // the next addition.
        cbo->setCurrentIndex(-1);
        if (shown <= 0)
            s.cmdDeleteVacc->setEnabled(false);
        else
            selectFirstRow(s);
    });
}

void cmdDeleteVacc_Click(frmMasterChildren& s)
{
    basFormSetup::Trap(s.pObjectName(), QStringLiteral("cmdDeleteVacc Click"), 1, [&] {
        // Criteria are no pet: there is no line to remove.
        if (s.pEditMode() == EditSearch)
            return;
        FlexGrid* g = s.grdItems[VaccGrid];
        // Column 0 holds the line's own key, not the vaccination's. With the heading current, or a
        // blank key cell, the key is 0 and the handler stops below.
        const qint64 key = g->Row() >= 1 ? g->TextMatrix(g->Row(), 0).toLongLong() : 0;
        const frmMasterChildren::LineChange change(s);
        if (key <= 0 || refusedForDeceased(s))
            return;
        if (zx::prompter().Message(quorvel::Message(5065), zx::mb::YesNo | zx::mb::Question, quorvel::ProductName)
            == zx::mb::No)
            return;
        try {
            quorveldbsql::storedrules::UserChange asked(s.flagsAsked());
            // A false answer leaves the grid as it is, so a line disappears only after the
            // database has removed it.
            if (!formengine::AppDb().RemoveVaccFromPet(key))
                return;
        } catch (const std::exception& e) {
            if (formengine::ShowStoredRefusal(e, [&s] { s.showStoredRecord(); }))
                return;
            throw;
        }
        basGrid::DeleteGridRow(g);
        // The current row may be one without a key, which is no vaccination; there is then nothing
        // left to delete.
        if (g->Row() >= 1 && !g->TextMatrix(g->Row(), 0).isEmpty())
            selectFirstRow(s);
        else
            s.cmdDeleteVacc->setEnabled(false);
    });
}

}  // namespace petvaccinations

// ---------------------------------------------------------------------------
// The screen's members

bool frmMasterChildren::CalculatePetAge()
{
    return basFormSetup::Trap(pObjectName(), QStringLiteral("CalculatePetAge"), 1, [&] {
        const NullableDateTimeEdit* born =
            dteData.value(basFormActions::LocateByFieldId(*this, petvaccinations::PetBornFieldId));
        // With no birth date the label is emptied, so the previous pet's age does not stay beside
        // it.
        if (born && !born->isNull())
            lblPetAge->setText(petvaccinations::PetAgeText(born->shownValue().date(), zx::Clock::Today()));
        else
            lblPetAge->clear();
    });
}

void frmMasterChildren::FillPetVaccGrid()
{
    using namespace petvaccinations;
    basFormSetup::Trap(pObjectName(), QStringLiteral("FillPetVaccGrid"), 1, [&] {
        const qint64 pet = petId(*this);
        const bool shown = pet > 0;
        // The entry is one pet's: another pet starts with it empty.
        if (pet != VaccEntryPet) {
            // A refill for the same pet skips this and keeps a half-made entry. Going to no pet
            // (0) counts as a change and clears it.
            ClearEntry(*this);
            VaccEntryPet = pet;
        }
        if (!shown) {
            basGrid::ResetGrid(grdItems[VaccGrid]);
            cmdAddVacc->setEnabled(false);
            cmdDeleteVacc->setEnabled(false);
        } else {
            // Covers an empty list and the -1 of a reported error alike: neither has a row to
            // select.
            if (FillGrid(*this, pet) <= 0)
                cmdDeleteVacc->setEnabled(false);
            else
                selectFirstRow(*this);
            cmdAddVacc->setEnabled(true);
        }
        // The entry controls follow the pet alone, so a pet with no vaccinations yet can still be
        // given its first.
        cboVacc->setEnabled(shown);
        basFormSetup::ControlEnableColours(cboVacc, CtlType::Combo, shown);
        for (NullableDateTimeEdit* d : dteVacc) {
            d->setEnabled(shown);
            basFormSetup::ControlEnableColours(d, CtlType::Date, shown);
        }
    });
}
