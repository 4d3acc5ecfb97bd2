/*
 * Shows one pet's stored photos one at a time, with paging, caption editing, adding, removing and
 * printing. The constructor builds and wires the controls, BuildScreen applies the form definition
 * and the starting size, and Open then hands over the pet's name, its key and the photo number, in
 * that order. There is no separate index or total: the current position is the text of txtPhotoNbr
 * and the total is the text of lblPhotoTotal, and the handlers read both back before they touch
 * PhotoList. Paging, adding and removing end in DisplayPetPhoto, which picks the entry, loads its
 * file and fits the window to it. The database calls and screen updates run inside
 * basFormSetup::Trap with a label naming the step.
 */
#include "frmPhoto.h"

#include "AppDbSql.h"
#include "EngineServices.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "ReportPrinting.h"
#include "Session.h"
#include "Twips.h"
#include "WidgetFactory.h"
#include "basFormSetup.h"
#include "cmnResource.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kModule = QStringLiteral("frmPhoto");

namespace txt {
// Numbers of resource texts. Res looks one up at once, Tag only leaves it on a widget, and
// PhotoMissing and AskRemove go through quorvel::Message.
constexpr qint32 Close = 1003, PetPhotos = 1212, Add = 1214, TipAdd = 1216, TipRemove = 1217, TipPrint = 1218,
                 Filename = 1219, SelectPhoto = 1221, Print = 1252, Remove = 1354, TipFirst = 850,
                 TipPrevious = 851, TipNext = 852, TipLast = 853, TipCaption = 854, Of = 855, TipNumber = 856,
                 PhotoMissing = 5053, AskRemove = 5111, Loading = 8019, Ready = 8000;
}

QString Res(qint32 id)
{
    return quorvel::GetResourceString(id);
}

// Stores the text's number as a dynamic property and sets no text itself, so a caption changes by
// its number here, not by a setText call.
void Tag(QWidget* w, qint32 id)
{
    w->setProperty(cmnResource::TagProperty, id);
}

// The four buttons share top 75 and height 585, in twips; the caller picks left and width so that
// 105 twips stay between neighbours: Add ends at 75 + 1245 = 1320 and Remove starts at 1425.
QPushButton* CommandButton(QWidget* parent, const char* name, qint32 caption, qint64 left, qint64 width)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    Tag(b, caption);
    twips::Place(b, left, 75, width, 585);
    return b;
}

QToolButton* PagingButton(QWidget* parent, const char* name, qint64 left)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    // Clicking takes the focus, so a caption being typed is stored first.
    b->setFocusPolicy(Qt::StrongFocus);
    // Disabled until LoadPetPhotoList knows the count and passes the four paging buttons to
    // SetStripState.
    b->setEnabled(false);
    twips::Place(b, left, 0, 300, 300);
    return b;
}

void Status(qint32 id)
{
    basFormSetup::SetStatusBarText(1, Res(id));
}

}  // namespace

