// Writing of little-endian typedstream bytes.
#include "platform/foundation/typedstream_output.h"

#include "platform/foundation/typedstream_format.h"

#include <cstring>
#include <limits>

using namespace TypedStream;

namespace {

// Whether a real holds a whole number that the integer form carries exactly.
bool isWholeInt32(double value)
{
    // The range test comes first because converting an out-of-range double to qint32 is undefined.
    // A NaN fails both comparisons, so it is never converted and goes out in the float form.
    return value >= double(std::numeric_limits<qint32>::min()) && value <= double(std::numeric_limits<qint32>::max())
           && double(qint32(value)) == value;
}

}   // namespace

TypedStreamOutput::TypedStreamOutput()
{
    // The header below is what TypedStreamInput::readHeader checks: the version byte, the
    // signature length, the little-endian signature, and the system version as an integer.
    reserve(256);   // enough for a colour or a short path without growing
    writeByte(streamerVersion);
    writeByte(signatureLength);
    writeBytes(QByteArray(littleEndianSignature, signatureLength));
    writeInteger(systemVersion);
}

// Least significant byte first, matching the little-endian signature: 0x1234 at width 2 is written
// as 34 12.
void TypedStreamOutput::writeFixed(quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        writeByte(quint8((value >> (8 * i)) & 0xff));
}

void TypedStreamOutput::writeInteger(qint64 value)
{
    // The smallest form that holds the value is chosen. 100 is the single byte 64. 200 is above
    // 127, so it becomes tagInteger2 followed by C8 00. 70000 does not fit qint16, so it takes
    // tagInteger4 and four bytes.
    if (value >= firstReferenceNumber && value <= 127) {
        writeByte(quint8(value));
    } else if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max()) {
        writeTag(tagInteger2);
        writeFixed(quint64(value), 2);
    } else if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        writeTag(tagInteger4);
        writeFixed(quint64(value), 4);
    } else {
        writeTag(tagInteger8);
        writeFixed(quint64(value), 8);
    }
}

void TypedStreamOutput::writeFloat(float value)
{
    // A whole float such as 3.0f is written as the integer byte 03, which the reader's readReal
    // accepts as an integer head. 0.5f takes the float tag and its 4 bytes.
    if (isWholeInt32(value)) {
        writeInteger(qint32(value));
        return;
    }
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeTag(tagFloat);
    writeFixed(bits, 4);
}

void TypedStreamOutput::writeDouble(double value)
{
    if (isWholeInt32(value)) {
        writeInteger(qint32(value));
        return;
    }
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeTag(tagFloat);
    writeFixed(bits, 8);
}

void TypedStreamOutput::writeReferenceNumber(qint64 number)
{
    // Numbers are stored shifted by firstReferenceNumber, so reference 0 is written as
    // firstReferenceNumber itself. The reader's readTaggedReferenceNumber subtracts the same
    // amount.
    writeInteger(number + firstReferenceNumber);
}
