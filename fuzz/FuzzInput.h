#pragma once
// Turns fuzzer bytes into the typed values a reader takes (argument lists, D-Bus style maps),
// so one byte string drives a structured input. Everything it returns is bounded by the bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>

namespace BrimvaleFuzz {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool atEnd() const { return m_offset >= m_size; }
    uint8_t byte() { return atEnd() ? 0 : m_data[m_offset++]; }
    // Up to the next 0x00 (or the end), as UTF-8.
    QByteArray bytes()
    {
        const size_t start = m_offset;
        while (m_offset < m_size && m_data[m_offset] != 0)
            ++m_offset;
        QByteArray piece(reinterpret_cast<const char*>(m_data + start), qsizetype(m_offset - start));
        if (m_offset < m_size)
            ++m_offset;
        return piece;
    }
    QString string() { return QString::fromUtf8(bytes()); }
    QByteArray rest()
    {
        QByteArray piece(reinterpret_cast<const char*>(m_data + m_offset), qsizetype(m_size - m_offset));
        m_offset = m_size;
        return piece;
    }

    // 0x00-separated pieces.
    QStringList strings()
    {
        QStringList list;
        while (!atEnd())
            list.append(string());
        return list;
    }

    // A map of up to `limit` entries; each entry is a type byte, a key and a value of that type,
    // so the reader meets wrong types, nested maps and lists as a peer could send them.
    QVariantMap map(int depth = 0, int limit = 32)
    {
        QVariantMap result;
        while (!atEnd() && result.size() < limit) {
            const uint8_t type = byte();
            const QString key = string();
            result.insert(key, value(type, depth));
        }
        return result;
    }

private:
    QVariant value(uint8_t type, int depth)
    {
        switch (type % 8) {
        case 0: return string();
        case 1: return qint64(QString::fromLatin1(bytes()).toLongLong());
        case 2: return QString::fromLatin1(bytes()).toDouble();
        case 3: return bool(byte() & 1);
        case 4: {
            QStringList list;
            for (int count = byte() % 8; count > 0 && !atEnd(); --count)
                list.append(string());
            return list;
        }
        case 5: return depth < 3 ? QVariant(map(depth + 1, byte() % 8)) : QVariant(string());
        case 6: return int(QString::fromLatin1(bytes()).toInt());
        default: return bytes();
        }
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

} // namespace BrimvaleFuzz
