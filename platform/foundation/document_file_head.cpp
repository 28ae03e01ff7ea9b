#include "platform/foundation/document_file_head.h"

#include "platform/foundation/typedstream_input.h"

namespace {

// The streamer version and the signature's length, then the signature.
constexpr qsizetype SignatureOffset = 2, SignatureLength = TypedStream::signatureLength;
// The header's system version is an integer of at most a tag and eight bytes.
constexpr qsizetype LongestHeader = SignatureOffset + SignatureLength + 9;

// The root of a document's archive is written as a value of type "@" (an object): a new
// string of one character, then the object itself, new as the first thing written.
constexpr char RootObjectStart[] = {char(0x84), 1, '@', char(0x84)};

bool startsAsArchivedObject(const QByteArray &head)
{
    const QByteArray signature = head.mid(SignatureOffset, SignatureLength);
    if (signature != TypedStream::littleEndianSignature && signature != TypedStream::bigEndianSignature)
        return false;
    TypedStreamInput input(head);
    QString error;
    if (!input.readHeader(&error))
        return head.size() < LongestHeader;
    const QByteArray after = head.mid(input.position(), sizeof RootObjectStart);
    return QByteArray::fromRawData(RootObjectStart, sizeof RootObjectStart).startsWith(after);
}

}   // namespace

bool startsLikeDocumentFile(const QByteArray &head)
{
    if (head.startsWith('{'))
        return !head.contains('\0');
    return startsAsArchivedObject(head);
}
