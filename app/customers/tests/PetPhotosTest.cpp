// The pet photo window and the customers screen's photo strip on a seeded copy
// of the real database, with real PNG, JPEG and BMP files in the test's folder:
// paging, the number box, add, remove and captions, missing and unreadable
// files, the window fitting its picture, printing, and the strip picking up
// what a window changed.
#include "GenericDbSql.h"
#include "PetPhotoStrip.h"
#include "PetPhotos.h"
#include "QuorvelStrings.h"
#include "RecordsTestSupport.h"
#include "ReportPrinting.h"
#include "Twips.h"
#include "frmMasterChildren.h"
#include "frmPhoto.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>

using namespace recordstest;

namespace {

// Smith (1) has Rex (10) with three photos and Bella (11) with none.
const char* Seed = R"(
INSERT INTO Customer (cstId, cstFName, cstLName, cstHphone, cstIsInactive) VALUES (1, 'Anna', 'Smith', '555-1', 0);
INSERT INTO Pet (petId, petCustId, petName, petDeceased) VALUES (10, 1, 'Rex', 0), (11, 1, 'Bella', 0);
)";

class PetPhotos : public RecordsTest {
protected:
    void PrepareDatabase() override
    {
        ASSERT_TRUE(ExecSql(dbPath, QString::fromLatin1(Seed)));
        png = Picture("front.png", 400, 300, Qt::red);
        jpg = Picture("big.jpg", 1800, 1200, Qt::blue);
        bmp = Picture("small.bmp", 60, 40, Qt::green);
        ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO PetPhotos (pphId, pphPetId, pphFilename, pphCaption) "
                                                   "VALUES (5, 10, '%1', 'Front'), (6, 10, '%2', NULL), "
                                                   "(7, 10, '%3', 'Small')")
                                        .arg(png, jpg, bmp)));
    }

    void SetUp() override
    {
        RecordsTest::SetUp();
        ASSERT_TRUE(basFormSetup::SetupComboLists());
        formengine::services().SetStatusBarText = [this](int panel, const QString& text) {
            if (panel == 1)
                statusTexts << text;
        };
    }

    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmPhoto*>(w))
                delete w;
        delete form;
        delete mdi;
        reports::SetDefaultPrinterSetup({});
        RecordsTest::TearDown();
    }

    QString Picture(const char* name, int w, int h, QColor colour)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QStringList Rows(const QString& sql) const
    {
        QStringList out;
        for (const QStringList& r : recordstest::Rows(dbPath, sql))
            out << r.join(QLatin1Char('|'));
        return out;
    }

    frmPhoto* Window(const QString& petId = QStringLiteral("10"), const QString& nbr = QStringLiteral("1"))
    {
        frmPhoto* w = frmPhoto::Open(QStringLiteral("Rex"), petId, nbr);
        EXPECT_NE(w, nullptr) << Messages().join("\n").toStdString();
        return w;
    }

    // The number shown, "of" the total.
    static QString Strip(QLineEdit* nbr, QLabel* total) { return nbr->text() + QLatin1Char('/') + total->text(); }

    // Opens the customers screen as LoadForm does, in VIEW, inside a document area.
    void OpenCustomers()
    {
        mdi = new QMdiArea;
        mdi->resize(1400, 900);
        mdi->show();
        OpenCustomersInArea();
    }
    // The same in the document area the test has made.
    void OpenCustomersInArea()
    {
        formengine::services().ShowScreen = [this](ScreenForm* s) { mdi->addSubWindow(s->Widget())->show(); };
        form = new frmMasterChildren;
        form->setPFormId(1);
        form->setPInstance(1);
        formengine::services().ShowScreen(form);
        ASSERT_TRUE(form->IsLoaded()) << Messages().join("\n").toStdString();
        form->setPEditMode(EditView);
    }
    void ChoosePet(const QString& name)
    {
        FlexGrid* g = form->grdData[frmMasterChildren::KindPet];
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 2) == name)
                g->selectionModel()->setCurrentIndex(g->model()->index(r - 1, 1), QItemSelectionModel::ClearAndSelect);
    }
    QWidget* Hint(int i) { return form->ExtraElement(QStringLiteral("lblDisplay"), i); }

    static QString NotAPicture(const QString& path)
    {
        return QStringLiteral("The file '%1' is not a picture that can be shown: it may be empty, damaged or of "
                              "another kind. Please select another photo.")
            .arg(path);
    }

    QString png, jpg, bmp;
    QStringList statusTexts;
    QPointer<QMdiArea> mdi;
    QPointer<frmMasterChildren> form;
};

