// libVekantoCodecs.so: the real codecs and hyphenation behind the table that
// lazy_codecs.cpp calls through.
#include "plugins/codecs/codec_backend.h"

#include "platform/image/cmyk_files.h"
#include "platform/image/generic_cmyk.h"
#include "platform/image/jpeg2000.h"
#include "platform/text/hyphenator.h"

namespace {

const CodecBackend backend = {
    encodeCmykTiff,
    decodeCmykTiff,
    encodeCmykJpeg,
    decodeCmykJpeg,
    isJpeg2000Data,
    decodeJpeg2000,
    encodeJpeg2000,
    genericCMYKProfilePath,
    convertToGenericCMYK,
    hasHyphenationDictionary,
    defaultHyphenationLanguage,
    hyphenationPoints,
    lineBreakByHyphenatingBeforeIndex,
};

}   // namespace

// The loader calls the entry through the one type every module's entry has.
extern "C" __attribute__((visibility("default"))) const void *vekCodecBackend()
{
    return &backend;
}
