#pragma once
// The body of a list report laid out page by page as its bands are produced:
// the rows of a table are measured and painted one by one (the table's heading
// rows repeat at the top of every page it continues on), and what stands
// between tables (titles, group lines, totals) is laid out by a small
// QTextDocument of its own. Time and memory grow with the rows, not faster.
//
// The markup understood inside a table is the report files' own: <thead>,
// <tbody>, <tr>, <th>/<td> with width, colspan, align, bgcolor, nowrap, class
// and style, and within a cell text with bare <b>, <strong>, <i>, <em>, <u>,
// <small>, <big>, <span> and <br/>. A cell holding anything else (a heading,
// a paragraph, a table, a styled span) is laid out by a QTextDocument of its
// own. A column whose cells do not wrap (white-space: nowrap) is widened to its
// widest text, taking the room from columns that have more than their widest
// line that may not wrap and their widest word; counting the pages finds what
// each column needs, and counts them again when a column changed. Where the
// page has too little room, a cell that does not wrap is cut at its column's
// edge with an ellipsis, but for an amount or a count, which goes on over
// lines between its digit groups. A row taller than a page
// is split between lines, each cell where its own lines allow, and goes on
// under the repeated headings; nothing is drawn below the body.
#include <QString>
#include <functional>
#include <memory>

class QPaintDevice;
class QPainter;
class QRectF;
class QTextDocument;

namespace reports::detail {

// Paints the part of doc that lies in page (in doc's own coordinates, one of
// the pages it is laid out in) at the painter's origin, clipped to it. Only
// the lines that lie on the page are written: a line that ends on its top
// edge or starts on its bottom edge belongs to the page beside it, and
// printed here too it would be in the output twice (clipped on paper, but
// found by search and copy).
void DrawDocumentPage(const QTextDocument& doc, QPainter* painter, const QRectF& page);

class FlowLayout {
public:
    // style: the report's CSS; width and pageHeight: the body's area on device
    // (device pixels).
    FlowLayout(const QString& style, QPaintDevice* device, double width, double pageHeight);
    ~FlowLayout();

    // Lays out the body given by produce, which calls its argument with each
    // piece of the body's HTML in order. With painter null nothing is painted
    // and only the pages are counted; otherwise startPage(page) is called
    // (0-based) at each page, and returns whether that page is painted (a
    // page range leaves the others out), leaving the painter's origin at the
    // top left of the body area. Returns the number of pages.
    using Producer = std::function<void(const std::function<void(const QString&)>& piece)>;
    int run(const Producer& produce, QPainter* painter, const std::function<bool(int page)>& startPage);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace reports::detail
