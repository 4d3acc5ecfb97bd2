/*
 * Choose builds a new dialog, loads it, fills it with the caller's lines, waits in Exec and turns
 * the outcome into one number, where 0 means nothing was chosen. BuildScreen keeps the design size
 * that FitToContents later measures from, so loading has to come first. The two button handlers
 * record the number and hide the dialog instead of destroying it, because Choose still has to read
 * the number and then deletes the dialog itself. The controls are placed by hand in resizeEvent,
 * whose margins and button width FitToContents repeats.
 */
#include "frmSelectList.h"

#include "Twips.h"
#include "basFormSetup.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int PickListFormId = 17;

}  // namespace

frmSelectList::frmSelectList(QWidget* owner) : RecordDialog(owner)
{
    setObjectName(QStringLiteral("frmSelectList"));
    setWindowTitle(QStringLiteral("select from list"));
    resize(twips::ToPixels(6645, this), twips::ToPixels(1980, this));

    lblInstructions = new QLabel(this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);
    lstSelect = new QListWidget(this);
    lstSelect->setObjectName(QStringLiteral("lstSelect"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setProperty("Tag", 1054);
    // Stays off until a row becomes current, so an empty list offers nothing to confirm.
    cmdOK->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setProperty("Tag", 1055);
    for (QPushButton* b : {cmdOK, cmdCancel})
        b->setAutoDefault(false);

    // Row -1 means that no row is current; it is ignored here, and cmdOK_Click checks for a
    // current item itself.
    connect(lstSelect, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            cmdOK->setEnabled(true);
    });
    connect(lstSelect, &QListWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

qint64 frmSelectList::Choose(const QString& sCaption, const QString& sInstructions, const QList<Line>& lines,
                             QWidget* owner)
{
    // The guarded pointer turns null if the dialog is destroyed while Exec waits; a plain pointer
    // would dangle there.
    QPointer<frmSelectList> pick = new frmSelectList(owner);
    if (!pick->Load()) {
        delete pick.data();
        return 0;
    }
    for (const Line& line : lines)
        pick->AddLine(line.first, line.second);
    pick->SetCaption(sCaption);
    pick->lblInstructions->setText(sInstructions);
    // Making the first row current also enables OK, through the currentRowChanged handler.
    if (pick->lstSelect->count() > 0)
        pick->lstSelect->setCurrentRow(0);
    pick->FitToContents();
    pick->Exec();
    // The close box took the pick list away: a cancel.
    if (!pick)
        return 0;
    // A line added with the number 0 would look like a cancel to the caller.
    const qint64 chosen = pick->pSelectedId();
    delete pick.data();
    return chosen;
}

void frmSelectList::FitToContents()
{
    // Wider for long lines, up to most of the screen; taller for a long instruction.
    const int margin = twips::ToPixels(120, this);
    const int buttonWidth = twips::ToPixels(1215, this);
    int widest = 0;
    for (int r = 0; r < lstSelect->count(); ++r)
        widest = qMax(widest, lstSelect->fontMetrics().horizontalAdvance(lstSelect->item(r)->text()));
    // Three of the four margins are the ones resizeEvent lays out; the fourth and the 8 pixels are
    // slack around the text. With text 300, frame 1, margin 8 and button 81 this gives 300 + 2 +
    // 32 + 81 + 8 = 423, unless the design width is larger.
    int w = qMax(m_designSize.width(), widest + 2 * lstSelect->frameWidth() + 4 * margin + buttonWidth + 8);
    // The cap comes last, so it wins over both the text and the design width: 1920 available
    // pixels allow 1440.
    if (const QScreen* s = screen())
        w = qMin(w, s->availableGeometry().width() * 3 / 4);
    const int labelWidth = w - 3 * margin - buttonWidth;
    // The design height already has room for one line of instruction, so just the surplus is
    // added: 48 pixels of wrapped text in a 16 pixel font add 32. The label width must match the
    // one in resizeEvent.
    const int extra = qMax(0, lblInstructions->heightForWidth(labelWidth) - lblInstructions->fontMetrics().height());
    setFixedSize(w, m_designSize.height() + extra);
}

void frmSelectList::AddLine(const QString& sText, qint64 lItemNumber)
{
    // Giving the list as parent appends the item and hands its ownership to the list.
    auto* item = new QListWidgetItem(sText, lstSelect);
    item->setData(Qt::UserRole, lItemNumber);
}

bool frmSelectList::BuildScreen()
{
    // Turns true at the very last step, so a failed SetupForm reports a failed load.
    bool loaded = false;
    basFormSetup::Trap(pObjectName(), QStringLiteral("Form Load"), 1, [&] {
        setPFormId(PickListFormId);
        setPObjectName(QStringLiteral("frmSelectList"));
        int defaultField = -1;
        if (!basFormSetup::SetupForm(*this, pFormId(), defaultField))
            return;
        setFixedSize(size());
        // Taken before FitToContents changes the size, so its result never builds on an earlier
        // fit.
        m_designSize = size();
        m_selectedId = 0;
        QApplication::restoreOverrideCursor();
        loaded = true;
    });
    return loaded;
}

void frmSelectList::cmdOK_Click()
{
    basFormSetup::Trap(pObjectName(), QStringLiteral("cmdOK Click"), 1, [&] {
        QListWidgetItem* item = lstSelect->currentItem();
        if (!item)
            return;
        m_selectedId = item->data(Qt::UserRole).toLongLong();
        hide();
    });
}

void frmSelectList::cmdCancel_Click()
{
    // Clears a number set earlier, so that Choose returns 0.
    m_selectedId = 0;
    hide();
}

void frmSelectList::resizeEvent(QResizeEvent* event)
{
    DefinitionScreen::resizeEvent(event);
    const int margin = twips::ToPixels(120, this);
    const int buttonWidth = twips::ToPixels(1215, this);
    // Grows past the design height when the font needs more room.
    const int buttonHeight = qMax(twips::ToPixels(375, this), cmdOK->sizeHint().height());
    const int labelHeight = qMax(lblInstructions->fontMetrics().height(),
                                 lblInstructions->heightForWidth(width() - 3 * margin - buttonWidth));
    lblInstructions->setGeometry(margin, margin, width() - 3 * margin - buttonWidth, labelHeight);
    lstSelect->setGeometry(margin, 2 * margin + labelHeight, width() - 3 * margin - buttonWidth,
                           height() - 3 * margin - labelHeight);
    const int bx = width() - margin - buttonWidth;
    cmdOK->setGeometry(bx, 2 * margin + labelHeight, buttonWidth, buttonHeight);
    cmdCancel->setGeometry(bx, 3 * margin + labelHeight + buttonHeight, buttonWidth, buttonHeight);
}