frmPhoto::frmPhoto(QWidget* parent) : DefinitionScreen(parent)
{
    setObjectName(QStringLiteral("frmPhoto"));
    setWindowTitle(QStringLiteral("Photo"));
    // Qt deletes the window once a close is accepted, so a pointer returned by Open must not be
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    twips::Place(this, 0, 0, 5550, 5415);

    picButtons = new QWidget(this);
    picButtons->setObjectName(QStringLiteral("picButtons"));
    twips::Place(picButtons, 0, 15, 5505, 750);
    cmdAdd = CommandButton(picButtons, "cmdAdd", txt::Add, 75, 1245);
    cmdRemove = CommandButton(picButtons, "cmdRemove", txt::Remove, 1425, 1320);
    // Remove and Print stay off until DisplayPetPhoto finds an entry with a file name.
    cmdRemove->setEnabled(false);
    cmdPrint = CommandButton(picButtons, "cmdPrint", txt::Print, 2850, 1245);
    cmdPrint->setEnabled(false);
    cmdClose = CommandButton(picButtons, "cmdClose", txt::Close, 4200, 1245);

    picPhotoBtns = new QWidget(this);
    picPhotoBtns->setObjectName(QStringLiteral("picPhotoBtns"));
    twips::Place(picPhotoBtns, 75, 750, 5415, 345);
    btnMoveFirst = PagingButton(picPhotoBtns, "btnMoveFirst", 0);
    btnMovePrevious = PagingButton(picPhotoBtns, "btnMovePrevious", 315);
    txtPhotoNbr = new QLineEdit(picPhotoBtns);
    txtPhotoNbr->setObjectName(QStringLiteral("txtPhotoNbr"));
    txtPhotoNbr->setAlignment(Qt::AlignRight);
    txtPhotoNbr->setEnabled(false);
    twips::Place(txtPhotoNbr, 645, 0, 300, 300);
    Label1 = new QLabel(picPhotoBtns);
    Label1->setObjectName(QStringLiteral("Label1"));
    Tag(Label1, txt::Of);
    // "of" ends where the total begins, a few pixels apart: "2 of 4", not "2 of4".
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    twips::Place(Label1, 975, 45, 195, 240);
    // This text is also data: NumberIn reads the total back from it, so it must hold a plain
    // number from the start and nothing but the number later.
    lblPhotoTotal = new QLabel(QStringLiteral("0"), picPhotoBtns);
    lblPhotoTotal->setObjectName(QStringLiteral("lblPhotoTotal"));
    lblPhotoTotal->setIndent(3);
    twips::Place(lblPhotoTotal, 1170, 45, 270, 240);
    btnMoveNext = PagingButton(picPhotoBtns, "btnMoveNext", 1440);
    btnMoveLast = PagingButton(picPhotoBtns, "btnMoveLast", 1755);
    txtCaption = new QLineEdit(picPhotoBtns);
    txtCaption->setObjectName(QStringLiteral("txtCaption"));
    txtCaption->setEnabled(false);
    // The 3300 here is also the smallest caption width in fitToPicture; change both together.
    twips::Place(txtCaption, 2070, 0, 3300, 300);

    lblFilename = new QLabel(this);
    lblFilename->setObjectName(QStringLiteral("lblFilename"));
    Tag(lblFilename, txt::Filename);
    QFont bold = lblFilename->font();
    bold.setBold(true);
    lblFilename->setFont(bold);
    // Wider than the 5550 of the window, so more of a long path comes into view when a wide
    // picture widens the window.
    twips::Place(lblFilename, 165, 1275, 7875, 300);

    picPhoto = new QLabel(this);
    picPhoto->setObjectName(QStringLiteral("picPhoto"));
    twips::Place(picPhoto, 150, 1545, 5235, 3705);

    // The filter works on what is typed; the range is dealt with later, when the focus leaves the
    // box.
    WidgetFactory::InstallKeyFilter(txtPhotoNbr, WidgetFactory::KeyFilter::WholeNumber);
    connect(btnMoveFirst, &QToolButton::clicked, this, [this] { btnMoveFirst_Click(); });
    connect(btnMovePrevious, &QToolButton::clicked, this, [this] { btnMovePrevious_Click(); });
    connect(btnMoveNext, &QToolButton::clicked, this, [this] { btnMoveNext_Click(); });
    connect(btnMoveLast, &QToolButton::clicked, this, [this] { btnMoveLast_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { ScreenWindow()->close(); });
    petphotos::OnFocusOut(txtPhotoNbr, this, [this] { txtPhotoNbr_LostFocus(); });
    petphotos::OnFocusOut(txtCaption, this, [this] { txtCaption_LostFocus(); });
    // Before the first load the list holds one blank entry, whose empty file name leads
    // DisplayPetPhoto into its no-photo branch.
    PhotoList.append(PetPhotoEntry());
}

frmPhoto* frmPhoto::Open(const QString& sPetName, const QString& sPetId, const QString& sPhotoNbr)
{
    auto* w = new frmPhoto;
    w->setPFormId(FormId);
    // ShowScreen is an optional hook; where none is installed the window shows itself as a plain
    // top-level widget.
    const formengine::Services& s = formengine::services();
    if (s.ShowScreen)
        s.ShowScreen(w);
    else
        w->show();
    if (!w->IsLoaded())
        return nullptr;
    // The order matters from here: setPPetId loads the list and writes the total, and setPPhotoNbr
    // fits the number to that total. Swapped, the number would be measured against the initial 0.
    w->setPPetName(sPetName);
    w->setPPetId(sPetId);
    w->setPPhotoNbr(sPhotoNbr);
    return w;
}

// A definition that cannot be read raises inside Trap, which skips the rest of the set-up; the
// result of Trap is the result of the build.
bool frmPhoto::BuildScreen()
{
    // Repeated although Open sets it too, so a window built without Open also has its form number.
    setPFormId(FormId);
    setPObjectName(QStringLiteral("frmPhoto"));
    return basFormSetup::Trap(kModule, QStringLiteral("Form Load"), 1, [this] {
        QWidget* window = ScreenWindow();
        twips::SetLeft(window, 500);
        twips::SetTop(window, 500);
        if (!basFormSetup::SetupForm(*this, FormId, DefaultFieldId))
            zx::Raise(2026, QStringLiteral("The window's definition could not be read"), quorvel::ProductName);
        // Both become lower limits in fitToPicture, so the window returns to its design size after
        // a large picture instead of shrinking around a small one.
        DesignHeight = twips::Height(window);
        DesignWidth = twips::Width(window);
        // Whole inside the work area, whatever the state of the screen that
        // opened it; a maximised window stays maximised over the whole area.
        const bool maximised = window->windowState() & Qt::WindowMaximized;
        // Only the maximised bit is cleared, so that the size and position below apply to a normal
        // window; the remembered flag goes to KeepInsideWorkArea afterwards.
        if (maximised)
            window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
        twips::SetHeight(window, DesignHeight);
        twips::SetWidth(window, DesignWidth);
        twips::SetLeft(window, 500);
        twips::SetTop(window, 500);
        // The user cannot drag the window smaller than its design, which keeps both button strips
        // in reach.
        window->setMinimumSize(window->size());
        m_fitted = size();
        KeepInsideWorkArea(maximised);
        cmdAdd->setToolTip(Res(txt::TipAdd));
        cmdRemove->setToolTip(Res(txt::TipRemove));
        cmdPrint->setToolTip(Res(txt::TipPrint));
        btnMoveFirst->setToolTip(Res(txt::TipFirst));
        btnMovePrevious->setToolTip(Res(txt::TipPrevious));
        btnMoveNext->setToolTip(Res(txt::TipNext));
        btnMoveLast->setToolTip(Res(txt::TipLast));
        txtPhotoNbr->setToolTip(Res(txt::TipNumber));
        txtCaption->setToolTip(Res(txt::TipCaption));
        petphotos::ColourBox(txtPhotoNbr);
        petphotos::ColourBox(txtCaption);
        const formengine::Services& s = formengine::services();
        // Icons are optional as well; without the hook the buttons simply get none. The table uses
        // QAbstractButton because it mixes push buttons and tool buttons.
        if (s.ToolbarIcon) {
            const struct {
                QAbstractButton* button;
                const char* key;
            } pictures[] = {{cmdAdd, "New"},           {cmdRemove, "Delete"},          {cmdPrint, "Print"},
                            {cmdClose, "Close"},       {btnMoveFirst, "MoveFirst"},    {btnMovePrevious, "MovePrevious"},
                            {btnMoveNext, "MoveNext"}, {btnMoveLast, "MoveLast"}};
            for (const auto& p : pictures)
                p.button->setIcon(s.ToolbarIcon(QLatin1String(p.key)));
        }
    });
}

void frmPhoto::setPPetName(const QString& name)
{
    basFormSetup::Trap(kModule, QStringLiteral("pPetName PropertyLet"), 1,
                       [&] { SetCaption(Res(txt::PetPhotos) + QStringLiteral(": ") + name); });
}

// The load must come first, since the display takes both the total and the entry from what the
// load leaves behind.
void frmPhoto::setPPetId(const QString& id)
{
    m_petId = id;
    LoadPetPhotoList();
    DisplayPetPhoto();
}

// Fills the box and reuses the focus handler, because setText alone fires no focus event. Warnings
// about missing or unreadable files are held back during this first display; from here on each
// later display may show them.
void frmPhoto::setPPhotoNbr(const QString& nbr)
{
    txtPhotoNbr->setText(nbr);
    m_warnMissing = false;
    txtPhotoNbr_LostFocus();
    m_warnMissing = true;
}

bool frmPhoto::LoadPetPhotoList()
{
    return basFormSetup::Trap(kModule, QStringLiteral("LoadPetPhotoList"), 1, [this] {
        // An empty or non-numeric key shows the blank entry, as a pet without photos.
        bool ok = false;
        // The key arrives as text: " 30 " is trimmed and loads pet 30, "" and "abc" leave ok
        // false, and "0" or "-5" convert but fail the petId > 0 test.
        const qint64 petId = m_petId.trimmed().toLongLong(&ok);
        int count = 0;
        PhotoList = petphotos::LoadList(petId, ok && petId > 0, count);
        // The total comes from count and not from the list's length, since a blank entry in the
        // list is not a photo.
        lblPhotoTotal->setText(QString::number(count));
        petphotos::SetStripState(txtPhotoNbr, {btnMoveFirst, btnMovePrevious, btnMoveNext, btnMoveLast}, count);
    });
}

bool frmPhoto::DisplayPetPhoto()
{
    return basFormSetup::Trap(kModule, QStringLiteral("DisplayPetPhoto"), 1, [this] {
        const int count = petphotos::NumberIn(lblPhotoTotal->text());
        // value() gives a default entry when the index is out of range, where operator[] would not
        // be allowed.
        const PetPhotoEntry entry = PhotoList.value(petphotos::EntryIndex(txtPhotoNbr->text(), count));
        const bool hasPath = !entry.FileName.isEmpty();
        if (!hasPath) {
            picPhoto->clear();
            txtCaption->clear();
            txtCaption->setEnabled(false);
            lblFilename->setText(Res(txt::Filename));
        } else {
            txtCaption->setText(entry.Caption);
            txtCaption->setEnabled(true);
            lblFilename->setText(Res(txt::Filename) + entry.FileName);
            if (petphotos::IsRegularFile(entry.FileName)) {
                // Shown before the read, which can take a while for a large file; the last line of
                // this method sets the status back.
                Status(txt::Loading);
                const QImage image = petphotos::ReadPicture(entry.FileName);
                if (image.isNull()) {
                    // Not a picture it can show: no picture, and the name stays in
                    // the file name label.
                    picPhoto->clear();
                    // Set before the message box, which holds up this method until it is answered;
                    // the status bar would otherwise go on saying that the photo is loading.
                    Status(txt::Ready);
                    if (m_warnMissing)
                        zx::MsgBox(petphotos::NotAPictureText(entry.FileName), zx::mb::Exclamation,
                                   quorvel::ProductName);
                } else {
                    // A picture larger than the room is shown scaled down.
                    const QSize room = pictureRoom();
                    // Scaling only goes down and keeps the proportions: with a room of 800 x 600 a
                    // picture of 1600 x 900 becomes 800 x 450, and one of 300 x 200 stays as it
                    // is.
                    const QImage shown = image.width() > room.width() || image.height() > room.height()
                                             ? image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                             : image;
                    picPhoto->setPixmap(QPixmap::fromImage(shown));
                    // The label must take the picture's size before fitToPicture runs, because
                    // that method measures the label and not the image.
                    picPhoto->resize(shown.size());
                    fitToPicture();
                }
            } else {
                picPhoto->clear();
                if (m_warnMissing)
                    zx::MsgBox(quorvel::Message(txt::PhotoMissing, entry.FileName), zx::mb::Exclamation,
                               quorvel::ProductName);
            }
        }
        petphotos::ColourBox(txtCaption);
        // Both go by the stored path and not by whether the file could be read, so an entry whose
        // file has gone can still be removed.
        cmdRemove->setEnabled(hasPath);
        cmdPrint->setEnabled(hasPath);
        Status(txt::Ready);
    });
}

void frmPhoto::fitToPicture()
{
    QWidget* window = ScreenWindow();
    // A maximised or minimised window keeps its size; pictureRoom has already limited the picture
    // to it.
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        return;
    const qint64 pictureWidth = twips::Width(picPhoto);
    // With the label's top at 1545, a picture 6000 twips high asks for 1545 + 6000 + 600 = 8145.
    // The 600 below and the 240 beside must match the margins that pictureRoom subtracts.
    twips::SetHeight(window, qMax(twips::Top(picPhoto) + twips::Height(picPhoto) + 600, DesignHeight));
    twips::SetWidth(window, qMax(twips::Left(picPhoto) + pictureWidth + 240, DesignWidth));
    // Under a narrow picture the caption box keeps its design width, and the
    // strip stays wide enough to hold it.
    const qint64 captionWidth = qMax<qint64>(pictureWidth - 2000, 3300);
    // A picture 4000 wide gives max(2000, 3300) = 3300 for the caption and, with its left at 2070,
    // max(4000, 5370) = 5370 for the strip. One 7000 wide gives 5000 and 7070.
    twips::SetWidth(txtCaption, captionWidth);
    twips::SetWidth(picPhotoBtns, qMax(pictureWidth, twips::Left(txtCaption) + captionWidth));
    KeepInsideWorkArea();
    // Taken last, as KeepInsideWorkArea may have changed the size again.
    m_fitted = size();
}

QSize frmPhoto::sizeHint() const
{
    // A default QSize is invalid, so the base class answers until BuildScreen has recorded a size.
    return m_fitted.isValid() ? m_fitted : DefinitionScreen::sizeHint();
}

QSize frmPhoto::pictureRoom()
{
    QWidget* window = ScreenWindow();
    const bool fixedSize = window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized);
    // A normal window may still grow, so its limit is the work area and not its present size.
    const QSize outer = fixedSize ? window->size() : WorkArea().size();
    // The window around the picture: its left and top, 240 twips beside and 600 below.
    const int width = outer.width() - twips::ToPixels(twips::Left(picPhoto) + 240, this);
    // Margins are kept in twips and the room in pixels. At 96 dpi, 15 twips to the pixel, 1545 +
    // 600 = 2145 twips take 143 pixels from the height.
    const int height = outer.height() - twips::ToPixels(twips::Top(picPhoto) + 600, this);
    // At least one pixel each way: scaled() returns a null image for an empty size.
    return QSize(qMax(width, 1), qMax(height, 1));
}

