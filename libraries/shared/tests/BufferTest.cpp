#include "Buffer.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

DbFieldRecord field(int i)
{
    return {QString::number(i), QStringLiteral("Customer"), QStringLiteral("cstField%1").arg(i), QStringLiteral("S"),
            QStringLiteral("value %1").arg(i)};
}

QList<quint16> header(const QString& state)
{
    QList<quint16> units;
    for (int i = 0; i < 8 && i < state.size(); ++i)
        units << state[i].unicode();
    return units;
}

}  // namespace

TEST(Buffer, EmptyBufferState)
{
    Buffer b;
    b.Initialize(320, 4);
    const BufferState s = b.GetState();
    ASSERT_EQ(s.size(), 9);
    // Length 320, reserved 0, estimate 4, capacity 4, count 0; two bytes a unit, low first.
    EXPECT_EQ(header(s), QList<quint16>({320, 0, 4, 0, 4, 0, 0, 0}));
    EXPECT_EQ(s[8], QLatin1Char(' '));
    EXPECT_EQ(b.Count(), 0);
}

TEST(Buffer, StateRoundTripsWhateverTheEstimate)
{
    for (qint32 estimate : {0, 1, 2, 3, 7, 20}) {
        Buffer b;
        b.Initialize(DbFieldRecord::RecordLength, estimate);
        for (int i = 1; i <= 11; ++i)
            b.Add(field(i).ToRecord());
        const BufferState s = b.GetState();
        ASSERT_EQ(s.size(), 9 + 320 * 11) << estimate;
        EXPECT_EQ(s[s.size() - 1], QLatin1Char(' '));

        // The state crosses as a text; the reader gets the same records back.
        const BufferState travelled = QString(s.constData(), s.size());
        Buffer r;
        r.SetState(travelled);
        EXPECT_EQ(r.Count(), 11);
        EXPECT_EQ(r.Length(), 320);
        for (int i = 1; i <= 11; ++i) {
            const DbFieldRecord f = DbFieldRecord::FromRecord(r.Item(i));
            EXPECT_EQ(f.FieldName, QStringLiteral("cstField%1").arg(i)) << estimate;
            EXPECT_EQ(f.FieldValue, QStringLiteral("value %1").arg(i));
        }
        EXPECT_EQ(r.GetState(), s) << estimate;
    }
}

TEST(Buffer, ItemWriteChangesOnlyWhatItCovers)
{
    Buffer b;
    b.Initialize(10, 3);
    b.Add(QStringLiteral("aaaaaaaaaa"));
    b.Add(QStringLiteral("bbbbbbbbbb"));
    b.Add(QStringLiteral("cccccccccc"));
    Buffer r;
    r.SetState(b.GetState());
    r.Item(2, QStringLiteral("XY"));
    EXPECT_EQ(r.Item(1), "aaaaaaaaaa");
    EXPECT_EQ(r.Item(2), "XYbbbbbbbb");
    EXPECT_EQ(r.Item(3), "cccccccccc");
    // Never more than a record, never past the end.
    r.Item(3, QStringLiteral("0123456789TOO LONG"));
    EXPECT_EQ(r.Item(3), "0123456789");
    const BufferState s = r.GetState();
    EXPECT_EQ(s.size(), 9 + 30);
    EXPECT_EQ(s.mid(8, 30), "aaaaaaaaaaXYbbbbbbbb0123456789");
    EXPECT_EQ(r.Item(4), " ");  // only the spare character is left
    EXPECT_EQ(r.Item(5), QString());
}

TEST(Buffer, AddCutsLongAndKeepsBlanksAfterShort)
{
    Buffer b;
    b.Initialize(5, 2);
    b.Add(QStringLiteral("abcdefgh"));
    b.Add(QStringLiteral("xy"));
    EXPECT_EQ(b.Item(1), "abcde");
    EXPECT_EQ(b.Item(2), "xy   ");
}

TEST(Buffer, ZeroHeaderUnitsCrossIntact)
{
    // 65536 one-character records: the count's low unit is 0 and its high unit 1.
    Buffer b;
    b.Initialize(1, 70000);
    for (int i = 0; i < 65536; ++i)
        b.Add(QString(QChar(u'a' + i % 26)));
    const BufferState s = b.GetState();
    EXPECT_EQ(header(s), QList<quint16>({1, 0, 70000 & 0xFFFF, 70000 >> 16, 70000 & 0xFFFF, 70000 >> 16, 0, 1}));
    Buffer r;
    r.SetState(QString(s));
    EXPECT_EQ(r.Count(), 65536);
    EXPECT_EQ(r.Item(65536), QString(QChar(u'a' + 65535 % 26)));
}

TEST(Buffer, FieldRecordLayout)
{
    DbFieldRecord f{QStringLiteral("12"), QStringLiteral("Pet"), QStringLiteral("petName"), QStringLiteral("S"),
                    QString(300, QLatin1Char('v'))};
    const QString rec = f.ToRecord();
    ASSERT_EQ(rec.size(), 320);
    EXPECT_EQ(rec.left(4), "12  ");
    EXPECT_EQ(rec.mid(4, 30), QStringLiteral("Pet").leftJustified(30));
    EXPECT_EQ(rec.mid(34, 30), QStringLiteral("petName").leftJustified(30));
    EXPECT_EQ(rec.mid(64, 1), "S");
    EXPECT_EQ(rec.mid(65), QString(255, QLatin1Char('v')));

    DbFieldRecord g = DbFieldRecord::FromRecord(DbFieldRecord{{}, QStringLiteral(" Pet "), QStringLiteral("a"),
                                                              QStringLiteral(" "), QStringLiteral("  x y  ")}
                                                    .ToRecord());
    EXPECT_EQ(g.TableName, "Pet");
    EXPECT_EQ(g.DataType, " ");  // compared as it stands
    EXPECT_EQ(g.FieldValue, "x y");
}

TEST(Buffer, AdapterBetweenTypedRecordsAndTheWireForm)
{
    const DbFields typed{DbField{7, QStringLiteral("Pet"), QStringLiteral("petName"), QStringLiteral("S"), QStringLiteral("Rex")},
                         DbField{-1, QStringLiteral("Pet"), QStringLiteral("petNotes"), QStringLiteral("M"),
                                 QStringLiteral(" ") + QString(300, QLatin1Char('n'))}};
    const DbFields back = ToDbFields(ToBufferState(typed));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].ControlIndex, 7);
    EXPECT_EQ(back[0].FieldValue, "Rex");
    EXPECT_EQ(back[1].ControlIndex, -1);
    // The wire form's limits: cut to 255, then trimmed.
    EXPECT_EQ(back[1].FieldValue, QString(254, QLatin1Char('n')));
}
