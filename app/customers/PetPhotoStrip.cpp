/*
 * Lets the customers screen page through one pet's photos. The state lives on the form and in its
 * widgets: PhotoList holds the entries, the text of lblPhotoTotal is the count, and the text of
 * txtPhotoNbr is the current position, so changing either text changes which entry is found. The
 * arrows and the number box rewrite the position and then call DisplayPetPhoto, which looks the
 * entry up again. LoadPetPhotoList replaces the list and count but draws nothing, so
 * DisplayPetPhoto has to follow it.
 */
#include "PetPhotoStrip.h"

#include "PetPhotos.h"
#include "Prompter.h"
#include "QuorvelStrings.h"
#include "WidgetFactory.h"
#include "ZXError.h"
#include "basFormActions.h"
#include "basFormSetup.h"
#include "cmnResource.h"
#include "frmMasterChildren.h"
#include "frmPhoto.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

namespace petphotostrip {

namespace {

constexpr int PetNameFieldId = 520;
// PhotoMissing and PhotoGone go to quorvel::Message with a file name; the others are plain texts
// or a label's tag.
constexpr qint32 TipFirst = 850, TipPrevious = 851, TipNext = 852, TipLast = 853, Of = 855, TipNumber = 856,
                 PhotoMissing = 5053, PhotoGone = 1222, Loading = 8019, Ready = 8000;

QString Res(qint32 id)
{
    return quorvel::GetResourceString(id);
}

// Gives an empty string both when the pet has no key control and when the key field is blank, so
// callers test only for empty.
QString PetKey(frmMasterChildren& s)
{
    const int key = s.Objects.value(frmMasterChildren::KindPet).KeyControl;
    return key >= 0 && s.FieldControl(key) ? basFormActions::GetFieldValue(s, key).trimmed() : QString();
}

int Total(frmMasterChildren& s)
{
    return petphotos::NumberIn(s.lblPhotoTotal->text());
}

// PhotoList must hold at least one entry here: DisplayPetPhoto appends a blank one first and
// ShowPhotoHints tests for empty. The reference lasts only until PhotoList is next replaced or
// grown.
const PetPhotoEntry& Shown(frmMasterChildren& s)
{
    return s.PhotoList[petphotos::EntryIndex(s.txtPhotoNbr->text(), Total(s))];
}

void Page(frmMasterChildren& s, petphotos::Step step, const char* label)
{
    basFormSetup::Trap(s.pObjectName(), QLatin1String(label), 1, [&] {
        const int to = petphotos::StepTo(step, petphotos::NumberIn(s.txtPhotoNbr->text()), Total(s));
        // Zero means there is nowhere to go, so the number and picture stay as they are.
        if (to == 0)
            return;
        // The number goes in first because DisplayPetPhoto reads the position back from this box.
        s.txtPhotoNbr->setText(QString::number(to));
        s.DisplayPetPhoto();
    });
}

// A QLabel has no click signal, so this filter supplies one. The label is its parent and deletes
// it, which is why Wire keeps no pointer.
class ClickFilter : public QObject {
public:
    ClickFilter(frmMasterChildren& s) : QObject(s.imgPhoto), m_s(s) { s.imgPhoto->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton
            && m_s.imgPhoto->isEnabled())
            imgPhoto_Click(m_s);
        // Returning false lets the label go on handling the event itself.
        return false;
    }

private:
    frmMasterChildren& m_s;
};

}  // namespace

