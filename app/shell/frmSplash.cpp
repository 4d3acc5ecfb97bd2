/*
 * Builds the start-up window from fixed-position labels and fills in the product name, edition and
 * version. The constructor creates the labels, calls Form_Load for the texts and then centres the
 * window. Form_Load takes the version and the edition choice from the session as it stands at that
 * moment, so later changes do not show. ShowStatus can be called afterwards to show or hide a line
 * about what the start is waiting for.
 */
#include "frmSplash.h"

#include "QuorvelStrings.h"
#include "basMain.h"
#include "cmnResource.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>

namespace {

// A tag of 0 means no tag, and the property is then not set. Tagged labels such as lblVersion get
// their text when Form_Load loads the localized resources.
QLabel* label(QWidget* parent, const char* name, const QRect& at, qint32 tag = 0)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(at);
    if (tag)
        l->setProperty(cmnResource::TagProperty, tag);
    return l;
}

QFont arial(double points, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

frmSplash::frmSplash(QWidget* parent)
    // A tool window has no task bar entry; it does not stay on top, as the login
    // and the messages of the start-up come up over it.
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // 9495 x 5430 twips.
    setFixedSize(633, 362);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(224, 224, 224));
    pal.setColor(QPalette::WindowText, QColor(32, 32, 32));
    setPalette(pal);
    setAutoFillBackground(true);

    // The product artwork.
    auto* art = label(this, "imgProduct", QRect(24, 70, 585, 120));
    // The artwork is the product name drawn as large text, so it needs no image file.
    art->setText(quorvel::ProductName);
    QFont artFont = arial(54, true);
    artFont.setItalic(true);
    art->setFont(artFont);
    art->setStyleSheet(QStringLiteral("color: rgb(40, 90, 150);"));
    auto* rule = label(this, "linRule", QRect(24, 196, 585, 3));
    rule->setStyleSheet(QStringLiteral("background: rgb(40, 90, 150);"));

    lblEdition = label(this, "lblEdition", QRect(300, 12, 321, 22));
    lblEdition->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblEdition->setFont(arial(9.75, true));

    lblVersion = label(this, "lblVersion", QRect(300, 206, 309, 26), 1046);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblVersion->setFont(arial(12, true));

    lblNotice[0] = label(this, "lblNotice0", QRect(24, 260, 585, 22), 1067);
    lblNotice[1] = label(this, "lblNotice1", QRect(24, 320, 585, 22), 1088);

    lblProductName = label(this, "lblProductName", QRect(24, 12, 260, 22));
    lblProductName->hide();
    // This label and lblCompany lie in the same row as lblStatus. They stay hidden, which leaves
    // the row free for the status text.
    lblPlatform = label(this, "lblPlatform", QRect(24, 290, 260, 22));
    lblPlatform->hide();
    lblCompany = label(this, "lblCompany", QRect(300, 290, 309, 22));
    lblCompany->hide();
    lblStatus = label(this, "lblStatus", QRect(24, 290, 585, 22));
    lblStatus->setFont(arial(9.75, true));
    lblStatus->hide();

    // Must follow the creation of the labels, since it writes to them.
    Form_Load();

    // On a free area of 1920 by 1040 at the origin, the centres are (959, 519) and (316, 180), so
    // the window moves to (643, 339).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSplash::Form_Load()
{
    quorvel::LoadLocalizedResources(this);
    // Shown before the database's version is read (a wait for the database), the
    // splash leaves the version out.
    lblVersion->setText(lblVersion->text().trimmed() + QLatin1Char(' ') + basMain::Session().sVersion);
    // Without a version the label would show only its leading word, so it is hidden.
    lblVersion->setVisible(!basMain::Session().sVersion.isEmpty());
    lblProductName->setText(quorvel::ProductName);
    lblEdition->setText(quorvel::ResourceStringOrEmpty(basMain::Session().bMultiUser ? 1 : 2) + QLatin1Char(' ')
                        + quorvel::ResourceStringOrEmpty(3));
}

void frmSplash::ShowStatus(const QString& text)
{
    // An empty text clears the line and hides it.
    lblStatus->setText(text);
    lblStatus->setVisible(!text.isEmpty());
}
