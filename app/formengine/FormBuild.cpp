// The builders of a screen's form row, objects, reports, grids and list, and the
// editable and read-only colours.
#include "Common.h"
#include "DefinitionRow.h"
#include "DefinitionScreen.h"
#include "DefsSql.h"
#include "EngineServices.h"
#include "FlexGrid.h"
#include "NullableDateTimeEdit.h"
#include "QuorvelStrings.h"
#include "TextOrder.h"
#include "Twips.h"
#include "basFormSetup.h"

#include <QCalendarWidget>
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QDateTimeEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <limits>

// --- Codes and the column map -------------------------------------------------------

CtlType ParseCtlType(const QString& code)
{
    // After trimming, the code must be exactly one character. Anything else, including lower case,
    // gives None, so " T " reads as Text and "t" as None.
    const QString c = code.trimmed();
    if (c.size() != 1)
        return CtlType::None;
    switch (c.at(0).toLatin1()) {
    case 'T': return CtlType::Text;
    case 'C': return CtlType::Combo;
    case 'X': return CtlType::Check;
    case 'D': return CtlType::Date;
    case 'M': return CtlType::Memo;
    case 'O': return CtlType::Option;
    default: return CtlType::None;
    }
}

// Follows the same rule as ParseCtlType but with its own letters: 'T' is Time here and Text there,
// 'C' is Money here and Combo there. A code must go to the matching parser.
DbType ParseDataType(const QString& code)
{
    const QString c = code.trimmed();
    if (c.size() != 1)
        return DbType::None;
    switch (c.at(0).toLatin1()) {
    case 'A': return DbType::AutoNumber;
    case 'N': return DbType::Number;
    case 'K': return DbType::ParentKey;
    case 'U': return DbType::ForeignKey;
    case 'S': return DbType::Text;
    case 'T': return DbType::Time;
    case 'M': return DbType::Memo;
    case 'C': return DbType::Money;
    case 'B': return DbType::YesNo;
    case 'D': return DbType::Date;
    case 'L': return DbType::Colour;
    default: return DbType::None;
    }
}

// The enumerator's value is itself the letter, so a code survives the trip through ParseCtlType
// and back only while the enum values equal the letters in that switch. DataTypeCode depends on
// ParseDataType in the same way.
QString CtlTypeCode(CtlType t)
{
    return t == CtlType::None ? QString() : QString(QChar::fromLatin1(char(t)));
}

QString DataTypeCode(DbType t)
{
    return t == DbType::None ? QString() : QString(QChar::fromLatin1(char(t)));
}

// The map only grows, and new cells hold 0. A map of 2 grids by 5 columns given (1, 8) becomes 2
// by 8 and keeps its ids.
void GridColumnMap::Dimension(int grids, int cols)
{
    if (grids > m_rows.size())
        m_rows.resize(grids);
    m_cols = qMax(m_cols, cols);
    for (QVector<int>& r : m_rows)
        r.resize(m_cols);
}

// A position outside the map reads as 0, the same as a cell that was never set, so callers cannot
// tell the two apart.
int GridColumnMap::At(int grid, int col) const
{
    if (grid < 0 || grid >= m_rows.size() || col < 0 || col >= m_cols)
        return 0;
    return m_rows[grid][col];
}

// Writing never enlarges the map, so Dimension must have made room first. Unlike At, a bad
// position raises an error.
void GridColumnMap::Set(int grid, int col, int fieldId)
{
    if (grid < 0 || grid >= m_rows.size() || col < 0 || col >= m_cols)
        zx::Raise(9, QStringLiteral("Subscript out of range"), quorvel::ProductName);
    m_rows[grid][col] = fieldId;
}

namespace basMain {

QString ReplaceCaptionPlaceholders(const QString& sText)
{
    if (!sText.contains(QLatin1Char('~')))
        return sText;
    // The names are put in one after another on the same text, and a token not listed here stays
    // as written. With sopTax1Name "VAT", "~TaxName1~ rate" becomes "VAT rate".
    const formengine::SessionValues v = formengine::Session();
    QString out = sText;
    out.replace(QStringLiteral("~TaxName1~"), v.sopTax1Name);
    out.replace(QStringLiteral("~TaxName2~"), v.sopTax2Name);
    out.replace(QStringLiteral("~RunName~"), v.sRunName);
    out.replace(QStringLiteral("~RunsName~"), v.sRunsName);
    return out;
}

namespace {

// Dynamic properties that hold the text with its tokens still in place. Once shown, a caption no
// longer has them, so RefreshCaptionPlaceholders works from these.
const char* const CaptionKept = "CaptionWithPlaceholders";
const char* const HeadingsKept = "HeadingsWithPlaceholders";

// Where a caption lives depends on the widget's class. Whatever is no label, button or group box
// gets it as its window title.
void showCaption(QWidget* w, const QString& caption)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(caption);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(caption);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(caption);
    else
        w->setWindowTitle(caption);
}

}  // namespace