// The paging rules: from photo n of 3, each button's result (no wrap-around).
struct PageCase {
    int from;
    const char* button;
    int to;
};
const PageCase PageCases[] = {{2, "btnMoveFirst", 1}, {2, "btnMovePrevious", 1}, {2, "btnMoveNext", 3},
                              {2, "btnMoveLast", 3},  {3, "btnMoveNext", 3},     {3, "btnMoveLast", 3},
                              {1, "btnMoveFirst", 1}, {1, "btnMovePrevious", 1}};

TEST_F(PetPhotos, WindowOpensOnTheOpenersPhotoAndPagesWithoutWrapping)
{
    frmPhoto* w = Window(QStringLiteral("10"), QStringLiteral("2"));
    EXPECT_EQ(w->Caption(), QStringLiteral("Pet Photos: Rex"));
    EXPECT_EQ(Strip(w->txtPhotoNbr, w->lblPhotoTotal), QStringLiteral("2/3"));
    EXPECT_EQ(w->lblFilename->text(), QStringLiteral("Photo Filename: ") + jpg);
    // Larger than the screen: shown scaled down, keeping its shape.
    const QSize shown = w->picPhoto->pixmap().size();
    EXPECT_TRUE(shown.width() <= 1800 && std::abs(shown.width() * 2 - shown.height() * 3) <= 3) << shown.width() << "x" << shown.height();
    EXPECT_TRUE(w->cmdRemove->isEnabled());
    EXPECT_TRUE(w->cmdPrint->isEnabled());
    EXPECT_EQ(statusTexts.mid(statusTexts.size() - 2), (QStringList{"Loading the pet photo...", "Ready."}));
    for (const PageCase& c : PageCases) {
        SCOPED_TRACE(c.button);
        w->txtPhotoNbr->setText(QString::number(c.from));
        w->findChild<QToolButton*>(QLatin1String(c.button))->click();
        EXPECT_EQ(w->txtPhotoNbr->text(), QString::number(c.to));
    }
    w->txtPhotoNbr->setText(QStringLiteral("3"));
    w->btnMoveFirst->click();
    EXPECT_EQ(w->txtCaption->text(), QStringLiteral("Front"));
    w->btnMoveNext->click();
    EXPECT_EQ(w->txtCaption->text(), QString());  // a Null caption reads as empty
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
}

TEST_F(PetPhotos, NumberBoxIsKeptWithinOneToTheCount)
{
    frmPhoto* w = Window();
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"0", "1"}, {"", "1"}, {"3", "3"}, {"4", "3"}, {"99999", "3"}, {"99999999999999999999", "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        w->txtPhotoNbr->setText(QLatin1String(c.typed));
        w->txtPhotoNbr_LostFocus();
        EXPECT_EQ(w->txtPhotoNbr->text(), QLatin1String(c.shown));
    }
    // A number never indexes past the list, whatever the box holds.
    EXPECT_EQ(petphotos::EntryIndex(QStringLiteral("99999"), 3), 2);
    EXPECT_EQ(petphotos::EntryIndex(QStringLiteral("-4"), 3), 0);
    EXPECT_EQ(petphotos::EntryIndex(QStringLiteral("7"), 0), 0);
    // Only digits can be typed.
    w->txtPhotoNbr->setText(QString());
    w->txtPhotoNbr->setFocus();
    QTest::keyClicks(w->txtPhotoNbr, QStringLiteral("a2-"));
    EXPECT_EQ(w->txtPhotoNbr->text(), QStringLiteral("2"));
}

