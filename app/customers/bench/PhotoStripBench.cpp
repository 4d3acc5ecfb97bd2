// Timing of the pet photo strip paging through large JPEG photos: each display
// step of the strip (a paging button's click on the real widget, offscreen)
// beside a bare read of the same file by QImageReader, scaled to the
// thumbnail's size, alternated, medians.
//
//   PhotoStripBench [--db FILE] [--reps N]
//
// The photos (4000 x 3000 JPEGs) are made in a temporary folder at the start
// and listed for the first customer's first pet; the rows are removed again at
// the end. Without an existing FILE, ApptBench generates the database first.
#include "CustomerScreenBench.h"
#include "FlexGrid.h"

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// A photo-like picture: soft colour fields with grain, so the JPEG is of a
// camera's size rather than a flat colour's.
QImage MakePicture(int width, int height, unsigned seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 rng(seed);
    const int cx = int(rng() % unsigned(width)), cy = int(rng() % unsigned(height));
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int d = (std::abs(x - cx) + std::abs(y - cy)) / 16;
            const int grain = int(rng() & 15);
            line[x] = qRgb((d + grain) & 255, (x / 16 + grain) & 255, (y / 12 + d / 2 + grain) & 255);
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    bench::Args args;
    args.reps = 15;
    if (!args.read(qapp.arguments(), "PhotoStripBench [--db FILE] [--reps N]"))
        return 2;

    try {
        QTemporaryDir photos;
        if (!photos.isValid())
            throw std::runtime_error("no temporary folder for the photos");
        constexpr int Count = 4;
        QStringList files;
        std::printf("Making %d photos of 4000 x 3000...\n", Count);
        std::fflush(stdout);
        for (int i = 0; i < Count; ++i) {
            const QString path = QDir(photos.path()).filePath(QStringLiteral("photo%1.jpg").arg(i + 1));
            if (!MakePicture(4000, 3000, unsigned(i + 1)).save(path, "JPEG", 90))
                throw std::runtime_error("cannot write " + path.toStdString());
            files << path;
        }

        bench::CustomerScreenBench screen(args.dbPath);
        frmMasterChildren* form = screen.form;
        FlexGrid* pets = form->grdData[frmMasterChildren::KindPet];
        if (pets->Rows() < 2 || pets->TextMatrix(1, 0).isEmpty())
            throw std::runtime_error("the first customer has no pet");
        const qint64 petId = pets->TextMatrix(1, 0).toLongLong();
        AppDbSql& db = formengine::AppDb();
        for (int i = 0; i < Count; ++i)
            if (!db.AddPetPhoto(petId, files[i], QStringLiteral("Photo %1").arg(i + 1)))
                throw std::runtime_error("cannot list the photos");
        // Removes the rows again however the run ends.
        struct Unlist {
            AppDbSql& db;
            qint64 pet;
            ~Unlist()
            {
                try {
                    zx::Recordset rs = db.SelectPetPhotos(pet);
                    QList<qint64> ids;
                    for (; !rs.eof(); rs.moveNext())
                        ids << rs.value(QStringLiteral("pphId")).toLongLong();
                    rs.close();
                    for (qint64 id : ids)
                        db.DeletePetPhoto(id);
                } catch (...) {
                }
            }
        } unlist{db, petId};

        // The pet's tab with its photo list, as a click on the pet's row gives.
        form->SelectTab(form->Objects[frmMasterChildren::KindPet].DefaultTab);
        form->Objects[frmMasterChildren::KindPet].SelectedRow = -1;
        form->SetGridRow(pets, 1);
        form->grdData_RowColChange(frmMasterChildren::KindPet);
        qapp.processEvents();
        const QSize thumb = form->imgPhoto->contentsRect().size();
        if (petphotos::NumberIn(form->lblPhotoTotal->text()) != Count || thumb.isEmpty())
            throw std::runtime_error("the strip does not show the photos");
        std::printf("Thumbnail: %d x %d\n\n", thumb.width(), thumb.height());

        // One display step: the next photo, or back to the first from the last.
        auto ours = [&] {
            const int n = petphotos::NumberIn(form->txtPhotoNbr->text());
            (n >= Count ? form->btnMoveFirst : form->btnMoveNext)->click();
        };
        long long pixels = 0;
        auto bare = [&](const QString& path) {
            QImageReader reader(path);
            reader.setScaledSize(thumb);
            pixels += reader.read().width();
        };
        std::vector<double> a, b;
        for (int i = 0; i < args.reps * Count; ++i) {
            const int n = petphotos::NumberIn(form->txtPhotoNbr->text());
            const QString next = files[n >= Count ? 0 : n];  // the file our step shows
            if (i % 2) {
                a.push_back(bench::TimeMs(ours));
                b.push_back(bench::TimeMs([&] { bare(next); }));
            } else {
                b.push_back(bench::TimeMs([&] { bare(next); }));
                a.push_back(bench::TimeMs(ours));
            }
            if (form->imgPhoto->pixmap().size() != thumb)
                throw std::runtime_error("the strip shows no thumbnail");
        }
        const double ours_ = bench::Median(a), bare_ = bench::Median(b);
        const double ratio = bare_ > 0 ? ours_ / bare_ : 0.0;
        constexpr double Limit = 1.2;
        std::printf("%-24s %12s %12s %7s %7s\n", "median (ms)", "strip", "bare", "ratio", "limit");
        std::printf("%-24s %12.3f %12.3f %7.2f %7.2f\n", "display step", ours_, bare_, ratio, Limit);
        std::printf("\n%zu steps of each, alternated; the bare side reads the same file with QImageReader, scaled "
                    "to the thumbnail's size.\n%s\n",
                    a.size(), ratio <= Limit ? "Within its limit." : "Beyond its limit.");
        (void)pixels;
        return ratio <= Limit ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "PhotoStripBench: %s\n", e.what());
        return 1;
    }
}
