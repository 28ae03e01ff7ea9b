// The image codecs and hyphenation for programs that load them only when they use them
// (codec_backend.h): each function hands the call to the module, loaded on the first call.
// Without the module nothing is decoded or encoded (a decoder says why), a TIFF or JPEG is
// read as RGB by Qt, and no word is hyphenated.
#include "plugins/codecs/codec_backend.h"

#include "platform/image/cmyk_files.h"
#include "platform/image/generic_cmyk.h"
#include "platform/image/jpeg2000.h"
#include "platform/text/hyphenator.h"
#include "plugins/lazy_module.h"

namespace {

const LoadedModule &module()
{
    static const LoadedModule loaded = loadModuleBesideThisCode(
        QStringLiteral("libVekantoCodecs.so"), VEK_CODEC_BACKEND_SYMBOL, QStringLiteral("image codecs"));
    return loaded;
}

const CodecBackend *backend()
{
    return static_cast<const CodecBackend *>(module().table);
}

// A decoder's answer without the module: nothing, and why.
template <typename Result> Result notDecoded(QString *error)
{
    if (error)
        *error = module().error;
    return Result();
}

}   // namespace

QByteArray encodeCmykTiff(const BitmapRep &bitmap)
{
    return backend() ? backend()->encodeCmykTiff(bitmap) : QByteArray();
}

BitmapRep decodeCmykTiff(const QByteArray &data, QString *error)
{
    return backend() ? backend()->decodeCmykTiff(data, error) : notDecoded<BitmapRep>(error);
}

QByteArray encodeCmykJpeg(const BitmapRep &bitmap, float quality)
{
    return backend() ? backend()->encodeCmykJpeg(bitmap, quality) : QByteArray();
}

BitmapRep decodeCmykJpeg(const QByteArray &data, QString *error)
{
    return backend() ? backend()->decodeCmykJpeg(data, error) : notDecoded<BitmapRep>(error);
}

bool isJpeg2000Data(const QByteArray &data)
{
    return backend() && backend()->isJpeg2000Data(data);
}

QImage decodeJpeg2000(const QByteArray &data, QString *error)
{
    return backend() ? backend()->decodeJpeg2000(data, error) : notDecoded<QImage>(error);
}

QByteArray encodeJpeg2000(const QImage &image, float quality)
{
    return backend() ? backend()->encodeJpeg2000(image, quality) : QByteArray();
}

QString genericCMYKProfilePath()
{
    return backend() ? backend()->genericCMYKProfilePath() : QString();
}

BitmapRep convertToGenericCMYK(const BitmapRep &bitmap)
{
    return backend() ? backend()->convertToGenericCMYK(bitmap) : BitmapRep();
}

bool hasHyphenationDictionary(const QString &language)
{
    return backend() && backend()->hasHyphenationDictionary(language);
}

QString defaultHyphenationLanguage()
{
    return backend() ? backend()->defaultHyphenationLanguage() : QStringLiteral("en_US");
}

QList<int> hyphenationPoints(const QString &word, const QString &language)
{
    return backend() ? backend()->hyphenationPoints(word, language) : QList<int>();
}

int lineBreakByHyphenatingBeforeIndex(const QString &text, int index, TextRange range, const QString &language)
{
    return backend() ? backend()->lineBreakByHyphenatingBeforeIndex(text, index, range, language) : -1;
}