TEST_F(PetPhotos, PetWithoutPhotosShowsTheBlankEntryAndTakesTheFirstAdded)
{
    for (const QString& id : {QStringLiteral("11"), QString(), QStringLiteral("x")}) {
        SCOPED_TRACE(id.toStdString());
        frmPhoto* w = frmPhoto::Open(QStringLiteral("Bella"), id, QStringLiteral("0"));
        ASSERT_NE(w, nullptr);
        // Given a photo number, the box shows 1 of 0.
        EXPECT_EQ(Strip(w->txtPhotoNbr, w->lblPhotoTotal), QStringLiteral("1/0"));
        EXPECT_FALSE(w->txtPhotoNbr->isEnabled());
        for (QToolButton* b : {w->btnMoveFirst, w->btnMovePrevious, w->btnMoveNext, w->btnMoveLast})
            EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(w->txtCaption->isEnabled());
        EXPECT_FALSE(w->cmdRemove->isEnabled());
        EXPECT_FALSE(w->cmdPrint->isEnabled());
        EXPECT_TRUE(w->picPhoto->pixmap().isNull());
        EXPECT_EQ(w->lblFilename->text(), QStringLiteral("Photo Filename: "));
        delete w;
    }
    frmPhoto* w = frmPhoto::Open(QStringLiteral("Bella"), QStringLiteral("11"), QStringLiteral("0"));
    const qint64 designWidth = twips::Width(w);
    prompter->paths << bmp;
    w->cmdAdd->click();
    EXPECT_EQ(Strip(w->txtPhotoNbr, w->lblPhotoTotal), QStringLiteral("1/1"));
    EXPECT_TRUE(w->cmdRemove->isEnabled());
    EXPECT_EQ(w->picPhoto->pixmap().size(), QSize(60, 40));
    // A small picture keeps the design size; the caption box stays usable.
    EXPECT_EQ(twips::Width(w), designWidth);
    EXPECT_GE(w->txtCaption->width(), twips::ToPixels(3300, w) - 1);
    EXPECT_LE(w->txtCaption->geometry().right(), w->picPhotoBtns->width());
    // With one photo the buttons change nothing.
    for (QToolButton* b : {w->btnMoveFirst, w->btnMovePrevious, w->btnMoveNext, w->btnMoveLast}) {
        b->click();
        EXPECT_EQ(w->txtPhotoNbr->text(), QStringLiteral("1"));
    }
    // Cancelling adds nothing and says nothing.
    w->cmdAdd->click();
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM PetPhotos WHERE pphPetId = 11")), QStringList{"1"});
    EXPECT_EQ(Messages(QStringLiteral("message")), QStringList());
}

