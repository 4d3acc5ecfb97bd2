// Timings of the customers screen on a large database, each beside the same
// reads run bare through the sqlite3 C API on the same connection:
//   - opening the screen (built from its definitions, every active customer
//     listed, shown and painted), beside the least work that shows the same
//     rows: the customers as a plain program keeps them (read once, unsorted,
//     ranked by their names' collation keys) painted into a plain grid of the
//     list's size (no limit: the screen builds much more than a grid; its
//     time is judged by ProgramBench's aims);
//   - Apply Search with no criteria: every active customer into the grid (no
//     paging), with the first customer shown and its kinds refilled, until
//     painted, beside the customers as a plain program keeps them painted into
//     a plain grid of the list's size and the first customer shown bare (as
//     for a row change, below);
//   - Apply Search on a last name beyond ASCII ("ÖZ", compared by the program's
//     own case folding) beside the same search on an ASCII one ("OZ", which
//     LIKE and the index serve), both through the screen (limit 2);
//   - one customer-row change with its cascade, on a customer read for the
//     first time in the run and on one whose pages are in the cache, beside
//     the same reads bare, each shown field's text put in a plain line edit
//     and the child lists' rows into plain tables shown in plain views;
//   - quick find of two letters that match: the list moved to the first match,
//     its customer's cascade read and the screen painted, beside the walk to
//     the same row over the last names held as strings, the same customer's
//     reads bare, and what the screen then shows painted as plain text from
//     those bare reads: the customer grid's visible rows from the match on, the
//     customer's value of each field its tab shows, in that field's place, and
//     the visible rows of the pet, groom-style, appointment and invoice grids,
//     each into an image of the size of the part it stands for.
//
//   CustomerBench [--db FILE] [--reps N] [--step open|search|fold|row|find]
//
// Without an existing FILE, ApptBench (built beside this program) generates the
// database of 50,000 customers first, at FILE or in a temporary folder.
#include "Clock.h"
#include "CustomerScreenBench.h"
#include "FlexGrid.h"
#include "Painted.h"
#include "PlainGrid.h"
#include "basFormActions.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QAbstractTableModel>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using bench::Median;
using bench::TimeMs;

struct Result {
    const char* name;
    double ours;
    double bare;
    double limit;
};

// The bare side's statements, prepared once.
class Bare {
public:
    explicit Bare(sqlite3* db) : m_db(db), m_read(db) {}
    ~Bare()
    {
        for (sqlite3_stmt* s : m_stmts)
            sqlite3_finalize(s);
    }

    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        bench::Check(m_db, sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr), sql);
        m_stmts.push_back(s);
        return s;
    }
    long read(sqlite3_stmt* s, sqlite3_int64 key = -1, const std::function<void(sqlite3_stmt*)>& perRow = {})
    {
        if (key >= 0)
            sqlite3_bind_int64(s, 1, key);
        return m_read.readAll(s, perRow);
    }

private:
    sqlite3* m_db;
    bench::BareCommands m_read;
    std::vector<sqlite3_stmt*> m_stmts;
};

// A plain table: rows of texts behind a view, replaced whole.
class PlainTable : public QAbstractTableModel {
public:
    void setRows(const std::vector<QStringList>& rows)
    {
        beginResetModel();
        m_rows = rows;
        m_columns = 0;
        for (const QStringList& r : m_rows)
            m_columns = std::max(m_columns, int(r.size()));
        endResetModel();
    }
    int rowCount(const QModelIndex& = {}) const override { return int(m_rows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return m_columns; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole || size_t(i.row()) >= m_rows.size())
            return {};
        return m_rows[size_t(i.row())].value(i.column());
    }

private:
    std::vector<QStringList> m_rows;
    int m_columns = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    zx::Clock::KeepLocalZone();  // as the program starts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    bench::Args args;
    if (!args.read(qapp.arguments(), "CustomerBench [--db FILE] [--reps N] [--step open|search|fold|row|find]"))
        return 2;
    const int reps = args.reps;