void frmPhoto::page(petphotos::Step step, const char* label)
{
    basFormSetup::Trap(kModule, QLatin1String(label), 1, [&] {
        const int n = petphotos::NumberIn(txtPhotoNbr->text());
        const int t = petphotos::NumberIn(lblPhotoTotal->text());
        // A result above 0 is the photo to go to; otherwise the number box is left alone.
        const int to = petphotos::StepTo(step, n, t);
        if (to > 0)
            txtPhotoNbr->setText(QString::number(to));
        // The last-photo button redisplays also when it stays: adding and
        // removing rely on it.
        if (to > 0 || step == petphotos::Step::Last)
            DisplayPetPhoto();
    });
}

void frmPhoto::btnMoveFirst_Click() { page(petphotos::Step::First, "btnMoveFirst Click"); }
void frmPhoto::btnMovePrevious_Click() { page(petphotos::Step::Previous, "btnMovePrevious Click"); }
void frmPhoto::btnMoveNext_Click() { page(petphotos::Step::Next, "btnMoveNext Click"); }
void frmPhoto::btnMoveLast_Click() { page(petphotos::Step::Last, "btnMoveLast Click"); }

// The corrected number goes into the box first, because DisplayPetPhoto reads its position from
// there.
void frmPhoto::txtPhotoNbr_LostFocus()
{
    basFormSetup::Trap(kModule, QStringLiteral("txtPhotoNbr LostFocus"), 1, [this] {
        txtPhotoNbr->setText(
            petphotos::ClampedNumberText(txtPhotoNbr->text(), petphotos::NumberIn(lblPhotoTotal->text())));
        DisplayPetPhoto();
    });
}