TEST_F(PetPhotos, AddRemoveAndCaptionsPersistAndNoFileIsTouched)
{
    frmPhoto* w = Window();
    // The same file twice is two photos; only the path is stored.
    prompter->paths << png;
    w->cmdAdd->click();
    EXPECT_EQ(Strip(w->txtPhotoNbr, w->lblPhotoTotal), QStringLiteral("4/4"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT pphFilename FROM PetPhotos WHERE pphPetId = 10 ORDER BY pphId")),
              (QStringList{png, jpg, bmp, png}));

    // The caption is stored each time its box is left.
    w->txtPhotoNbr->setText(QStringLiteral("2"));
    w->txtPhotoNbr_LostFocus();
    w->txtCaption->setText(QStringLiteral("O'Brien's \"best\" side"));
    w->txtCaption_LostFocus();
    EXPECT_EQ(Rows(QStringLiteral("SELECT pphCaption FROM PetPhotos WHERE pphId = 6")),
              QStringList{"O'Brien's \"best\" side"});

    // Remove after the question: photo 2 of 4 goes, the last shows.
    prompter->answers << zx::mb::No;
    w->cmdRemove->click();
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM PetPhotos WHERE pphPetId = 10")), QStringList{"4"});
    prompter->answers << zx::mb::Yes;
    w->cmdRemove->click();
    EXPECT_EQ(Rows(QStringLiteral("SELECT pphId FROM PetPhotos WHERE pphPetId = 10 ORDER BY pphId")),
              (QStringList{"5", "7", "8"}));
    EXPECT_EQ(Strip(w->txtPhotoNbr, w->lblPhotoTotal), QStringLiteral("3/3"));
    EXPECT_TRUE(Messages(QStringLiteral("message")).first().startsWith(QStringLiteral("Are you sure you wish to remove")));
    // Removing photo 2 of 3 shows the former photo 3 as 2 of 2.
    w->txtPhotoNbr->setText(QStringLiteral("2"));
    w->txtPhotoNbr_LostFocus();
    prompter->answers << zx::mb::Yes;
    w->cmdRemove->click();
    EXPECT_EQ(Strip(w->txtPhotoNbr, w->lblPhotoTotal), QStringLiteral("2/2"));
    EXPECT_EQ(w->lblFilename->text(), QStringLiteral("Photo Filename: ") + png);
    for (const QString& f : {png, jpg, bmp})
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
}

TEST_F(PetPhotos, MissingFilesWarnOnlyOnceTheWindowIsOpenAndUnreadableOnesAreReported)
{
    ASSERT_TRUE(QFile::remove(jpg));
    // A pipe is no picture file: it must not block the display.
    const QString pipe = folder + QStringLiteral("/pipe.jpg");
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const QString junk = folder + QStringLiteral("/junk.jpg");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO PetPhotos (pphId, pphPetId, pphFilename) VALUES "
                                               "(8, 10, '%1'), (9, 10, '%2')").arg(pipe, junk)));

    frmPhoto* w = Window(QStringLiteral("10"), QStringLiteral("2"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
    EXPECT_TRUE(w->picPhoto->pixmap().isNull());
    EXPECT_TRUE(w->txtCaption->isEnabled());
    EXPECT_TRUE(w->cmdRemove->isEnabled());
    w->btnMoveFirst->click();
    w->btnMoveNext->click();
    const QString missing = QStringLiteral("The pet photo at '%1' has been deleted or moved - please select a new photo.");
    EXPECT_EQ(Messages(), QStringList{missing.arg(jpg)});
    w->txtPhotoNbr->setText(QStringLiteral("4"));
    w->txtPhotoNbr_LostFocus();
    EXPECT_EQ(Messages().last(), missing.arg(pipe));
    // A file that is no picture is named in a plain message; no picture is shown.
    w->btnMoveFirst->click();
    prompter->asked.clear();
    w->txtPhotoNbr->setText(QStringLiteral("5"));
    w->txtPhotoNbr_LostFocus();
    EXPECT_EQ(Messages(), QStringList{NotAPicture(junk)});
    EXPECT_TRUE(w->picPhoto->pixmap().isNull());
    EXPECT_EQ(w->lblFilename->text(), QStringLiteral("Photo Filename: ") + junk);
}

// Files that are no picture it can show (of another kind, truncated, empty):
// the window and the strip name the file in a plain message, show no picture
// for it (not the one before), put the status back and log no error.
TEST_F(PetPhotos, FilesThatAreNoPictureAreNamedAndShowNothing)
{
    QByteArray png8;
    {
        QFile f(png);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        png8 = f.readAll();
    }
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {{"text.jpg", "just some text, not a picture"},
                          {"truncated.png", png8.left(40)},
                          {"empty.bmp", QByteArray()}};
    QStringList paths;
    for (const Case& c : cases) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        paths << path;
    }
    // Rex: front.png, big.jpg, small.bmp, then the three bad files (4 to 6).
    ASSERT_TRUE(ExecSql(dbPath, QStringLiteral("INSERT INTO PetPhotos (pphId, pphPetId, pphFilename) VALUES "
                                               "(20, 10, '%1'), (21, 10, '%2'), (22, 10, '%3')")
                                        .arg(paths[0], paths[1], paths[2])));
    const QString ready = quorvel::GetResourceString(8000);

    frmPhoto* w = Window();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        w->btnMoveFirst->click();
        ASSERT_FALSE(w->picPhoto->pixmap().isNull());
        prompter->asked.clear();
        statusTexts.clear();
        w->txtPhotoNbr->setText(QString::number(4 + i));
        w->txtPhotoNbr_LostFocus();
        EXPECT_EQ(Messages(), QStringList{NotAPicture(paths[i])});
        EXPECT_TRUE(w->picPhoto->pixmap().isNull());
        EXPECT_EQ(w->lblFilename->text(), QStringLiteral("Photo Filename: ") + paths[i]);
        ASSERT_FALSE(statusTexts.isEmpty());
        EXPECT_EQ(statusTexts.last(), ready);
        EXPECT_TRUE(w->cmdRemove->isEnabled());
    }

    OpenCustomers();
    ChoosePet(QStringLiteral("Rex"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        form->txtPhotoNbr->setText(QStringLiteral("1"));
        form->DisplayPetPhoto();
        ASSERT_FALSE(form->imgPhoto->pixmap().isNull());
        prompter->asked.clear();
        statusTexts.clear();
        form->txtPhotoNbr->setText(QString::number(4 + i));
        form->DisplayPetPhoto();
        EXPECT_EQ(Messages(), QStringList{NotAPicture(paths[i])});
        EXPECT_TRUE(form->imgPhoto->pixmap().isNull());
        EXPECT_EQ(form->imgPhoto->toolTip(), NotAPicture(paths[i]));
        ASSERT_FALSE(statusTexts.isEmpty());
        EXPECT_EQ(statusTexts.last(), ready);
    }
    // The user's file never reached the error reporter.
    EXPECT_EQ(GenericDbSql::PendingErrorLogRows(), 0);
    EXPECT_EQ(enginetest::QueryOne(dbPath, "SELECT count(*) FROM ErrorLog"), "0");
}

