/*
 * Lays out a two-choice dialog from a fixed design scaled to the font, and hands the choices to
 * basQuorvel when OK is clicked. The constructor creates the widgets, has their texts loaded and
 * preselects a contact method; cmdOK_Click stores both values before it accepts. Leaving any other
 * way stores nothing, so the earlier choices stay as they were.
 */
#include "frmUpgradeContactMeth.h"

#include "ZXDatabaseStrings.h"
#include "ZXError.h"
#include "basQuorvel.h"
#include "cmnResource.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {

// The dialog's design is kept in twips, 15 to a pixel for a font 13 pixels
// high; a larger font scales the whole design so that the texts fit.
struct Twips {
    double scale;
    // Adding 0.5 before the cut to int rounds to the nearest pixel: 5595 twips give 373 at scale 1
    // and 746 at scale 2.
    int px(int twips) const { return int(twips * scale / 15.0 + 0.5); }
    QRect operator()(int left, int top, int width, int height) const
    {
        return QRect(px(left), px(top), px(width), px(height));
    }
};

}  // namespace

frmUpgradeContactMeth::frmUpgradeContactMeth(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    zx::Guard(QStringLiteral("ZXDatabase - Form Load"), [&] {
        setObjectName(QStringLiteral("frmUpgradeContactMeth"));
        setProperty(cmnResource::TagProperty, 6);
        // Never below 1, so a small font keeps the design size; a font 26 pixels high doubles it.
        const Twips twips{std::max(1.0, fontMetrics().height() / 13.0)};
        setFixedSize(twips.px(5595), twips.px(2310));

        lblRemind = new QLabel(this);
        lblRemind->setObjectName(QStringLiteral("lblRemind"));
        lblRemind->setProperty(cmnResource::TagProperty, 5);
        lblRemind->setWordWrap(true);
        lblRemind->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lblRemind->setGeometry(twips(60, 75, 5460, 1365));

        Label1 = new QLabel(this);
        Label1->setObjectName(QStringLiteral("Label1"));
        Label1->setProperty(cmnResource::TagProperty, 7);
        Label1->setGeometry(twips(90, 1545, 2265, 255));

        cboType = new QComboBox(this);
        cboType->setObjectName(QStringLiteral("cboType"));
        // The order is part of the stored data: cmdOK_Click saves position plus one, so Email is
        // 1, Phone 2 and Post 3. Append new entries at the end.
        cboType->addItems({QStringLiteral("Email"), QStringLiteral("Phone"), QStringLiteral("Post")});
        cboType->setGeometry(twips(2340, 1500, 1695, 315));

        Label2 = new QLabel(this);
        Label2->setObjectName(QStringLiteral("Label2"));
        Label2->setProperty(cmnResource::TagProperty, 8);
        Label2->setGeometry(twips(105, 1920, 1020, 255));

        cboCountry = new QComboBox(this);
        cboCountry->setObjectName(QStringLiteral("cboCountry"));
        cboCountry->setGeometry(twips(1050, 1890, 3015, 315));

        cmdOK = new QPushButton(this);
        cmdOK->setObjectName(QStringLiteral("cmdOK"));
        cmdOK->setProperty(cmnResource::TagProperty, 4);
        cmdOK->setGeometry(twips(4365, 1875, 1095, 375));
        cmdOK->setDefault(true);
        connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

        zxdatabase::LoadLocalizedResources(this);
        // Position 1 is Phone, so OK without a change stores method 2.
        cboType->setCurrentIndex(1);
    });
}

void frmUpgradeContactMeth::cmdOK_Click()
{
    basQuorvel::SetChosenContactMethod(cboType->currentIndex() + 1);
    // Each entry must carry its country id as item data; with no current entry this stores 0, the
    // same as not chosen.
    basQuorvel::SetChosenCountryId(cboCountry->currentData().toInt());
    // Comes last, so that both choices are in place when the caller sees the dialog accepted.
    accept();
}
