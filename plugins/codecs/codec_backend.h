// The image codecs (OpenJPEG, lcms2, libtiff, libjpeg) and hyphenation (libhyphen) as a
// module that the program loads only when it first uses one of them: a conversion of a
// drawing without such images or hyphenated text never maps those libraries (some 0.7 MB
// of a small conversion's peak).
//
// The module (libVekantoCodecs.so) holds the real functions; the program is linked with
// lazy_codecs.cpp in their place, whose functions hand each call to the module through
// this table. Only values cross it, so the two sides share no state.
#pragma once

#include "platform/image/bitmap_rep.h"
#include "platform/text/text_range.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

struct CodecBackend {
    QByteArray (*encodeCmykTiff)(const BitmapRep &bitmap);
    BitmapRep (*decodeCmykTiff)(const QByteArray &data, QString *error);
    QByteArray (*encodeCmykJpeg)(const BitmapRep &bitmap, float quality);
    BitmapRep (*decodeCmykJpeg)(const QByteArray &data, QString *error);
    bool (*isJpeg2000Data)(const QByteArray &data);
    QImage (*decodeJpeg2000)(const QByteArray &data, QString *error);
    QByteArray (*encodeJpeg2000)(const QImage &image, float quality);
    QString (*genericCMYKProfilePath)();
    BitmapRep (*convertToGenericCMYK)(const BitmapRep &bitmap);
    bool (*hasHyphenationDictionary)(const QString &language);
    QString (*defaultHyphenationLanguage)();
    QList<int> (*hyphenationPoints)(const QString &word, const QString &language);
    int (*lineBreakByHyphenatingBeforeIndex)(const QString &text, int index, TextRange range, const QString &language);
};

// The module's one export: its table.
#define VEK_CODEC_BACKEND_SYMBOL "vekCodecBackend"