// Adding a file that is no picture it can show says so and stores nothing, so
// paging past it later never brings the message back.
TEST_F(PetPhotos, AFileThatIsNoPictureIsNeverAdded)
{
    QByteArray random(4096, '\0');
    for (qsizetype i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    QByteArray png8;
    {
        QFile f(png);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        png8 = f.readAll();
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"corrupt.jpg", random}, {"truncated.png", png8.left(60)}, {"empty.bmp", QByteArray()}};
    frmPhoto* w = Window();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        prompter->asked.clear();
        prompter->paths << path;
        w->cmdAdd->click();
        EXPECT_EQ(Messages(QStringLiteral("message")), QStringList{NotAPicture(path)});
        EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM PetPhotos WHERE pphPetId = 10")), QStringList{"3"});
        EXPECT_EQ(w->lblPhotoTotal->text(), QStringLiteral("3"));
    }
    // Paging the whole strip shows only the pictures there were.
    prompter->asked.clear();
    w->btnMoveFirst->click();
    for (int i = 0; i < 3; ++i)
        w->btnMoveNext->click();
    EXPECT_EQ(Messages(QStringLiteral("message")), QStringList());
    // A picture is still taken.
    prompter->paths << bmp;
    w->cmdAdd->click();
    EXPECT_EQ(Strip(w->txtPhotoNbr, w->lblPhotoTotal), QStringLiteral("4/4"));
}

