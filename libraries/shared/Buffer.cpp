/*
 * Packs fixed-length records into one text behind an eight-character header, and turns DbFields
 * into that text and back. Initialize or SetState comes first, since it sets the record length the
 * other calls work with; Add then writes at m_next and moves it on, while Item reaches a record by
 * number. The counts live in the members and are written into the header only by GetState.
 * ToRecord and FromRecord must agree on the order and widths of the parts.
 */
#include "Buffer.h"

#include <algorithm>

namespace {

constexpr qsizetype kHeader = 8;

void putUnits(QString& data, qsizetype at, quint32 value, int bytes)
{
    // Two bytes per unit, low byte first.
    for (int i = 0; i < bytes; i += 2) {
        const quint16 lo = (value >> (8 * i)) & 0xFF;
        const quint16 hi = (value >> (8 * (i + 1))) & 0xFF;
        data[at + i / 2] = QChar(char16_t(lo | (hi << 8)));
    }
}

// A unit past the end reads as 0, so a state shorter than its header gives zeros for what is
// absent instead of an index out of range.
quint32 getUnits(const QString& data, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; i += 2) {
        const qsizetype pos = at + i / 2;
        const quint16 unit = pos < data.size() ? data[pos].unicode() : 0;
        v |= quint32(unit) << (8 * i);
    }
    return v;
}

}  // namespace

void Buffer::Initialize(qint16 iLength, qint32 lEstimatedCount)
{
    m_length = iLength;
    m_estimate = lEstimatedCount;
    m_capacity = lEstimatedCount;
    m_count = 0;
    // The product is taken in 64 bits because a 16-bit length times a 32-bit count can pass 32
    // bits. Three records of 320 take 960 + 8 + 1 = 969 characters.
    m_data = QString(qsizetype(qMax<qint64>(0, qint64(iLength) * lEstimatedCount)) + kHeader + 1, QLatin1Char(' '));
    m_next = kHeader;
}

void Buffer::Add(const QString& sData)
{
    if (m_count >= m_capacity) {
        // Room for half the estimate, in whole records, and never none.
        const qint32 step = qMax<qint32>(1, m_estimate / 2);
        // The old spare character becomes part of the new room and the last blank appended is the
        // new spare, so there is still exactly one.
        m_data.append(QString(qsizetype(step) * qMax<qint16>(m_length, 0), QLatin1Char(' ')));
        m_capacity += step;
    }
    const qsizetype n = qMin<qsizetype>(sData.size(), qMax<qint16>(m_length, 0));
    const qsizetype room = qMax<qsizetype>(0, m_data.size() - m_next);
    // As many characters go out as come in, so the text keeps its length.
    m_data.replace(m_next, qMin(n, room), sData.left(qMin(n, room)));
    m_next += m_length;
    ++m_count;
}

BufferState Buffer::GetState()
{
    // putUnits assigns to characters that must already exist, and a Buffer never initialized has
    // none.
    if (m_data.size() < kHeader)
        m_data.append(QString(kHeader - m_data.size(), QLatin1Char(' ')));
    putUnits(m_data, 0, quint16(m_length), 2);
    putUnits(m_data, 1, 0, 2);
    putUnits(m_data, 2, quint32(m_estimate), 4);
    putUnits(m_data, 4, quint32(m_capacity), 4);
    putUnits(m_data, 6, quint32(m_count), 4);
    // Room not yet filled is left behind: two records of 320 travel as 649 characters.
    return m_data.left(qsizetype(m_length) * m_count + kHeader + 1);
}

void Buffer::SetState(const BufferState& state)
{
    m_length = qint16(quint16(getUnits(state, 0, 2)));
    m_estimate = qint32(getUnits(state, 2, 4));
    m_capacity = qint32(getUnits(state, 4, 4));
    m_count = qint32(getUnits(state, 6, 4));
    m_data = state;
    // A restored buffer is read and rewritten in place; should a record be added
    // all the same, it goes after the last one rather than over the header.
    m_next = kHeader + qsizetype(qMax<qint16>(m_length, 0)) * qMax(m_count, 0);
}

qsizetype Buffer::recordStart(qint32 index) const
{
    // Record 1 starts at 8, right after the header; record 3 of length 320 starts at 648.
    return kHeader + qsizetype(m_length) * (qsizetype(index) - 1);
}

QString Buffer::Item(qint32 Index) const
{
    if (Index < 1 || m_length <= 0)
        return QString();
    const qsizetype start = recordStart(Index);
    // The bound is the text, not m_count, so callers keep Index within 1 to Count themselves.
    if (start >= m_data.size())
        return QString();
    return m_data.mid(start, m_length);
}

void Buffer::Item(qint32 Index, const QString& sData)
{
    if (Index < 1 || m_length <= 0)
        return;
    const qsizetype start = recordStart(Index);
    if (start >= m_data.size())
        return;
    // Taking the smallest of the three keeps the replaced and the new text equally long, so later
    // records do not shift.
    const qsizetype n = std::min({sData.size(), qsizetype(m_length), m_data.size() - start});
    m_data.replace(start, n, sData.left(n));
}

namespace {

QString part(const QString& value, int width)
{
    return value.left(width).leftJustified(width, QLatin1Char(' '));
}

}  // namespace

QString DbFieldRecord::ToRecord() const
{
    return part(ControlIndex, ControlIndexWidth) + part(TableName, TableNameWidth) + part(FieldName, FieldNameWidth)
           + part(DataType, DataTypeWidth) + part(FieldValue, FieldValueWidth);
}

DbFieldRecord DbFieldRecord::FromRecord(const QString& record)
{
    DbFieldRecord r;
    qsizetype at = 0;
    // Each call starts where the one before ended, so the calls below must keep the order of
    // ToRecord.
    const auto take = [&](int width) {
        const QString s = record.mid(at, width);
        at += width;
        return s;
    };
    r.ControlIndex = take(ControlIndexWidth).trimmed();
    r.TableName = take(TableNameWidth).trimmed();
    r.FieldName = take(FieldNameWidth).trimmed();
    r.DataType = take(DataTypeWidth);
    r.FieldValue = take(FieldValueWidth).trimmed();
    return r;
}

BufferState ToBufferState(const DbFields& fields)
{
    Buffer b;
    // One more than the fields, so the loop never has to grow the buffer.
    b.Initialize(DbFieldRecord::RecordLength, qint32(fields.size()) + 1);
    for (const DbField& f : fields)
        b.Add(DbFieldRecord{f.ControlIndex < 0 ? QString() : QString::number(f.ControlIndex), f.TableName, f.FieldName,
                            f.DataType, f.FieldValue}
                  .ToRecord());
    return b.GetState();
}

DbFields ToDbFields(const BufferState& state)
{
    Buffer b;
    b.SetState(state);
    DbFields out;
    for (qint32 i = 1; i <= b.Count(); ++i) {
        const DbFieldRecord r = DbFieldRecord::FromRecord(b.Item(i));
        bool ok = false;
        const qint64 index = r.ControlIndex.toLongLong(&ok);
        // A blank index fails to parse and becomes -1 again, the reverse of ToBufferState writing
        // a negative index as blank.
        out.append(DbField{ok ? index : -1, r.TableName, r.FieldName, r.DataType, r.FieldValue});
    }
    return out;
}
