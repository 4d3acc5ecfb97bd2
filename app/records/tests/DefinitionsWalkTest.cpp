// One walk over every form of Defs.db: it builds, its fields map to columns of
// its tables, its combo lists and delete checks exist, the fields the screen
// rules name are there with the control type the rules expect, and, laid out at
// 96 dpi, no two visible controls of one tab overlap and every text fits.
#include "RecordsTestSupport.h"

#include "cmnDbExecute.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QSet>

#include <functional>

using namespace recordstest;

namespace {

// Where a rule's field exists: in every edition, or only in the layout with a
// state combo (AUS, USA, CAN) or with a region text (the others); in both modes
// or only where several users share the database.
enum class Layout { Any, StateCombo, Region };

// One expectation about a form's field. A row is checked only where its layout and mode conditions
// hold; elsewhere it is skipped, so it never demands that the field be absent. A field that
// changes with the edition therefore gets two rows: form 3's field 72 is a combo under StateCombo
// and a text box under Region.
struct RuleField {
    int form;
    int field;
    CtlType type;  // None: any control
    // The two conditions have defaults so that most rows give three values. The initialisers go by
    // position, so a row that sets multiUserOnly has to spell out the layout too, as form 3's
    // field 130 does with Layout::Any.
    Layout layout = Layout::Any;
    bool multiUserOnly = false;
};

// The fields the screen rules name. A screen with rules adds its rows here.
const RuleField RuleFields[] = {
    {1, 30, CtlType::Check},
    {1, 99, CtlType::Text, Layout::Region},
    {1, 100, CtlType::Combo},
    {1, 102, CtlType::Combo, Layout::StateCombo},
    {1, 104, CtlType::Text},
    {1, 170, CtlType::Text},
    {1, 220, CtlType::Combo},
    {1, 230, CtlType::Check},
    {1, 525, CtlType::Check},
    {1, 530, CtlType::Combo},
    {1, 540, CtlType::Combo},
    {1, 580, CtlType::Date},
    {1, 535, CtlType::Check},
    {1, 500, CtlType::Text},
    {1, 520, CtlType::Text},
    {1, 1500, CtlType::Text},
    {1, 1520, CtlType::Combo},
    {1, 1530, CtlType::Date},
    {1, 1540, CtlType::Combo},
    {1, 1550, CtlType::Check},
    {1, 1580, CtlType::Combo},
    {1, 1582, CtlType::Text},
    {1, 1585, CtlType::Text},
    {1, 1587, CtlType::Check},
    {1, 1588, CtlType::Text},
    {1, 1589, CtlType::Combo},
    {1, 1590, CtlType::Combo},
    {1, 1600, CtlType::Text},
    {1, 1610, CtlType::Text},
    {1, 1620, CtlType::Text},
    {1, 1630, CtlType::Text},
    {1, 1640, CtlType::Text},
    {1, 1700, CtlType::Text},
    {1, 1710, CtlType::Text},
    {1, 1735, CtlType::Text},
    {1, 1737, CtlType::Text},
    {1, 1740, CtlType::Text},
    {1, 1755, CtlType::Text},
    {1, 2040, CtlType::Text},
    {1, 2045, CtlType::Text},
    {1, 2047, CtlType::Text},
    {1, 2050, CtlType::Text},
    {1, 2055, CtlType::Check},
    {3, 1, CtlType::Text},
    {3, 40, CtlType::Check},
    {3, 70, CtlType::Combo},
    {3, 72, CtlType::Combo, Layout::StateCombo},
    {3, 72, CtlType::Text, Layout::Region},
    {3, 74, CtlType::Text},
    {3, 130, CtlType::Check, Layout::Any, true},
    {3, 140, CtlType::Text, Layout::Any, true},
    {3, 150, CtlType::Text, Layout::Any, true},
    {3, 160, CtlType::Combo, Layout::Any, true},
    {5, 1, CtlType::Text},
    {5, 75, CtlType::Check},
    {5, 77, CtlType::Check},
    {5, 78, CtlType::Check},
    {5, 80, CtlType::Check},
    {5, 90, CtlType::Text},
    {5, 100, CtlType::Text},
    {5, 110, CtlType::Text},
    {8, 10, CtlType::Text},
    {8, 20, CtlType::Text},
    {9, 1, CtlType::Text},
    {9, 30, CtlType::Combo},
    {9, 35, CtlType::Combo},
    {9, 40, CtlType::Text},
    {9, 50, CtlType::Memo},
    {10, 1, CtlType::Text},
    {13, 10, CtlType::Text},
    {13, 20, CtlType::Combo},
    {13, 30, CtlType::Date},
    {13, 40, CtlType::Combo},
    {13, 50, CtlType::Combo},
    {13, 60, CtlType::Combo},
    {13, 120, CtlType::Combo},
    {13, 130, CtlType::Text},
    {13, 160, CtlType::Text},
    {13, 170, CtlType::Check},
    {13, 180, CtlType::Text},
    {13, 190, CtlType::Combo},
    {13, 230, CtlType::Text},
    {13, 240, CtlType::Text},
    {13, 245, CtlType::Text},
    {13, 250, CtlType::Text},
    {13, 260, CtlType::Text},
    {13, 270, CtlType::Text},
    {13, 275, CtlType::Text},
    {13, 280, CtlType::Text},
    {13, 290, CtlType::None},
    {13, 300, CtlType::Text},
    {10, 55, CtlType::Check},
    {10, 60, CtlType::Check},
    {16, 10, CtlType::Text},
    {16, 30, CtlType::Check},
    {16, 60, CtlType::Text},
    {16, 70, CtlType::Combo},
    {16, 80, CtlType::Text},
    {16, 90, CtlType::Combo},
    {16, 100, CtlType::Combo},
    // The mail-out kinds' criteria of the reports screen, kind k at 100k + 1900.
    {4, 2000, CtlType::Date},
    {4, 2010, CtlType::Date},
    {4, 2020, CtlType::Combo},
    {4, 2030, CtlType::Combo},
    {4, 2040, CtlType::Combo},
    {4, 2050, CtlType::Check},
    {4, 2100, CtlType::Date},
    {4, 2110, CtlType::Date},
    {4, 2120, CtlType::Combo},
    {4, 2130, CtlType::Combo},
    {4, 2140, CtlType::Combo},
    {4, 2150, CtlType::Check},
    {4, 2200, CtlType::Date},
    {4, 2210, CtlType::Date},
    {4, 2220, CtlType::Combo},
    {4, 2230, CtlType::Combo},
    {4, 2240, CtlType::Combo},
    {4, 2250, CtlType::Check},
    {4, 2300, CtlType::Combo},
    {4, 2310, CtlType::Combo},
    {4, 2320, CtlType::Combo},
    {4, 2330, CtlType::Combo},
    {4, 2340, CtlType::Combo},
    {4, 2350, CtlType::Check},
    {4, 2400, CtlType::Combo},
    {4, 2410, CtlType::Combo},
    {4, 2420, CtlType::Combo},
    {4, 2430, CtlType::Combo},
    {4, 2440, CtlType::Combo},
    {4, 2450, CtlType::Check},
};

// Extra controls the rules reach by family and index.
struct RuleExtra {
    // A control that is looked up by family name and index instead of a field id. Only its
    // presence is checked, not its type, and there is no layout condition here.
    int form;
    const char* family;
    int index;
    bool multiUserOnly = false;
};
const RuleExtra RuleExtras[] = {
    {1, "grdData", 4},
    {1, "chkGridFilter", 1},
    {1, "txtGridSearch", 4},
    {1, "grdItems", 3},
    {1, "cmdDeleteInvoiceItem", 1},
    {3, "linData", 0},
    {5, "lblHeading", 0},
    {5, "lblHeading", 1},
    {5, "linData", 1},
    {10, "lblHeading", 0},
    {10, "linData", 0},
    {13, "grdItems", 0},
};

struct Variant {
    const char* edition;
    bool multiUser;
};
// The runs together cover both modes and both layouts, but not every pairing: the one Region
// edition runs single-user. A rule row that was both Layout::Region and multiUserOnly would match
// none of them, so such a row needs a further variant here.
const Variant Variants[] = {{"USA", false}, {"USA", true}, {"UKG", false}, {"AUS", true}};

using enginetest::Describe;
using enginetest::TextRoom;

// Shows each part of a built screen in turn and hands its number to fn: tab by
// tab, or, on a screen without tabs whose objects take turns in one place (the
// reports screen's criteria), object by object.
void ShowEachPart(RecordScreen* s, const std::function<void(int)>& fn)
{
    // The screen has to be shown first, because a child widget reports isVisible() only when its
    // parents are shown too; otherwise the callbacks would find nothing to measure.
    s->show();
    // The distinct object numbers, in the order in which the fields first name them. Fields with
    // objects 0, 0, 2 give the list 0, 2 and so two parts.
    QList<int> objectsWithFields;
    for (const FieldDef& d : s->Fields)
        if (!objectsWithFields.contains(d.ObjectIndex))
            objectsWithFields << d.ObjectIndex;
    // Tabs take precedence. A screen without tabs whose fields all belong to one object has a
    // single part, and fn is then called once with nothing switched.
    const bool byObject = !s->hasTabs && objectsWithFields.size() > 1;
    const int tabs = s->hasTabs ? int(s->Tabs.size()) : byObject ? int(objectsWithFields.size()) : 1;
    // Parts count from 1, as ShowTab is given them, while the object list counts from 0, hence the
    // t - 1 below.
    for (int t = 1; t <= tabs; ++t) {
        if (s->hasTabs)
            s->ShowTab(t);
        if (byObject)
            basFormSetup::HideShowFieldsByObject(*s, objectsWithFields[t - 1]);
        fn(t);
    }
}

class DefinitionsWalk : public RecordsTest {};

// The command names and combo lists are read once, as they serve all variants; then every form is
// built again under each variant and put through the same checks. Most checks are EXPECTs, so one
// run reports many faulty fields, while an ASSERT marks a point after which the form cannot be
// examined.
TEST_F(DefinitionsWalk, EveryFormBuildsMapsItsFieldsAndLaysOutCleanly)
{
    // Forms with records; a fixed dialog (the bulk e-mail sender) keeps only its size here.
    const QList<QStringList> forms = Rows(defsPath, QStringLiteral("SELECT frmId FROM FormMaster WHERE frmId < 900 "
                                                                  "AND frmId IN (SELECT fobFormId FROM FormObjects) "
                                                                  "ORDER BY frmId"));
    // Without this an empty result would let the test pass with no form looked at.
    ASSERT_FALSE(forms.isEmpty());

    QSet<QString> commands;
    for (const auto& c : cmnDbExecute::LoadCommandCatalogue(QStringLiteral("QuorvelDbSql")))
        commands.insert(c.name);
    QSet<QString> comboLists;
    // The inner join drops a combo list whose command id has no row in SqlCommands. Such a list is
    // missing from the set, so a field that uses it fails further down.
    for (const QStringList& r : Rows(defsPath, QStringLiteral("SELECT cblId, scdName FROM ComboList "
                                                              "JOIN SqlCommands ON scdId = cblSqlCommandId"))) {
        comboLists.insert(r[0]);
        EXPECT_TRUE(commands.contains(r[1])) << "combo list " << r[0].toStdString() << " runs unknown command "
                                             << r[1].toStdString();
    }
    // The columns of every table and view of the application database.
    auto columns = [this](const QString& table) {
        QSet<QString> out;
        // An unknown table gives no rows rather than an error, so a wrong table name shows up as a
        // missing column. Names are lowered here and at the lookup because SQLite ignores case in
        // column names.
        for (const QStringList& r : Rows(dbPath, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table)))
            out.insert(r[0].toLower());
        return out;
    };

