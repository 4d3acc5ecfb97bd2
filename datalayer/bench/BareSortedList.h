#pragma once
// The least work a plain Qt and SQLite program does to have a long list (every
// customer) in the desk's order, the reference of the customers' lists: the
// rows read bare through the sqlite3 C API without ORDER BY, each distinct
// text of the order's columns given its collation key (QCollator::sortKey in
// the desk's language) once and kept for the next read, the distinct texts
// sorted by their keys and the rows counted into place by rank, key by key.
// The rows are kept, so a list shown again with nothing changed need not be
// read at all (rows(), text()).
#include "BenchSupport.h"
#include "TextOrder.h"

#include <QByteArray>
#include <QCollator>
#include <QString>
#include <numeric>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bench {

class BareSortedList {
public:
    // sql without ORDER BY; keys: the result columns it is sorted by, in turn.
    BareSortedList(sqlite3* db, const char* sql, std::vector<int> keys) : m_db(db), m_keys(std::move(keys))
    {
        Check(db, sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr), sql);
        m_columns = sqlite3_column_count(m_stmt);
    }
    ~BareSortedList() { sqlite3_finalize(m_stmt); }
    BareSortedList(const BareSortedList&) = delete;
    BareSortedList& operator=(const BareSortedList&) = delete;

    // Reads the rows again and puts them in order; the row count.
    long read()
    {
        m_bytes.clear();
        m_cells.clear();
        int rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
            for (int c = 0; c < m_columns; ++c) {
                Cell cell;
                cell.type = sqlite3_column_type(m_stmt, c);
                if (cell.type == SQLITE_INTEGER) {
                    cell.whole = sqlite3_column_int64(m_stmt, c);
                } else if (cell.type != SQLITE_NULL) {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
                    cell.whole = m_bytes.size();
                    cell.size = sqlite3_column_bytes(m_stmt, c);
                    m_bytes.append(t, cell.size);
                }
                m_cells.push_back(cell);
            }
        }
        Check(m_db, rc, "step");
        sqlite3_reset(m_stmt);
        sort();
        return rows();
    }
    long rows() const { return long(m_order.size()); }
    int columns() const { return m_columns; }
    // Column c of the i-th row in order.
    QString text(long i, int c) const
    {
        const Cell& cell = at(m_order[size_t(i)], c);
        if (cell.type == SQLITE_INTEGER)
            return QString::number(cell.whole);
        return cell.type == SQLITE_NULL ? QString() : QString::fromUtf8(m_bytes.constData() + cell.whole, cell.size);
    }
    qint64 whole(long i, int c) const { return at(m_order[size_t(i)], c).whole; }

private:
    struct Cell {
        int type = SQLITE_NULL;
        qint64 whole = 0;  // a whole number, or where a text starts in m_bytes
        int size = 0;
    };
    const Cell& at(size_t row, int c) const { return m_cells[row * size_t(m_columns) + size_t(c)]; }

    void sort()
    {
        const size_t n = m_cells.size() / size_t(m_columns);
        m_order.resize(n);
        std::iota(m_order.begin(), m_order.end(), 0u);
        std::vector<quint32> placed(n);
        const QCollator& collator = zx::DeskCollator();
        for (auto k = m_keys.crbegin(); k != m_keys.crend(); ++k) {
            // Each distinct text once; null is distinct value 0.
            std::unordered_map<std::string_view, quint32> distinct;
            std::vector<const QCollatorSortKey*> keyOf{nullptr};
            std::vector<quint32> of(n);
            for (size_t r = 0; r < n; ++r) {
                const Cell& cell = at(r, *k);
                if (cell.type == SQLITE_NULL)
                    continue;
                const std::string_view text(m_bytes.constData() + cell.whole, size_t(cell.size));
                const auto [it, added] = distinct.try_emplace(text, quint32(keyOf.size()));
                if (added) {
                    auto key = m_sortKeys.find(std::string(text));
                    if (key == m_sortKeys.end())
                        key = m_sortKeys.emplace(std::string(text), collator.sortKey(QString::fromUtf8(text.data(), qsizetype(text.size())))).first;
                    keyOf.push_back(&key->second);
                }
                of[r] = it->second;
            }
            std::vector<quint32> byKey(keyOf.size());
            std::iota(byKey.begin(), byKey.end(), 0u);
            std::sort(byKey.begin() + 1, byKey.end(),
                      [&](quint32 a, quint32 b) { return keyOf[a]->compare(*keyOf[b]) < 0; });
            std::vector<quint32> rank(keyOf.size());
            quint32 next = 0;
            for (size_t i = 1; i < byKey.size(); ++i) {
                if (i > 1 && keyOf[byKey[i - 1]]->compare(*keyOf[byKey[i]]) != 0)
                    ++next;
                rank[byKey[i]] = next + 1;
            }
            std::vector<quint32> start(next + 3, 0);
            for (quint32 v : of)
                ++start[rank[v] + 1];
            std::partial_sum(start.begin(), start.end(), start.begin());
            for (quint32 row : m_order)
                placed[start[rank[of[row]]]++] = row;
            m_order.swap(placed);
        }
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    std::vector<int> m_keys;
    int m_columns = 0;
    QByteArray m_bytes;
    std::vector<Cell> m_cells;
    std::vector<quint32> m_order;
    std::unordered_map<std::string, QCollatorSortKey> m_sortKeys;
};

}  // namespace bench