void SetPlaceholderCaption(QWidget* w, const QString& sCaption)
{
    showCaption(w, ReplaceCaptionPlaceholders(sCaption));
    // Setting an invalid QVariant removes a dynamic property, so a control given a plain caption
    // later is no longer touched by a refresh.
    w->setProperty(CaptionKept, sCaption.contains(QLatin1Char('~')) ? QVariant(sCaption) : QVariant());
}

void SetPlaceholderHeading(FlexGrid* grid, int iCol, const QString& sCaption)
{
    grid->SetTextMatrix(0, iCol, ReplaceCaptionPlaceholders(sCaption));
    // The property hands out a copy, so the changed map has to be written back below. Keys are
    // column numbers as text, because a QVariantMap takes only string keys.
    QVariantMap kept = grid->property(HeadingsKept).toMap();
    if (sCaption.contains(QLatin1Char('~')))
        kept.insert(QString::number(iCol), sCaption);
    else
        kept.remove(QString::number(iCol));
    grid->setProperty(HeadingsKept, kept.isEmpty() ? QVariant() : QVariant(kept));
}

void RefreshCaptionPlaceholders(QWidget* screen)
{
    const auto refresh = [](QWidget* w) {
        const QVariant caption = w->property(CaptionKept);
        if (caption.isValid()) {
            showCaption(w, ReplaceCaptionPlaceholders(caption.toString()));
            // A longer name shows whole (a tax named since the screen opened).
            if (auto* l = qobject_cast<QLabel*>(w); l && l->width() < l->sizeHint().width())
                l->resize(l->sizeHint().width(), l->height());
        }
        if (auto* grid = qobject_cast<FlexGrid*>(w)) {
            const QVariantMap kept = grid->property(HeadingsKept).toMap();
            for (auto it = kept.cbegin(); it != kept.cend(); ++it)
                grid->SetTextMatrix(0, it.key().toInt(), ReplaceCaptionPlaceholders(it.value().toString()));
        }
    };
    // findChildren returns descendants only, so the screen's own caption needs this separate call.
    refresh(screen);
    for (QWidget* w : screen->findChildren<QWidget*>())
        refresh(w);
}

}  // namespace basMain