void Build(frmMasterChildren& s)
{
    auto* of = new QLabel(s.picPhotoBtns);
    of->setObjectName(QStringLiteral("Label7"));
    of->setProperty(cmnResource::TagProperty, Of);
    // Puts the label just before the total, between the position and the count.
    if (auto* row = qobject_cast<QHBoxLayout*>(s.picPhotoBtns->layout()))
        row->insertWidget(row->indexOf(s.lblPhotoTotal), of);
    // Adds the family only once. The lambda makes its further members, so it repeats the word wrap
    // set on the first.
    if (!s.HasExtraFamily(QStringLiteral("lblDisplay"))) {
        auto* label = new QLabel(s.picData);
        label->setObjectName(QStringLiteral("lblDisplay_0"));
        label->setWordWrap(true);
        label->hide();
        s.AddExtraFamily(QStringLiteral("lblDisplay"), label, [](QWidget* p) {
            auto* l = new QLabel(p);
            l->setWordWrap(true);
            return l;
        });
    }
    s.imgPhoto->setScaledContents(true);
}

void Wire(frmMasterChildren& s)
{
    s.btnMoveFirst->setToolTip(Res(TipFirst));
    s.btnMovePrevious->setToolTip(Res(TipPrevious));
    s.btnMoveNext->setToolTip(Res(TipNext));
    s.btnMoveLast->setToolTip(Res(TipLast));
    s.txtPhotoNbr->setToolTip(Res(TipNumber));
    for (QToolButton* b : {s.btnMoveFirst, s.btnMovePrevious, s.btnMoveNext, s.btnMoveLast}) {
        // A click on an arrow now takes focus from the number box, so txtPhotoNbr_LostFocus tidies
        // a typed number before Page steps from it.
        b->setFocusPolicy(Qt::StrongFocus);
        b->setEnabled(false);
    }
    s.txtPhotoNbr->setText(QStringLiteral("0"));
    s.txtPhotoNbr->setEnabled(false);
    petphotos::ColourBox(s.txtPhotoNbr);
    s.lblPhotoTotal->setText(QStringLiteral("0"));
    if (s.PhotoList.isEmpty())
        s.PhotoList.append(PetPhotoEntry());
    WidgetFactory::InstallKeyFilter(s.txtPhotoNbr, WidgetFactory::KeyFilter::WholeNumber);
    QObject::connect(s.btnMoveFirst, &QToolButton::clicked, &s,
                     [&s] { Page(s, petphotos::Step::First, "btnMoveFirst Click"); });
    QObject::connect(s.btnMovePrevious, &QToolButton::clicked, &s,
                     [&s] { Page(s, petphotos::Step::Previous, "btnMovePrevious Click"); });
    QObject::connect(s.btnMoveNext, &QToolButton::clicked, &s,
                     [&s] { Page(s, petphotos::Step::Next, "btnMoveNext Click"); });
    QObject::connect(s.btnMoveLast, &QToolButton::clicked, &s,
                     [&s] { Page(s, petphotos::Step::Last, "btnMoveLast Click"); });
    petphotos::OnFocusOut(s.txtPhotoNbr, &s, [&s] { txtPhotoNbr_LostFocus(s); });
    new ClickFilter(s);
    // After the tab switch has shown the pet tab's extra controls.
    QObject::connect(s.tabData, &QTabBar::currentChanged, &s, [&s] {
        // Not while the screen is being taken down.
        if (qobject_cast<frmMasterChildren*>(static_cast<QObject*>(&s)))
            ShowPhotoHints(s);
    });
    // The tab signal fires only on a change, so the starting tab needs this call.
    ShowPhotoHints(s);
}

// At most one hint shows, and neither does off the pet tab. A stored path is enough for the second
// hint, even if its file is gone; the first also needs the image enabled, meaning the pet has a
// key.
void ShowPhotoHints(frmMasterChildren& s)
{
    QWidget* noPhoto = s.ExtraElement(QStringLiteral("lblDisplay"), 2);
    QWidget* hasPhoto = s.ExtraElement(QStringLiteral("lblDisplay"), 3);
    const bool petTab = s.CurrentKind() == frmMasterChildren::KindPet;
    const bool hasPath = !s.PhotoList.isEmpty() && !Shown(s).FileName.isEmpty();
    if (hasPhoto)
        hasPhoto->setVisible(petTab && hasPath);
    if (noPhoto)
        noPhoto->setVisible(petTab && !hasPath && s.imgPhoto->isEnabled());
}