TEST_F(PetPhotos, WindowGrowsToALargePictureAndPrintsWithoutItsButtons)
{
    // A work area with room for the whole picture.
    mdi = new QMdiArea;
    mdi->resize(2600, 1800);
    mdi->show();
    formengine::services().ShowScreen = [this](ScreenForm* s) { mdi->addSubWindow(s->Widget())->show(); };
    frmPhoto* w = Window();
    const qint64 designHeight = w->DesignHeight, designWidth = w->DesignWidth;
    w->btnMoveNext->click();
    const auto near = [w](qint64 actual, qint64 expected) { return std::abs(actual - expected) <= 15 * 2; };
    QWidget* frame = w->ScreenWindow();
    EXPECT_TRUE(near(twips::Width(frame), twips::Left(w->picPhoto) + twips::FromPixels(1800, w) + 240))
        << twips::Width(frame);
    EXPECT_TRUE(near(twips::Height(frame), twips::Top(w->picPhoto) + twips::FromPixels(1200, w) + 600))
        << twips::Height(frame);
    EXPECT_GT(twips::Height(frame), designHeight);
    // The strip spans the picture and holds the whole caption box.
    EXPECT_GE(w->picPhotoBtns->width(), 1800);
    EXPECT_TRUE(near(twips::Width(w->txtCaption), twips::FromPixels(1800, w) - 2000));
    EXPECT_LE(w->txtCaption->geometry().right(), w->picPhotoBtns->width());

    const QString pdf = folder + QStringLiteral("/photo.pdf");
    bool stripsHidden = false;
    reports::SetDefaultPrinterSetup([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        stripsHidden = !w->picButtons->isVisible() && !w->picPhotoBtns->isVisible();
        return true;
    });
    w->cmdPrint->click();
    EXPECT_TRUE(stripsHidden);
    EXPECT_TRUE(w->picButtons->isVisible());
    EXPECT_TRUE(w->picPhotoBtns->isVisible());
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
}

TEST_F(PetPhotos, StripShowsThePetsPhotosAndPagesByTheTable)
{
    OpenCustomers();
    ChoosePet(QStringLiteral("Rex"));
    ASSERT_EQ(form->CurrentKind(), frmMasterChildren::KindPet);
    EXPECT_EQ(Strip(form->txtPhotoNbr, form->lblPhotoTotal), QStringLiteral("1/3"));
    EXPECT_TRUE(form->txtPhotoNbr->isEnabled());
    EXPECT_EQ(form->imgPhoto->toolTip(), QStringLiteral("Front"));
    // The thumbnail is decoded at its shown size.
    EXPECT_EQ(form->imgPhoto->pixmap().size(), form->imgPhoto->contentsRect().size());
    ASSERT_NE(Hint(2), nullptr);
    ASSERT_NE(Hint(3), nullptr);
    EXPECT_TRUE(Hint(3)->isVisible());
    EXPECT_FALSE(Hint(2)->isVisible());
    // Both hints lie within the pet page, not cut off below it.
    for (int n : {2, 3}) {
        ASSERT_EQ(Hint(n)->parentWidget(), form->picData);
        EXPECT_TRUE(form->picData->rect().contains(Hint(n)->geometry())) << n;
    }
    for (const PageCase& c : PageCases) {
        SCOPED_TRACE(c.button);
        form->txtPhotoNbr->setText(QString::number(c.from));
        form->picPhotoBtns->findChild<QToolButton*>(QLatin1String(c.button))->click();
        EXPECT_EQ(form->txtPhotoNbr->text(), QString::number(c.to));
    }
    // Typing 0 shows photo 1.
    form->txtPhotoNbr->setText(QStringLiteral("0"));
    petphotostrip::txtPhotoNbr_LostFocus(*form);
    EXPECT_EQ(form->txtPhotoNbr->text(), QStringLiteral("1"));

    // No photos: 0 of 0, disabled, the add hint on the pet tab only.
    ChoosePet(QStringLiteral("Bella"));
    EXPECT_EQ(Strip(form->txtPhotoNbr, form->lblPhotoTotal), QStringLiteral("0/0"));
    EXPECT_FALSE(form->txtPhotoNbr->isEnabled());
    for (QToolButton* b : {form->btnMoveFirst, form->btnMovePrevious, form->btnMoveNext, form->btnMoveLast})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(form->imgPhoto->isEnabled());
    EXPECT_TRUE(Hint(2)->isVisible());
    EXPECT_FALSE(Hint(3)->isVisible());
    form->tabData->setCurrentIndex(0);
    EXPECT_FALSE(Hint(2)->isVisible());
    EXPECT_FALSE(Hint(3)->isVisible());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
}