namespace basFormSetup {

namespace {

const QString Module = QStringLiteral("basFormSetup");

qint16 formId16(int iFormId)
{
    // A plain cast would wrap, turning 40000 into -25536 and so asking for another form. Raising
    // the error stops that.
    if (iFormId < std::numeric_limits<qint16>::min() || iFormId > std::numeric_limits<qint16>::max())
        zx::Raise(6, QStringLiteral("Overflow"), quorvel::ProductName);
    return qint16(iFormId);
}

// The flex alignment of a definition's alignment code; other codes keep the
// previous column's.
int flexAlignment(qint64 code, int previous)
{
    switch (code) {
    case -1: return 9;
    case 0: return 1;
    case 1: return 7;
    case 2: return 4;
    default: return previous;
    }
}

void setBase(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    // Set to that colour already: setting it again only restyles the control.
    if (w->testAttribute(Qt::WA_SetPalette)) {
        // The colour counts as the same only if all three groups set it explicitly as a plain
        // solid brush. A base colour that merely comes from the parent or the style could change
        // later, so it does not count.
        bool same = true;
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QBrush& b = p.brush(g, QPalette::Base);
            same = same && p.isBrushSet(g, QPalette::Base) && b.style() == Qt::SolidPattern && b.color() == c
                   && b.transform().isIdentity();
        }
        if (same)
            return;
    }
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

// The style's own field colour; building the style's palette for each control
// costs more than the rest of switching it.
QColor standardBase(QStyle* style)
{
    // Remembers the answer for one style, the last one asked for. The QPointer clears itself when
    // that style is destroyed, so a new style at the same address is not mistaken for it.
    static QPointer<QStyle> last;
    static QColor base;
    if (last != style) {
        last = style;
        base = style->standardPalette().color(QPalette::Base);
    }
    return base;
}

}  // namespace

bool SetupForm(DefinitionScreen& screen, int iFormId, int& iDefaultFieldId)
{
    return Trap(Module, QStringLiteral("SetupForm"), 1, [&] {
        // -1 stands for no size given: the window then keeps its own height or width, though the
        // -1 is still recorded in screen.Form.
        qint32 height = -1;
        qint32 width = -1;
        QVariant actions;
        qint16 defaultField = qint16(iDefaultFieldId);
        // When GetForm returns false, this leaves without an error, and both screen.Form and the
        // caller's iDefaultFieldId stay as they were.
        if (!formengine::Defs().GetForm(formId16(iFormId), height, width, actions, &defaultField))
            return;
        iDefaultFieldId = defaultField;
        screen.Form.Height = height;
        screen.Form.Width = width;
        screen.Form.DefaultFieldId = iDefaultFieldId;
        QWidget* window = screen.ScreenWindow();
        if (height >= 0)
            twips::SetHeight(window, height);
        if (width >= 0)
            twips::SetWidth(window, width);
        Common common;
        screen.Form.AllowedActions = common.ConvertNull(actions, QString()).toString();
        screen.setPAllowedActions(screen.Form.AllowedActions);
    });
}

bool SetupFormObjects(DefinitionScreen& screen, const QString& sFormName, int iFormId)
{
    return Trap(Module, QStringLiteral("SetupFormObjects"), 1, [&] {
        zx::Recordset rs = formengine::Defs().SelectFormObjects(formId16(iFormId));
        // A form must have at least one object. The check comes before the list is cleared, so a
        // form without rows leaves the previous objects in place.
        if (rs.eof())
            zx::Raise(2025, quorvel::Message(2025, sFormName), quorvel::ProductName);
        screen.Objects.clear();
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const defread::Row row(rs);
            ObjectDef o;
            o.ViewTable = row.text("tblTableName", QString());
            o.MasterTable = row.missing("tblMasterTableName") ? o.ViewTable : row.text("tblMasterTableName");
            o.ResourceOffset = int(row.id("fobResourceOffset"));
            o.ParentObject = int(row.id("fobChildOf", -1));
            o.JoiningField = row.text("JoiningField", QString());
            o.DefaultTab = int(row.id("fobDefaultTabIndex", -1));
            o.CaptionText = row.text("fobCaptionText", QString());
            QStringList checks;
            // Each entry is cut at its first '=' into a check and a message number, and the two
            // lists stay in step by position. "A=12~B" gives the command "A~B" and the messages 12
            // and 0; text that is no number also gives 0.
            for (const QString& entry : row.text("fobDeleteCheckCommand", QString()).split(QLatin1Char('~'))) {
                const qsizetype at = entry.indexOf(QLatin1Char('='));
                checks << (at < 0 ? entry : entry.left(at));
                o.DeleteCheckMessages << (at < 0 ? 0 : entry.mid(at + 1).toInt());
            }
            o.DeleteCheckCommand = checks.join(QLatin1Char('~'));
            screen.Objects.append(o);
        }
        rs.close();
    });
}

bool SetupFormReports(DefinitionScreen& screen, int iFormId)
{
    return Trap(Module, QStringLiteral("SetupFormReports"), 1, [&] {
        zx::Recordset rs = formengine::Defs().SelectFormReports(formId16(iFormId));
        // Having no reports is a normal case here, unlike having no objects, and is passed on
        // through HasReports.
        if (rs.eof()) {
            screen.HasReports = false;
            rs.close();
            return;
        }
        // Filled apart from the screen and handed over after the last row, so a row that fails
        // leaves screen.Reports unchanged.
        QList<ReportDef> reports;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const defread::Row row(rs);
            ReportDef r;
            r.ReportId = row.id("rptId");
            r.ObjectId = int(row.id("srpObjectId"));
            r.ReportName = row.text("rptName");
            r.InternalName = row.text("rptInternalName", QString());
            r.TypeId = int(row.id("rptTypeId"));
            r.IsCustomReport = row.flag("rptIsCustomReport");
            r.Parameters = row.text("srpParameters", QString());
            r.DisplayInToolbar = row.flag("srpDisplayInToolbar");
            r.BuildCriteria = row.flag("rptBuildCriteria");
            reports.append(r);
        }
        rs.close();
        screen.Reports = reports;
        screen.HasReports = true;
    });
}