    for (const Variant& v : Variants) {
        const QString edition = QString::fromLatin1(v.edition);
        // UKG is the only edition in Variants with a region text. Another edition of that layout
        // has to be excluded here as well, or its StateCombo rows would be applied to it.
        const bool stateCombo = edition != QLatin1String("UKG");
        OpenSession(edition, v.multiUser);
        basMain::Session().sopUseTax1 = true;
        basMain::Session().sopUseTax2 = true;
        basMain::Session().sopTax1Name = QStringLiteral("GST");
        basMain::Session().sopTax2Name = QStringLiteral("PST");
        for (const QStringList& f : forms) {
            const int formId = f[0].toInt();
            SCOPED_TRACE(QStringLiteral("form %1, %2 %3").arg(formId).arg(edition, v.multiUser ? "M" : "S").toStdString());
            // Drops what earlier forms asked, so that the messages checked below belong to this
            // build.
            prompter->asked.clear();
            RecordScreen* s = Build(formId);
            // A form that fails to build ends the whole test, since everything below works on the
            // screen; a mere message is recorded and the walk goes on.
            ASSERT_TRUE(built) << Messages().join("\n").toStdString();
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();

            // Columns, combo lists.
            for (const FieldDef& d : s->Fields) {
                SCOPED_TRACE(QStringLiteral("field %1").arg(d.FieldId).toStdString());
                // A field without a name has no column to look for. A named one must exist in both
                // tables, the one it is viewed from and the one it is updated in.
                if (!d.FieldName.isEmpty()) {
                    EXPECT_TRUE(columns(d.ViewTable).contains(d.FieldName.toLower())) << d.ViewTable.toStdString();
                    EXPECT_TRUE(columns(d.UpdateTable).contains(d.FieldName.toLower())) << d.UpdateTable.toStdString();
                }
                // A negative id means the field has no list; 0 is looked up like any other id. The
                // set holds text, as Rows returns it, hence the conversion.
                if (d.ComboId >= 0) {
                    EXPECT_TRUE(comboLists.contains(QString::number(d.ComboId)));
                }
            }
            for (const ObjectDef& o : s->Objects) {
                // One string can hold several command names joined by '~'. Empty parts are
                // skipped, so an empty string checks nothing and "A~~B" checks A and B.
                for (const QString& c : o.DeleteCheckCommand.split(QLatin1Char('~'), Qt::SkipEmptyParts)) {
                    EXPECT_TRUE(commands.contains(c)) << "delete check " << c.toStdString();
                }
            }

            // The fields and extra controls the rules name.
            for (const RuleField& r : RuleFields) {
                // For UKG in single-user mode this skips form 3's field 130 (multi-user only) and
                // the combo row of field 72, and leaves the text row of field 72 to be checked.
                if (r.form != formId || (r.multiUserOnly && !v.multiUser)
                    || (r.layout == Layout::StateCombo && !stateCombo) || (r.layout == Layout::Region && stateCombo))
                    continue;
                const int i = s->Index(r.field);
                // This must stop the test, because i indexes Fields just below.
                ASSERT_GE(i, 0) << "field " << r.field;
                if (r.type != CtlType::None) {
                    EXPECT_EQ(s->Fields[i].ControlType, r.type) << "field " << r.field;
                }
            }
            for (const RuleExtra& r : RuleExtras) {
                if (r.form == formId && (!r.multiUserOnly || v.multiUser)) {
                    EXPECT_NE(s->ExtraElement(QString::fromLatin1(r.family), r.index), nullptr)
                        << r.family << "(" << r.index << ")";
                }
            }

            // Layout, tab by tab.
            ShowEachPart(s, [&](int t) {
                // Only direct children of the container are taken. They share one coordinate
                // system, which makes their geometries comparable, and the inner parts of a
                // compound control are not mistaken for overlapping neighbours.
                QList<QWidget*> shown, textOnly;
                for (QWidget* w : s->FieldContainer()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (w->isVisible())
                        shown << w;
                // The list filter box and the like stand outside the fields, placed by the screen.
                for (QWidget* w : s->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (w->isVisible() && w != s->FieldContainer())
                        textOnly << w;
                // These widgets have another parent than the fields, so their positions are not
                // compared; only their text is measured.
                for (QWidget* w : textOnly) {
                    QString text;
                    const int room = TextRoom(w, text);
                    // A negative room or an empty text means there is nothing to measure. Text
                    // exactly as wide as its room passes.
                    if (room >= 0 && !text.isEmpty()) {
                        EXPECT_LE(QFontMetrics(w->font()).horizontalAdvance(text), room)
                            << "clipped: " << Describe(w).toStdString();
                    }
                }
                for (int a = 0; a < shown.size(); ++a) {
                    QString text;
                    const int room = TextRoom(shown[a], text);
                    if (room >= 0 && !text.isEmpty()) {
                        EXPECT_LE(QFontMetrics(shown[a]->font()).horizontalAdvance(text), room)
                            << "clipped: " << Describe(shown[a]).toStdString();
                    }
                    // Starting at a + 1 compares each pair once and no control with itself: four
                    // controls give six comparisons. Rectangles that only touch do not intersect,
                    // but one lying wholly inside another does.
                    for (int b = a + 1; b < shown.size(); ++b)
                        EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
                            << "tab " << t << ": " << Describe(shown[a]).toStdString() << " overlaps "
                            << Describe(shown[b]).toStdString();
                }
            });
        }
    }
}

// Every form with a date field is rebuilt for each pairing of font and locale, and the text of
// each visible date box is measured against its room. Edition and mode stay fixed; only font and
// locale vary.
TEST_F(DefinitionsWalk, EveryDateBoxShowsItsDatesWholeInEveryLocaleAndFont)
{
    // DISTINCT builds a form with several date fields once per pairing.
    const QList<QStringList> forms =
        Rows(defsPath, QStringLiteral("SELECT DISTINCT ctlFormId FROM ScreenFieldControls WHERE ctlType = 'D' "
                                      "AND ctlFormId < 900 ORDER BY ctlFormId"));
    ASSERT_FALSE(forms.isEmpty());
    OpenSession(QStringLiteral("USA"), false);
    // A default-constructed QLocale copies the current default, so it has to be taken before the
    // loop changes it.
    const QLocale previous;
    for (const char* family : enginetest::DeskFonts) {
        // Lives for one round of the outer loop, so the screens of all the locales are built while
        // it exists.
        const enginetest::UsingFont font(family);
        EXPECT_TRUE(font.installed) << family;
        for (const char* locale : {"C", "en_US", "en_AU", "en_IN", "es_ES", "de_DE", "de_CH", "en_GB", "sv_SE"}) {
            // Set before Build, since the default locale is what newly created widgets start with.
            QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
            for (const QStringList& f : forms) {
                SCOPED_TRACE(QStringLiteral("%1 %2 form %3")
                                 .arg(QString::fromLatin1(family), QString::fromLatin1(locale), f[0])
                                 .toStdString());
                RecordScreen* s = Build(f[0].toInt());
                ASSERT_TRUE(built) << Messages().join("\n").toStdString();
                int boxes = 0;
                ShowEachPart(s, [&](int) {
                    // This search goes through all levels, unlike the layout walk, because
                    // positions are not compared here.
                    for (NullableDateTimeEdit* box : s->FieldContainer()->findChildren<NullableDateTimeEdit*>()) {
                        if (!box->isVisible())
                            continue;
                        ++boxes;
                        QString text;
                        const int room = TextRoom(box, text);
                        // Measured with the inner editor's font, as the editor draws the text. A
                        // negative room is not skipped here: it fails, since no text is narrower
                        // than 0.
                        EXPECT_LE(QFontMetrics(box->editor()->font()).horizontalAdvance(text), room)
                            << "clipped: " << box->objectName().toStdString() << " \"" << text.toStdString() << "\"";
                    }
                });
                // Counted over all parts of the screen. Without it a form whose date boxes never
                // became visible would pass unmeasured.
                EXPECT_GT(boxes, 0);
            }
        }
    }
    QLocale::setDefault(previous);
}

}  // namespace