TEST_F(PetPhotos, ThumbnailClicksOpenWindowsWhoseChangesTheStripTakesOnActivation)
{
    OpenCustomers();
    ChoosePet(QStringLiteral("Rex"));
    form->btnMoveNext->click();
    QTest::mouseClick(form->imgPhoto, Qt::LeftButton);
    QTest::mouseClick(form->imgPhoto, Qt::LeftButton);
    QList<frmPhoto*> windows = mdi->findChildren<frmPhoto*>();
    ASSERT_EQ(windows.size(), 2);
    frmPhoto* w = windows.first();
    EXPECT_EQ(Strip(w->txtPhotoNbr, w->lblPhotoTotal), QStringLiteral("2/3"));
    EXPECT_EQ(w->Caption(), QStringLiteral("Pet Photos: Rex"));

    prompter->paths << png << jpg;
    w->cmdAdd->click();
    w->cmdAdd->click();
    EXPECT_EQ(Strip(form->txtPhotoNbr, form->lblPhotoTotal), QStringLiteral("2/3"));
    mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
    EXPECT_EQ(Strip(form->txtPhotoNbr, form->lblPhotoTotal), QStringLiteral("1/5"));
    EXPECT_TRUE(Messages(QStringLiteral("message")).isEmpty()) << Messages().join("\n").toStdString();
}

TEST_F(PetPhotos, StripAnnouncesAMissingFileAtEveryDisplay)
{
    ASSERT_TRUE(QFile::remove(png));
    OpenCustomers();
    ChoosePet(QStringLiteral("Rex"));
    const QString missing = QStringLiteral("The pet photo at '%1' has been deleted or moved - please select a new photo.")
                                .arg(png);
    // Each display of the cascade announced it.
    const QStringList shown = Messages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()), QSet<QString>{missing});
    EXPECT_EQ(form->imgPhoto->toolTip(), QStringLiteral("Photo doesn't exist - ") + png);
    EXPECT_TRUE(Hint(3)->isVisible());
    form->btnMoveNext->click();
    EXPECT_EQ(Messages().size(), shown.size());
    form->btnMovePrevious->click();
    EXPECT_EQ(Messages(), shown + QStringList{missing});
    // A window opened on it says nothing.
    QTest::mouseClick(form->imgPhoto, Qt::LeftButton);
    EXPECT_EQ(Messages().size(), shown.size() + 1);
}

// Geometry of a child window inside its document area's viewport.
bool InsideArea(QWidget* window, QMdiArea* area)
{
    return area->viewport()->rect().contains(window->geometry());
}

