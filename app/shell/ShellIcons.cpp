/*
 * Two fixed tables drive everything here: a key is searched in its table, the row found is turned
 * into an icon, and the icon stays in a cache inside the function that made it until the program
 * ends. The key lists are built from the same tables, so the order of the rows is also the order
 * of the lists and the meaning of a screen picture's index. The caches have no lock and the tiles
 * are pixmaps, so the icon calls belong on the GUI thread once the application object exists.
 */
#include "ShellIcons.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace shellicons {
namespace {

// One row of a table. The key and theme name are read as Latin-1 but the glyph as UTF-8, so only
// the glyph may hold characters beyond ASCII.
struct Picture {
    const char* key;
    const char* themeName;  // freedesktop icon name
    QRgb colour;            // tile colour of the drawn stand-in
    const char* glyph;      // what the stand-in shows (UTF-8)
};

// Keys are compared with their case: "EMail" (an envelope) and "Email" (an at sign) are two
// different rows. Of two rows with the same key only the first would be found.
const Picture kToolbar[] = {
    {"New", "document-new", 0xff3d8b37, "+"},
    {"DefineFilter", "edit-find", 0xff2f6fb0, "?"},
    {"ApplyFilter", "system-search", 0xff2f6fb0, "\xe2\x9c\x93"},
    {"Delete", "edit-delete", 0xffb03a2e, "\xe2\x9c\x95"},
    {"Save", "document-save", 0xff1f5f99, "S"},
    {"Undo", "edit-undo", 0xff8a6d1f, "\xe2\x86\xb6"},
    {"Print", "document-print", 0xff555555, "P"},
    {"Cut", "edit-cut", 0xff666666, "\xe2\x9c\x82"},
    {"Copy", "edit-copy", 0xff666666, "C"},
    {"Paste", "edit-paste", 0xff666666, "V"},
    {"Preview", "document-print-preview", 0xff555555, "\xe2\x97\x8e"},
    {"AddItem", "list-add", 0xff3d8b37, "+"},
    {"RemoveItem", "list-remove", 0xffb03a2e, "\xe2\x88\x92"},
    {"View", "document-open", 0xff2f6fb0, "\xe2\x96\xa4"},
    {"SendMail", "mail-send", 0xff7a4fa0, "\xe2\x9c\x89"},
    {"ViewWeb", "internet-web-browser", 0xff2f8fb0, "W"},
    {"ChangeColour", "preferences-desktop-color", 0xffc06a1a, "\xe2\x97\x90"},
    {"MoveFirst", "go-first", 0xff4a4a8a, "\xe2\x87\xa4"},
    {"MovePrevious", "go-previous", 0xff4a4a8a, "\xe2\x86\x90"},
    {"MoveNext", "go-next", 0xff4a4a8a, "\xe2\x86\x92"},
    {"MoveLast", "go-last", 0xff4a4a8a, "\xe2\x87\xa5"},
    {"Close", "window-close", 0xff8a2e2e, "\xc3\x97"},
    {"ExportQB", "document-save-as", 0xff2e7d5b, "Q"},
    {"Refresh", "view-refresh", 0xff2e7d5b, "\xe2\x86\xbb"},
    {"Help", "help-contents", 0xff2f6fb0, "?"},
    {"Acrobat", "application-pdf", 0xffb02e2e, "A"},
    // The pictures of the buttons beside fields.
    {"EMail", "mail-send", 0xff7a4fa0, "\xe2\x9c\x89"},
    {"WebPage", "internet-web-browser", 0xff2f8fb0, "W"},
    {"Colour", "preferences-desktop-color", 0xffc06a1a, "\xe2\x97\x90"},
    {"Insert", "insert-text", 0xff4a4a8a, "\xc2\xab"},
    // The contact methods of the alerts list.
    {"Email", "mail-message", 0xff7a4fa0, "@"},
    {"Phone", "call-start", 0xff2e7d5b, "\xe2\x98\x8e"},
    {"Post", "mail-unread", 0xff8a6d1f, "\xe2\x9c\x89"},
    {"Backup", "drive-harddisk", 0xff4a4a8a, "\xe2\x86\xba"},
};

// The position of a row is its index, counted from 1: Customer is 1, Alerts 8 and Backup 11. A row
// inserted in the middle would shift the pictures of those after it, so new ones go at the end.
const Picture kForms[] = {
    {"Customer", "contact-new", 0xff2f6fb0, "C"},
    {"DataLists", "x-office-spreadsheet", 0xff3d8b37, "\xe2\x98\xb0"},
    {"Users", "system-users", 0xff7a4fa0, "E"},
    {"Reports", "x-office-document", 0xff555555, "R"},
    {"Products", "package-x-generic", 0xffc06a1a, "P"},
    {"Contacts", "x-office-address-book", 0xff2f8fb0, "B"},
    {"Calendar", "x-office-calendar", 0xffb03a2e, "31"},
    {"Alerts", "dialog-warning", 0xffd0a020, "!"},
    {"Letters", "mail-unread", 0xff8a6d1f, "\xe2\x9c\x89"},
    {"Services", "preferences-other", 0xff2e7d5b, "S"},
    {"Backup", "drive-harddisk", 0xff4a4a8a, "\xe2\x86\xba"},
};

QPixmap drawTile(int size, QColor colour, const QString& glyph)
{
    QPixmap pm(size, size);
    // A new pixmap's pixels are undefined until filled; transparent keeps the corners outside the
    // rounded tile clear.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels: at size 16 the rectangle
    // runs from 0.5 to 15.5 and its outline covers 0 to 16, so no edge is cut off or blurred.
    const QRectF r(0.5, 0.5, size - 1.0, size - 1.0);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, colour.lighter(135));
    g.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, size / 5.0, size / 5.0);
    QFont f;
    f.setBold(true);
    // Two characters need a smaller font to fit side by side: at size 32 "31" is drawn 14 pixels
    // high, a single sign 24. A character stored as a surrogate pair also has size 2 but is one
    // sign, so it keeps the large font.
    f.setPixelSize(glyph.size() > 1 && !glyph.at(0).isSurrogate() ? size * 9 / 20 : size * 3 / 4);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, glyph);
    return pm;
}