void imgPhoto_Click(frmMasterChildren& s)
{
    basFormSetup::Trap(s.pObjectName(), QStringLiteral("imgPhoto Click"), 1, [&] {
        const QString key = PetKey(s);
        // With no key, a click does nothing in EditView; in other modes the photo window opens
        // with an empty key.
        if (key.isEmpty() && s.pEditMode() == EditView)
            return;
        const int name = basFormActions::LocateByFieldId(s, PetNameFieldId);
        frmPhoto::Open(name >= 0 ? basFormActions::GetFieldValue(s, name) : QString(), key, s.txtPhotoNbr->text());
    });
}

void txtPhotoNbr_LostFocus(frmMasterChildren& s)
{
    basFormSetup::Trap(s.pObjectName(), QStringLiteral("txtPhotoNbr LostFocus"), 1, [&] {
        s.txtPhotoNbr->setText(petphotos::ClampedNumberText(s.txtPhotoNbr->text(), Total(s)));
        s.DisplayPetPhoto();
    });
}

}  // namespace petphotostrip

void frmMasterChildren::LoadPetPhotoList()
{
    using namespace petphotostrip;
    basFormSetup::Trap(pObjectName(), QStringLiteral("LoadPetPhotoList"), 1, [this] {
        const QString key = PetKey(*this);
        bool ok = false;
        // A blank or non-numeric key gives 0 with ok false, and LoadList receives both.
        const qint64 petId = key.toLongLong(&ok);
        int count = 0;
        PhotoList = petphotos::LoadList(petId, ok, count);
        lblPhotoTotal->setText(QString::number(count));
        petphotos::SetStripState(txtPhotoNbr, {btnMoveFirst, btnMovePrevious, btnMoveNext, btnMoveLast}, count);
        // Depends on the key, not the count, so a pet with no photos can still be clicked.
        imgPhoto->setEnabled(!key.isEmpty());
    });
}

void frmMasterChildren::DisplayPetPhoto()
{
    using namespace petphotostrip;
    basFormSetup::Trap(pObjectName(), QStringLiteral("DisplayPetPhoto"), 1, [this] {
        if (PhotoList.isEmpty())
            PhotoList.append(PetPhotoEntry());
        // A copy, so it stays valid if PhotoList changes while a message box is open.
        const PetPhotoEntry entry = Shown(*this);
        if (entry.FileName.isEmpty()) {
            imgPhoto->clear();
            imgPhoto->setToolTip(QString());
        } else if (petphotos::IsRegularFile(entry.FileName)) {
            basFormSetup::SetStatusBarText(1, Res(Loading));
            // Decoded at the thumbnail's size: a large photo never lands whole in memory.
            const QImage image = petphotos::ReadPicture(entry.FileName, imgPhoto->contentsRect().size());
            if (image.isNull()) {
                const QString notAPicture = petphotos::NotAPictureText(entry.FileName);
                imgPhoto->clear();
                // Reset before the box opens, or the loading text would stay up until the user
                // closed it.
                basFormSetup::SetStatusBarText(1, Res(Ready));
                zx::MsgBox(notAPicture, zx::mb::Exclamation, quorvel::ProductName);
                // Keeps the reason readable on the empty image after the box is closed.
                imgPhoto->setToolTip(notAPicture);
            } else {
                imgPhoto->setPixmap(QPixmap::fromImage(image));
                imgPhoto->setToolTip(entry.Caption);
            }
        } else {
            // Cleared first so the previous photo isn't left showing behind the message.
            imgPhoto->clear();
            zx::MsgBox(quorvel::Message(PhotoMissing, entry.FileName), zx::mb::Exclamation, quorvel::ProductName);
            imgPhoto->setToolTip(quorvel::Message(PhotoGone, entry.FileName));
        }
        ShowPhotoHints(*this);
        basFormSetup::SetStatusBarText(1, Res(Ready));
    });
}
