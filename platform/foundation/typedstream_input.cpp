// Bounds-checked reading of typedstream bytes: the header and byte runs.
#include "platform/foundation/typedstream_input.h"

using namespace TypedStream;

bool TypedStreamInput::readHeader(QString *error)
{
    auto fail = [error](const char *message) {
        *error = QString::fromLatin1(message);
        return false;
    };
    // The header is a version byte, a signature length byte and the signature. A shorter input is
    // refused before any of it is read, so the fixed offsets below stay in bounds.
    if (m_size < 2 + signatureLength)
        return fail("too short for a typedstream header");
    const auto version = m_bytes[0];
    if (version != streamerVersion)
        return fail("unsupported typedstream version");
    if (m_bytes[1] != signatureLength)
        return fail("not a typedstream (bad signature length)");
    const uchar *signature = m_bytes + 2;
    // The signature that matches fixes m_bigEndian. readFixed uses it for every multi-byte integer
    // and real after this, including the system version read just below.
    if (std::memcmp(signature, littleEndianSignature, signatureLength) == 0)
        m_bigEndian = false;
    else if (std::memcmp(signature, bigEndianSignature, signatureLength) == 0)
        m_bigEndian = true;
    else
        return fail("not a typedstream (bad signature)");
    m_pos = 2 + signatureLength;
    int head;
    qint64 system;
    // The system version is an ordinary integer: a head byte, and after a tag its 2, 4 or 8 bytes,
    // read unsigned.
    if (!readHead(head) || !readInteger(head, true, system))
        return fail("truncated typedstream header");
    m_systemVersion = int(system);
    return true;
}

std::optional<QByteArray> TypedStreamInput::readBytes(qint64 count)
{
    // A negative count, or one past the end, returns nothing and leaves the position where it was.
    if (count < 0 || count > remaining())
        return std::nullopt;
    QByteArray bytes = m_data.mid(m_pos, count);
    m_pos += count;
    return bytes;
}