bool SetupFormGrid(DefinitionScreen& screen, const QString& sFormName, int iFormId, FlexGrid* grid,
                   QString& sSelectClause, QString& sOrderClause, GridColumnMap& map, int iGridId)
{
    Q_UNUSED(screen);
    return Trap(Module, QStringLiteral("SetupFormGrid"), 1, [&] {
        if (!grid)
            zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
        zx::Recordset rs = formengine::Defs().SelectFormGrid(formId16(iFormId), qint16(iGridId));
        if (rs.eof())
            zx::Raise(2024, quorvel::Message(2024, sFormName, grid->objectName()), quorvel::ProductName);
        const int n = int(rs.recordCount());
        // Only the columns are widened. The caller must already have dimensioned the map to
        // include iGridId, or map.Set below raises an error.
        if (map.ColumnCount() < n)
            map.Dimension(map.GridCount(), n);
        grid->SetCols(n);
        grid->SetIndex(iGridId);
        int align = 0;
        int col = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++col) {
            const defread::Row row(rs);
            // The alignment carries over from column to column: codes 1, 5, 2 give 7, 7, 4, since
            // 5 is not listed. An unlisted code in the first column gives 0.
            align = flexAlignment(row.id("grdAlignment", -1), align);
            basMain::SetPlaceholderHeading(grid, col, row.text("grdCaption", QString()));
            grid->SetColWidth(col, row.id("grdWidth"));
            grid->SetColAlignment(col, align);
            // A column without a field still gets its heading and width but adds nothing to the
            // query. For fields A, none, B the clause is "A, B" while the map has ids at columns 0
            // and 2, so a grid column's number is not its position in the select list.
            if (!row.raw("grdFieldId").isNull()) {
                if (!sSelectClause.isEmpty())
                    sSelectClause += QStringLiteral(", ");
                sSelectClause += row.text("fldName");
                map.Set(iGridId, col, int(row.id("grdFieldId")));
            }
        }
        rs.close();
        zx::Recordset order = formengine::Defs().SelectFormGridOrder(formId16(iFormId), qint16(iGridId));
        for (order.moveFirst(); !order.eof(); order.moveNext()) {
            const defread::Row row(order);
            // Both clauses are added to whatever the caller passed in, with a comma only when
            // there is text before.
            if (!sOrderClause.isEmpty())
                sOrderClause += QStringLiteral(", ");
            sOrderClause += row.text("fldName");
            // A text column sorts as the desk's language sorts it.
            const QString type = row.text("fldDataType", QString());
            // The collation has to stand between the field name and the sort direction for the SQL
            // to be valid. Any sort type other than "D", null included, sorts ascending.
            if (type == QLatin1String("S") || type == QLatin1String("T") || type == QLatin1String("M"))
                sOrderClause += QLatin1Char(' ') + zx::DeskCollationClause();
            sOrderClause += row.raw("grdSortType").toString() == QLatin1String("D") ? QStringLiteral(" DESC")
                                                                                    : QStringLiteral(" ASC");
        }
        order.close();
    });
}

bool SetupFormList(DefinitionScreen& screen, const QString& sFormName, int iFormId, QWidget* list,
                   QString& sSelectClause, int iListId, int& iDescrFieldId)
{
    Q_UNUSED(screen);
    return Trap(Module, QStringLiteral("SetupFormList"), 1, [&] {
        zx::Recordset rs = formengine::Defs().SelectFormList(formId16(iFormId), qint16(iListId));
        if (rs.eof())
            zx::Raise(2027, quorvel::Message(2027, sFormName, list ? list->objectName() : QString()),
                      quorvel::ProductName);
        const defread::Row row(rs);
        // Only the first row counts, and the clause is replaced rather than added to as in
        // SetupFormGrid. The id field comes first and the description second. The list widget
        // serves only to name itself in the error, so it may be null.
        sSelectClause = row.text("IdField") + QStringLiteral(", ") + row.text("DescrField");
        iDescrFieldId = int(row.id("lstDescrFieldId"));
        rs.close();
    });
}

QColor OptionColour(qint32 number)
{
    // Red is in the lowest byte, then green, then blue, the reverse of the usual RRGGBB order.
    // 0x0080FF gives red 255, green 128, blue 0; higher bits are ignored.
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

bool ControlEnableColours(QWidget* control, CtlType type, bool bEnabled)
{
    return Trap(Module, QStringLiteral("ControlEnableColours"), 1, [&] {
        if (!control)
            zx::Raise(91, QStringLiteral("Object variable or With block variable not set"), quorvel::ProductName);
        const QColor colour = bEnabled ? standardBase(control->style())
                                       : OptionColour(formengine::Session().optReadOnlyColour);
        // Tab stop: a control without one is still reached by the mouse.
        const Qt::FocusPolicy focus = bEnabled ? Qt::StrongFocus : Qt::ClickFocus;
        // A date control is made of parts, so the focus policy goes to its editor and check box,
        // and the colour to the popup calendar if there is one. The branch returns even when the
        // cast fails, leaving a widget of another class untouched.
        if (type == CtlType::Date) {
            if (auto* d = qobject_cast<NullableDateTimeEdit*>(control)) {
                if (d->editor()->calendarPopup())
                    d->withCalendar([colour](QCalendarWidget* cal) { setBase(cal, colour); });
                d->editor()->setFocusPolicy(focus);
                d->checkBox()->setFocusPolicy(bEnabled ? Qt::TabFocus : Qt::NoFocus);
            }
            return;
        }
        // Check boxes keep their colour and change only in how they take focus.
        if (type != CtlType::Check)
            setBase(control, colour);
        control->setFocusPolicy(focus);
    });
}

}  // namespace basFormSetup