QIcon make(const Picture& pic, int size)
{
    // The tile is painted even when the theme then supplies the icon, a cost the callers' caches
    // limit to once per key.
    QIcon fallback(drawTile(size, QColor::fromRgba(pic.colour), QString::fromUtf8(pic.glyph)));
    return QIcon::fromTheme(QLatin1String(pic.themeName), fallback);
}

// Taking the array by reference lets its length be deduced, so the tables need no end marker. The
// pointer returned is into a static table and stays valid; null means no such key.
template <size_t N>
const Picture* find(const Picture (&table)[N], const QString& key)
{
    for (const Picture& p : table)
        if (key == QLatin1String(p.key))
            return &p;
    return nullptr;
}

}  // namespace

const QStringList& ToolbarKeys()
{
    // Built on the first call and kept, so the reference handed out stays valid.
    static const QStringList keys = [] {
        QStringList k;
        for (const Picture& p : kToolbar)
            k << QLatin1String(p.key);
        return k;
    }();
    return keys;
}

const QStringList& FormKeys()
{
    static const QStringList keys = [] {
        QStringList k;
        for (const Picture& p : kForms)
            k << QLatin1String(p.key);
        return k;
    }();
    return keys;
}

QIcon ToolbarIcon(const QString& key)
{
    // An unknown key is not stored, so it is searched again at each call and cannot fill the
    // cache.
    static QHash<QString, QIcon> cache;
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return it.value();
    const Picture* p = find(kToolbar, key);
    if (!p)
        return QIcon();
    return cache[key] = make(*p, 16);
}

QIcon FormIcon(const QString& key)
{
    // A cache apart from the toolbar's is needed because "Backup" is a key in both tables: in a
    // shared one, whichever size was asked for first would be returned for both.
    static QHash<QString, QIcon> cache;
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return it.value();
    const Picture* p = find(kForms, key);
    if (!p)
        return QIcon();
    return cache[key] = make(*p, 32);
}

QIcon FormIcon(int index)
{
    // The check comes before the list access, which must not be out of range: 0, negative numbers
    // and 12 end here, while 11 reads entry 10, the last.
    if (index < 1 || index > FormKeys().size())
        return QIcon();
    return FormIcon(FormKeys().at(index - 1));
}

QPixmap TickPicture()
{
    // 225 x 210 twips: 15 x 14 pixels.
    QPixmap pm(15, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(2, 7.5);
    path.lineTo(6, 11.5);
    path.lineTo(13, 2.5);
    // The round ends reach 1.1 pixels past the points, so the tick spans about 0.9 to 14.1 across
    // and 1.4 to 12.6 down and just fits the 15 x 14 picture.
    p.setPen(QPen(QColor(0x1f, 0x6f, 0x2f), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    return pm;
}

}  // namespace shellicons
