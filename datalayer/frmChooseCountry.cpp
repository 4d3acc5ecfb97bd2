/*
 * Builds a fixed-size modal dialog in code and hands the picked country's id to the library. The
 * constructor creates the controls and tags all but the combo box with a number, and only then has
 * the localized resources loaded for the whole dialog. OK stores the id before it accepts, while a
 * reject does nothing, so Escape leaves the dialog open.
 */
#include "frmChooseCountry.h"

#include "GenericDbSqlInternal.h"
#include "QuorvelDbSqlStrings.h"
#include "cmnResource.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The design is laid out in twips, 15 to a pixel at 96 dpi.
QRect twips(int left, int top, int width, int height)
{
    // The measures used here are multiples of 15, so the integer division loses nothing: 4680 by
    // 2355 twips become 312 by 157 pixels.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

}  // namespace

frmChooseCountry::frmChooseCountry(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmChooseCountry"));
    setModal(true);
    setFixedSize(twips(0, 0, 4680, 2355).size());
    setProperty(cmnResource::TagProperty, 10);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twips(75, 60, 4455, 315));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Label2->setProperty(cmnResource::TagProperty, 13);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(90, 465, 4455, 765));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setProperty(cmnResource::TagProperty, 11);

    cboCountry = new QComboBox(this);
    cboCountry->setObjectName(QStringLiteral("cboCountry"));
    cboCountry->setGeometry(twips(795, 1305, 3015, 315));
    cboCountry->setEditable(false);

    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twips(1770, 1800, 1095, 375));
    cmdOK->setDefault(true);
    cmdOK->setProperty(cmnResource::TagProperty, 12);
    connect(cmdOK, &QPushButton::clicked, this, &frmChooseCountry::cmdOK_Click);

    quorveldbsql::LoadLocalizedResources(this);
}

void frmChooseCountry::reject()
{
}

void frmChooseCountry::cmdOK_Click()
{
    // With no entry selected, currentData is an invalid QVariant and the id becomes 0.
    quorveldbsql::SetChosenCountry(cboCountry->currentData().toLongLong());
    accept();
}