// Child windows open wholly inside the work area: a screen larger than the
// area is shrunk into it, a photo window fits its picture only as far as the
// area allows (a larger picture is scaled down), and one opened from a
// maximised screen opens maximised over the whole area. Cascade keeps the
// photo window's size.
TEST_F(PetPhotos, ChildWindowsOpenWhollyInsideTheWorkArea)
{
    // An area smaller than the customers screen's design.
    mdi = new QMdiArea;
    mdi->resize(640, 420);
    mdi->show();
    formengine::services().ShowScreen = [this](ScreenForm* s) { mdi->addSubWindow(s->Widget())->show(); };
    form = new frmMasterChildren;
    form->setPFormId(1);
    form->setPInstance(1);
    formengine::services().ShowScreen(form);
    ASSERT_TRUE(form->IsLoaded()) << Messages().join("\n").toStdString();
    QWidget* customers = form->ScreenWindow();
    EXPECT_TRUE(InsideArea(customers, mdi)) << customers->geometry().width() << "x" << customers->geometry().height();
    delete form;

    // A 1600 x 1000 work area, the customers screen not maximised: the big
    // picture (1800 x 1200) is scaled down, keeping its shape.
    mdi->resize(1600, 1000);
    OpenCustomersInArea();
    ChoosePet(QStringLiteral("Rex"));
    form->txtPhotoNbr->setText(QStringLiteral("2"));
    QTest::mouseClick(form->imgPhoto, Qt::LeftButton);
    QList<frmPhoto*> windows = mdi->findChildren<frmPhoto*>();
    ASSERT_EQ(windows.size(), 1);
    frmPhoto* w = windows.first();
    EXPECT_TRUE(InsideArea(w->ScreenWindow(), mdi)) << w->ScreenWindow()->geometry().width() << "x"
                                                    << w->ScreenWindow()->geometry().height();
    const QSize shown = w->picPhoto->pixmap().size();
    EXPECT_LT(shown.width(), 1800);
    EXPECT_NEAR(double(shown.width()) / shown.height(), 1.5, 0.02);
    EXPECT_TRUE(w->rect().contains(w->picPhoto->geometry()));
    // Cascade leaves it its size, not a bare title bar.
    const QSize before = w->ScreenWindow()->size();
    mdi->cascadeSubWindows();
    EXPECT_GE(w->ScreenWindow()->height(), before.height() - 2);
    EXPECT_GE(w->ScreenWindow()->width(), before.width() - 2);
    EXPECT_TRUE(InsideArea(w->ScreenWindow(), mdi) || w->ScreenWindow()->pos().y() > 0);
    w->ScreenWindow()->close();
    delete w->ScreenWindow();

    // The customers screen maximised: the photo window opens maximised, whole.
    auto* sub = qobject_cast<QMdiSubWindow*>(customers = form->ScreenWindow());
    ASSERT_NE(sub, nullptr);
    sub->showMaximized();
    ASSERT_TRUE(sub->isMaximized());
    QTest::mouseClick(form->imgPhoto, Qt::LeftButton);
    windows = mdi->findChildren<frmPhoto*>();
    ASSERT_EQ(windows.size(), 1);
    w = windows.first();
    QWidget* photo = w->ScreenWindow();
    EXPECT_TRUE(photo->isMaximized());
    EXPECT_EQ(photo->geometry(), mdi->viewport()->rect());
    EXPECT_LE(w->picPhoto->geometry().right(), w->width());
    EXPECT_LE(w->picPhoto->geometry().bottom(), w->height());
    EXPECT_FALSE(w->picPhoto->pixmap().isNull());
    // Closed, the customers screen comes back maximised.
    photo->close();
    delete photo;
    QCoreApplication::processEvents();

    // A second record screen opened from the maximised one carries the state
    // over whole, as the calendar's "View in C and P" does.
    sub->showMaximized();
    auto* second = new frmMasterChildren;
    second->setPFormId(1);
    second->setPInstance(2);
    formengine::services().ShowScreen(second);
    ASSERT_TRUE(second->IsLoaded()) << Messages().join("\n").toStdString();
    EXPECT_TRUE(second->ScreenWindow()->isMaximized());
    EXPECT_EQ(second->ScreenWindow()->geometry(), mdi->viewport()->rect());
    second->ScreenWindow()->showNormal();
    EXPECT_TRUE(InsideArea(second->ScreenWindow(), mdi));
    delete second->ScreenWindow();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
}

}  // namespace