void frmPhoto::txtCaption_LostFocus()
{
    basFormSetup::Trap(kModule, QStringLiteral("txtCaption LostFocus"), 1, [this] {
        if (petphotos::NumberIn(txtPhotoNbr->text()) < 1)
            return;
        const int i = petphotos::EntryIndex(txtPhotoNbr->text(), petphotos::NumberIn(lblPhotoTotal->text()));
        // A reference, so that the caption stored below also changes this window's own list.
        PetPhotoEntry& entry = PhotoList[i];
        // An id of 0 marks an entry without a database row, so there is nothing to update.
        if (entry.PhotoId == 0)
            return;
        const QString caption = txtCaption->text();
        // The list follows only a successful write; after a failed one, paging away and back shows
        // the old caption again.
        if (formengine::AppDb().UpdatePhotoCaption(entry.PhotoId, caption))
            entry.Caption = caption;
    });
}

void frmPhoto::cmdAdd_Click()
{
    basFormSetup::Trap(kModule, QStringLiteral("cmdAdd Click"), 1, [this] {
        // "Photos" is appended without a separator, so sProgramFolder has to end in one. A
        // cancelled dialog gives an empty path.
        const QString path = zx::prompter().OpenFile(
            Res(txt::SelectPhoto), basMain::Session().sProgramFolder + QStringLiteral("Photos"),
            QStringLiteral("Pictures (*.bmp *.gif *.jpg *.jpeg);;All Files (*)"));
        if (path.isEmpty())
            return;
        // A file that is no picture it can show is never stored as a photo.
        if (!petphotos::IsRegularFile(path) || petphotos::ReadPicture(path).isNull()) {
            zx::MsgBox(petphotos::NotAPictureText(path), zx::mb::Exclamation, quorvel::ProductName);
            return;
        }
        // Only the path is stored: the file stays where the user keeps it.
        if (formengine::AppDb().AddPetPhoto(m_petId.trimmed().toLongLong(), path, QString())) {
            // The reload must come before the move, which reads the new total: with three photos
            // before, the total becomes 4 and the last step goes to 4.
            LoadPetPhotoList();
            btnMoveLast_Click();
        }
    });
}

