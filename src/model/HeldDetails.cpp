#include "model/HeldDetails.h"

#include <QHashFunctions>

#include <zlib.h>

namespace tollix {

namespace {

// A small window: the details of one capture are a few kilobytes, and the
// compressor's state (about 40 KB at these settings, against 256 KB at
// zlib's defaults) is made once for each thread and reset between uses, so
// that a library's load does not allocate and hand back a large block for
// every capture.
constexpr int windowBits = 12;
constexpr int memoryLevel = 5;

class Deflater
{
public:
    Deflater()
    {
        m_ready = deflateInit2(&m_stream, Z_BEST_SPEED, Z_DEFLATED, -windowBits, memoryLevel,
                               Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    QByteArray compress(const QByteArray &bytes, const QByteArray &dictionary)
    {
        if (!m_ready || deflateReset(&m_stream) != Z_OK)
            return {};
        if (!dictionary.isEmpty() &&
            deflateSetDictionary(&m_stream, reinterpret_cast<const Bytef *>(dictionary.constData()),
                                 uInt(dictionary.size())) != Z_OK)
            return {};
        QByteArray out(qsizetype(deflateBound(&m_stream, uLong(bytes.size()))), Qt::Uninitialized);
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
        m_stream.avail_in = uInt(bytes.size());
        m_stream.next_out = reinterpret_cast<Bytef *>(out.data());
        m_stream.avail_out = uInt(out.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return {};
        out.resize(qsizetype(m_stream.total_out));
        // Made with room for the worst case, about twice what texts need.
        out.squeeze();
        return out;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

QByteArray inflated(const QByteArray &compressed, qsizetype size, const QByteArray &dictionary)
{
    z_stream stream{};
    if (inflateInit2(&stream, -windowBits) != Z_OK)
        return {};
    // A raw stream takes its dictionary before any input.
    if (!dictionary.isEmpty() &&
        inflateSetDictionary(&stream, reinterpret_cast<const Bytef *>(dictionary.constData()),
                             uInt(dictionary.size())) != Z_OK) {
        inflateEnd(&stream);
        return {};
    }
    QByteArray out(size, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const bool whole = result == Z_STREAM_END && qsizetype(stream.total_out) == size;
    inflateEnd(&stream);
    return whole ? out : QByteArray();
}

} // namespace

HeldDetails::HeldDetails(const QByteArray &bytes, qsizetype annotationCount,
                         const QByteArray &dictionary)
{
    thread_local Deflater deflater;
    QByteArray compressed = deflater.compress(bytes, dictionary);
    // Kept as they are when the compressor fails: nothing is lost for it.
    const bool stored = compressed.isEmpty();
    m_held = std::make_shared<const Held>(
        Held{stored ? bytes : std::move(compressed), stored ? -1 : bytes.size(), annotationCount});
}

QByteArray HeldDetails::bytes(const QByteArray &dictionary) const
{
    if (!m_held)
        return {};
    return m_held->size < 0 ? m_held->compressed
                            : inflated(m_held->compressed, m_held->size, dictionary);
}

qsizetype HeldDetails::annotationCount() const
{
    return m_held ? m_held->annotationCount : 0;
}

bool HeldDetails::operator==(const HeldDetails &other) const
{
    if (m_held == other.m_held)
        return true;
    return m_held && other.m_held && m_held->size == other.m_held->size &&
           m_held->compressed == other.m_held->compressed;
}

size_t qHash(const HeldDetails &details, size_t seed)
{
    return details.m_held ? ::qHash(details.m_held->compressed, seed) : ::qHash(0, seed);
}

} // namespace tollix