    try {
        bench::CustomerScreenBench screen(args.dbPath);
        frmMasterChildren* form = screen.form;
        sqlite3* db = screen.db();
        Bare bare(db);
        // Every active customer in the desk's order, as the least plain program
        // keeps them: read once, unsorted, ranked by the names' collation keys.
        // Nothing is written during the run, so it need not read them again.
        bench::BareSortedList customers(
            db, "SELECT DISTINCT cstId, cstFName, cstLName, cstHphone FROM Customer WHERE cstIsInactive = 0", {2, 1});
        customers.read();
        sqlite3_stmt* customer = bare.prepare("SELECT * FROM Customer WHERE cstId = ?");
        sqlite3_stmt* pets = bare.prepare(
            "SELECT DISTINCT petId, petCustId, petName, petDOB FROM vwCustPet WHERE petCustId = ? AND petDeceased = 0 "
            "ORDER BY petName COLLATE DESK ASC");
        sqlite3_stmt* grooms = bare.prepare(
            "SELECT DISTINCT pgrId, pgrPetId, pgrName FROM vwCustPetGroom WHERE pgrPetId = ? ORDER BY pgrName COLLATE DESK ASC");
        sqlite3_stmt* appts = bare.prepare(
            "SELECT DISTINCT aptId, aptPetId, aptDate, aptTotalCost FROM vwCustAppt WHERE aptPetId = ? "
            "ORDER BY aptDate DESC");
        sqlite3_stmt* invoices = bare.prepare(
            "SELECT DISTINCT invId, invCustId, invNbr, invDate, invTotal FROM vwCustInvoice WHERE invCustId = ? "
            "ORDER BY invNbr DESC");
        // A customer's reads as the cascade makes them: the customer, its pets,
        // the first pet's groom styles and appointments, its invoices. With
        // shown, the rows' texts are kept too: [0] the customer's columns by
        // name, [1] to [4] the four child lists' rows.
        struct Shown {
            std::vector<std::pair<QByteArray, QString>> customer;
            std::vector<QStringList> lists[4];
        };
        const auto keep = [](Shown* shown, int list) {
            return [shown, list](sqlite3_stmt* st) {
                QStringList row;
                for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
                    row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                             sqlite3_column_bytes(st, c));
                shown->lists[list].push_back(row);
            };
        };
        auto bareCustomer = [&](sqlite3_int64 id, Shown* shown = nullptr) {
            if (shown) {
                for (auto& list : shown->lists)
                    list.clear();
                shown->customer.clear();
            }
            bare.read(customer, id, [&](sqlite3_stmt* st) {
                if (shown)
                    for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
                        shown->customer.emplace_back(
                            QByteArray(sqlite3_column_name(st, c)),
                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                              sqlite3_column_bytes(st, c)));
            });
            sqlite3_int64 firstPet = -1;
            bare.read(pets, id, [&](sqlite3_stmt* st) {
                if (firstPet < 0)
                    firstPet = sqlite3_column_int64(st, 0);
                if (shown)
                    keep(shown, 0)(st);
            });
            if (firstPet >= 0) {
                bare.read(grooms, firstPet, shown ? keep(shown, 1) : std::function<void(sqlite3_stmt*)>());
                bare.read(appts, firstPet, shown ? keep(shown, 2) : std::function<void(sqlite3_stmt*)>());
            }
            bare.read(invoices, id, shown ? keep(shown, 3) : std::function<void(sqlite3_stmt*)>());
        };
        // The list as kept, its first customer read.

        FlexGrid* grid = form->grdData[0];
        const int rows = grid->Rows() - 1;
        std::printf("Customer grid: %d rows\n\n", rows);
        const auto wanted = [&](const char* step) { return args.wanted(step); };
        std::vector<Result> results;
        // Until painted: the grid's paints counted, one forced when none came.
        bench::PaintCounter counter;
        const auto painted = [&](FlexGrid* g) { counter.painted(g); };
        // The customer tab's fields shown: each one's place and column.
        struct Place {
            QRect rect;
            QByteArray column;
        };
        std::vector<Place> places;
        for (int i = 0; i < form->Fields.size(); ++i) {
            const FieldDef& f = form->Fields.at(i);
            QWidget* w = form->FieldControl(i);
            if (f.ObjectIndex == 0 && !f.FieldName.isEmpty() && w && w->isVisible())
                places.push_back({QRect(w->mapTo(form->picData, QPoint(0, 0)), w->size()), f.FieldName.toUtf8()});
        }
        if (places.empty())
            throw std::runtime_error("the customer tab shows no fields");
        // A customer shown bare, as the references show it: the customer's
        // reads, each shown field's text put in a plain line edit in its place,
        // and the four child lists' rows into plain tables shown in views of
        // the child grids' sizes.
        QWidget plainScreen;
        plainScreen.resize(form->size());
        std::vector<std::pair<QLineEdit*, QByteArray>> boxes;
        for (const Place& place : places) {
            auto* box = new QLineEdit(&plainScreen);
            box->setGeometry(place.rect);
            boxes.emplace_back(box, place.column);
        }
        PlainTable tables[4];
        for (int k = 0; k < 4; ++k) {
            auto* view = new QTableView(&plainScreen);
            view->setGeometry(QRect(form->grdData[k + 1]->mapTo(form, QPoint(0, 0)), form->grdData[k + 1]->size()));
            view->setModel(&tables[k]);
        }
        plainScreen.show();
        Shown shown;
        const auto bareShow = [&](sqlite3_int64 id) {
            bareCustomer(id, &shown);
            for (const auto& [box, column] : boxes) {
                QString text;
                for (const auto& [name, value] : shown.customer)
                    if (name.compare(column, Qt::CaseInsensitive) == 0) {
                        text = value;
                        break;
                    }
                box->setText(text);
            }
            for (int k = 0; k < 4; ++k)
                tables[k].setRows(shown.lists[k]);
        };
        // Opening the screen as the menu opens it, until its list is painted.
        if (wanted("open")) {
            frmMasterChildren* opened = nullptr;
            int listed = 0;
            const auto open = [&] {
                opened = new frmMasterChildren;
                opened->setPFormId(1);
                opened->setPInstance(2);
                opened->resize(1000, 700);
                if (!opened->Load())
                    throw std::runtime_error("the screen does not build");
                opened->show();
                opened->setPEditMode(EditView);  // as the menu opens it: every customer listed
                painted(opened->grdData[0]);
                listed = opened->grdData[0]->Rows() - 1;
            };
            const auto close = [&] {
                opened->setPDataEntered(false);
                opened->close();
                delete opened;
                opened = nullptr;
                QApplication::processEvents();
            };
            open();  // the first opening loads what every opening needs
            const QSize gridSize = opened->grdData[0]->size();
            close();
            // The kept rows painted into a plain grid of the list's size.
            const auto plain = [&] { bench::PaintPlainGrid(customers, gridSize, counter); };
            std::vector<double> a, b;
            bench::Alternate(reps, open, plain, a, b, close);
            if (listed != rows)
                throw std::runtime_error("the opened screen lists " + std::to_string(listed) + " customers");
            results.push_back({"opening the screen", Median(a), Median(b), 0});
        }
        // Apply Search with no criteria, until the list is painted.
        if (wanted("search")) {
            const QSize gridSize = grid->size();
            const auto ours = [&] {
                form->Search(false);
                painted(grid);
            };
            const auto plain = [&] {
                bench::PaintPlainGrid(customers, gridSize, counter);
                bareShow(customers.whole(0, 0));
            };
            std::vector<double> a, b;
            bench::Alternate(reps, ours, plain, a, b);
            if (grid->Rows() - 1 != rows)
                throw std::runtime_error("the search lists " + std::to_string(grid->Rows() - 1) + " customers");
            results.push_back({"search, no criteria", Median(a), Median(b), 1.5});
        }
        // A last name beyond ASCII against an ASCII one, each typed into the
        // search form and applied, the full list put back (untimed) after.
        if (wanted("fold")) {
            const int lastName = basFormActions::LocateByFieldId(*form, 40);
            QLineEdit* name = form->txtData.value(lastName);
            if (!name)
                throw std::runtime_error("the screen has no last name field");
            const auto searchFor = [&](const QString& typed) {
                return [&, typed] {
                    if (!form->PrepareForSearch())
                        throw std::runtime_error("cannot prepare a search");
                    QTest::keyClicks(name, typed);
                    return TimeMs([&] { form->Search(false); });
                };
            };
            const auto folded = searchFor(QStringLiteral("ÖZ"));
            const auto plain = searchFor(QStringLiteral("OZ"));
            folded();
            plain();
            std::vector<double> a, b;
            for (int i = 0; i < reps; ++i) {
                if (i % 2) {
                    a.push_back(folded());
                    b.push_back(plain());
                } else {
                    b.push_back(plain());
                    a.push_back(folded());
                }
            }
            form->PrepareForSearch();
            form->Search(false);
            results.push_back({"search \"ÖZ\" against \"OZ\"", Median(a), Median(b), 2.0});
        }
        // One customer-row change with its cascade. A customer's pages are read
        // from the file the first time only, so each side is timed twice per
        // run: on a customer not read before in the run (the two sides on two
        // such customers), then on the other side's customer, now in the cache.
        if (wanted("row")) {
            std::mt19937 rng(7);
            std::vector<int> order(rows);
            for (int r = 0; r < rows; ++r)
                order[r] = r + 1;
            std::shuffle(order.begin(), order.end(), rng);
            std::vector<double> a, b, ca, cb;
            for (int i = 0; i < reps && 2 * i + 1 < rows; ++i) {
                const int rowA = order[2 * i], rowB = order[2 * i + 1];
                const sqlite3_int64 idA = grid->TextMatrix(rowA, 0).toLongLong();
                const sqlite3_int64 idB = grid->TextMatrix(rowB, 0).toLongLong();
                auto ours = [&](int row) {
                    return TimeMs([&] {
                        form->SetGridRow(grid, row);
                        form->grdData_RowColChange(0);
                    });
                };
                auto plain = [&](sqlite3_int64 id) { return TimeMs([&] { bareShow(id); }); };
                if (i % 2) {
                    a.push_back(ours(rowA));
                    b.push_back(plain(idB));
                    ca.push_back(ours(rowB));
                    cb.push_back(plain(idA));
                } else {
                    b.push_back(plain(idB));
                    a.push_back(ours(rowA));
                    cb.push_back(plain(idA));
                    ca.push_back(ours(rowB));
                }
            }
            results.push_back({"row change, first read", Median(a), Median(b), 2.0});
            results.push_back({"row change, cached", Median(ca), Median(cb), 2.0});
        }
        if (wanted("find")) {
            QStringList names;
            for (int r = 1; r <= rows; ++r)
                names << grid->TextMatrix(r, 2);
            QLineEdit* box = form->txtGridSearch[0];
            // Two letters that match, turn about, so that each find moves the
            // list: ours until the grid is painted; the reference walks to the
            // same row, reads its customer bare and paints, as plain text, what
            // the screen then shows (see the opening comment), each part into
            // an image of its size.
            const QString typedFinds[] = {QStringLiteral("wa"), QStringLiteral("or")};
            const int columns = grid->model()->columnCount();
            std::vector<QStringList> cells(size_t(rows) + 1);
            for (int r = 1; r <= rows; ++r)
                for (int c = 0; c < columns; ++c)
                    cells[size_t(r)] << grid->TextMatrix(r, c);
            // A grid's look: its column widths, row pitch, font and viewport.
            struct Look {
                std::vector<int> widths;
                int pitch = 1;
                QFont font;
                QImage canvas;
            };
            const auto lookOf = [](FlexGrid* g) {
                Look look;
                for (int c = 0; c < g->model()->columnCount(); ++c)
                    look.widths.push_back(g->columnWidth(c));
                look.pitch = std::max(1, g->verticalHeader()->defaultSectionSize());
                look.font = g->font();
                look.canvas = QImage(g->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
                return look;
            };
            Look customerLook = lookOf(grid);
            Look childLooks[4];
            for (int k = 0; k < 4; ++k)
                childLooks[k] = lookOf(form->grdData[k + 1]);
            // Rows [from, from + n) of a table, each column in its grid's width.
            const auto paintRows = [](Look& look, const std::vector<QStringList>& table, size_t from) {
                look.canvas.fill(Qt::white);
                QPainter p(&look.canvas);
                p.setFont(look.font);
                for (size_t r = from, y = 0; r < table.size() && int(y) < look.canvas.height(); ++r, y += look.pitch)
                    for (int c = 0, x = 0; c < int(look.widths.size()) && c < table[r].size();
                         x += look.widths[size_t(c)], ++c)
                        if (look.widths[size_t(c)] > 0)
                            p.drawText(QRect(x + 2, int(y), look.widths[size_t(c)] - 4, look.pitch),
                                       Qt::AlignLeft | Qt::AlignVCenter, table[r][c]);
            };
            QImage fieldCanvas(form->picData->size(), QImage::Format_ARGB32_Premultiplied);
            const QFont fieldFont = form->picData->font();
            const auto paintFields = [&](const Shown& shown) {
                fieldCanvas.fill(Qt::white);
                QPainter p(&fieldCanvas);
                p.setFont(fieldFont);
                for (const Place& place : places)
                    for (const auto& [name, text] : shown.customer)
                        if (name.compare(place.column, Qt::CaseInsensitive) == 0) {
                            p.drawText(place.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
                            break;
                        }
            };
            Shown shown;
            std::vector<double> ma, mb;
            int moved = 0;
            for (int i = 0; i <= reps; ++i) {
                const QString& find = typedFinds[i % 2];
                box->setText(find);
                const auto ours = [&] {
                    form->txtGridSearch_KeyUp(0);
                    painted(grid);
                };
                const auto theirs = [&] {
                    for (int r = 0; r < names.size(); ++r)
                        if (names[r].startsWith(find, Qt::CaseInsensitive)) {
                            bareCustomer(cells[size_t(r) + 1][0].toLongLong(), &shown);
                            paintRows(customerLook, cells, size_t(r) + 1);
                            paintFields(shown);
                            for (int k = 0; k < 4; ++k)
                                paintRows(childLooks[k], shown.lists[k], 0);
                            break;
                        }
                };
                const int before = grid->Row();
                double ta = 0, tb = 0;
                if (i % 2) {
                    ta = TimeMs(ours);
                    tb = TimeMs(theirs);
                } else {
                    tb = TimeMs(theirs);
                    ta = TimeMs(ours);
                }
                moved += grid->Row() != before;
                if (i > 0) {  // the first find reads the first match's pages
                    ma.push_back(ta);
                    mb.push_back(tb);
                }
            }
            if (moved < reps)
                throw std::runtime_error("the quick find did not move the list");
            results.push_back({"quick find, a match", Median(ma), Median(mb), 2.0});
        }

        std::printf("%-26s %12s %12s %7s %7s\n", "median (ms)", "screen", "bare", "ratio", "limit");
        bool ok = true;
        for (const Result& r : results) {
            const double ratio = r.bare > 0 ? r.ours / r.bare : 0.0;
            // No limit: the ratio is shown, the time judged by ProgramBench's aim.
            const bool within = r.limit <= 0 || ratio <= r.limit;
            ok = ok && within;
            std::printf("%-26s %12.3f %12.3f %7.2f %7s%s\n", r.name, r.ours, r.bare, ratio,
                        r.limit > 0 ? qPrintable(QString::number(r.limit, 'f', 2)) : "-", within ? "" : "  OVER");
        }
        std::printf("\n%d runs of each, alternated; the bare side runs the same SELECTs through the sqlite3 C API "
                    "and reads every column of every row.\n%s\n",
                    reps, ok ? "Every step within its limit." : "Some step is beyond its limit.");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "CustomerBench: %s\n", e.what());
        return 1;
    }
}