void frmPhoto::cmdRemove_Click()
{
    basFormSetup::Trap(kModule, QStringLiteral("cmdRemove Click"), 1, [this] {
        if (zx::MsgBox(quorvel::Message(txt::AskRemove), zx::mb::YesNo | zx::mb::Question, quorvel::ProductName)
            != zx::mb::Yes)
            return;
        const int n = petphotos::NumberIn(txtPhotoNbr->text());
        if (n - 1 < 0)
            return;
        const int i = petphotos::EntryIndex(txtPhotoNbr->text(), petphotos::NumberIn(lblPhotoTotal->text()));
        // The row goes; the picture file is never touched.
        if (formengine::AppDb().DeletePetPhoto(PhotoList[i].PhotoId)) {
            // Removing photo 2 of 4 leaves a total of 3 and shows photo 3. When the only photo
            // goes there is no number to move to, but the last step redisplays all the same and
            // clears the picture.
            LoadPetPhotoList();
            btnMoveLast_Click();
        }
    });
}

void frmPhoto::cmdPrint_Click()
{
    // The picture printed is a grab of the window, so both strips are hidden first. They are shown
    // again after Trap and not inside it, so a trapped print error does not leave the window
    // without its buttons.
    picButtons->hide();
    picPhotoBtns->hide();
    basFormSetup::Trap(kModule, QStringLiteral("cmdPrint Click"), 1,
                       [this] { reports::PrintImage(ScreenWindow()->grab()); });
    picButtons->show();
    picPhotoBtns->show();
}
