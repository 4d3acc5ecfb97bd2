#pragma once
// A list of fixed-length text records kept in one text, and the state text that
// carries the whole list between the program and the data layer:
//
//   characters 1-8   header: 16 bytes, two per 16-bit unit, low byte first:
//                    record length (16-bit), 0 (16-bit), estimated count,
//                    capacity, record count (32-bit each)
//   then             the records, record length characters each
//   then             one spare character
//
// The header units are raw binary and may be zero, so a state must travel as a
// counted text of 16-bit units (QString does), never through a character set
// conversion or a zero-terminated string.
#include "DbField.h"

#include <QString>

using BufferState = QString;

class Buffer {
public:
    // Starts an empty list of records of iLength characters, with room for
    // lEstimatedCount records; adding more grows it by half the estimate at a time.
    void Initialize(qint16 iLength, qint32 lEstimatedCount);
    // Appends a record: at most Length() characters of sData; a shorter text leaves
    // the rest of the record as it was (blank in a fresh buffer).
    void Add(const QString& sData);
    BufferState GetState();
    // Takes a state made by GetState; the records can then be read and rewritten
    // in place with Item.
    void SetState(const BufferState& state);
    // Record Index (1-based); fewer characters if the text ends early, none past it.
    QString Item(qint32 Index) const;
    // Overwrites record Index with at most Length() characters, never past the end.
    void Item(qint32 Index, const QString& sData);
    qint32 Count() const { return m_count; }
    qint32 Length() const { return m_length; }

private:
    qsizetype recordStart(qint32 index) const;

    QString m_data;
    qint16 m_length = 0;
    qint32 m_estimate = 0;
    qint32 m_capacity = 0;
    qint32 m_count = 0;
    qsizetype m_next = 8;  // 0-based position of the next record
};

// One 320-character record of a field buffer: parts left-aligned and blank-padded,
// a longer value cut to the width. Readers trim TableName, FieldName and FieldValue;
// DataType is compared as it stands.
struct DbFieldRecord {
    static constexpr int ControlIndexWidth = 4;
    static constexpr int TableNameWidth = 30;
    static constexpr int FieldNameWidth = 30;
    static constexpr int DataTypeWidth = 1;
    static constexpr int FieldValueWidth = 255;
    static constexpr int RecordLength = 320;

    QString ControlIndex;
    QString TableName;
    QString FieldName;
    QString DataType;
    QString FieldValue;

    QString ToRecord() const;
    static DbFieldRecord FromRecord(const QString& record);
};

// The typed field records in the buffer's wire form and back, for a peer that
// wants that form. The wire form cuts each part to its width and the reader
// trims blanks: what travels whole between the program's own parts is DbFields.
BufferState ToBufferState(const DbFields& fields);
DbFields ToDbFields(const BufferState& state);
