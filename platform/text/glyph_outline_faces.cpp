// FreeType faces for glyph outlines, one library and set of faces per thread (FreeType's
// faces are not to be shared between threads), found by the laid-out font's family and
// header and loaded from the font file's bytes that all threads share.
#include "platform/text/glyph_outline_faces.h"
#include "platform/text/font_registry_private.h"
#include "platform/text/installed_face_index.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <optional>

namespace {

struct FaceFile {
    QString path;
    int index = 0;   // in a collection, with the named instance of a variable font above bit 16
};

QByteArray headTable(FT_Face face)
{
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, TTAG_head, 0, nullptr, &length) != 0 || length == 0)
        return {};
    QByteArray table(qsizetype(length), '\0');
    if (FT_Load_Sfnt_Table(face, TTAG_head, 0, reinterpret_cast<FT_Byte *>(table.data()), &length) != 0)
        return {};
    return table;
}

// This thread's FreeType library and the faces it loaded, dropped all at once when a document
// of many fonts has filled them.
class ThreadFaces {
public:
    ~ThreadFaces()
    {
        if (m_library)
            FT_Done_FreeType(m_library);   // with its faces
    }
    // The face of the file, or null when FreeType cannot read it.
    FT_Face face(const FaceFile &file)
    {
        const QPair<QString, int> key{file.path, file.index};
        if (const auto it = m_faces.constFind(key); it != m_faces.constEnd())
            return *it;
        if (!m_library && FT_Init_FreeType(&m_library) != 0)
            return nullptr;
        if (m_faces.size() >= 64)
            clear();
        const QByteArray bytes = fontFileData(file.path);   // mapped for as long as the program runs
        FT_Face face = nullptr;
        if (bytes.isEmpty()
            || FT_New_Memory_Face(m_library, reinterpret_cast<const FT_Byte *>(bytes.constData()),
                                  FT_Long(bytes.size()), FT_Long(file.index), &face)
                   != 0)
            face = nullptr;
        m_faces.insert(key, face);
        return face;
    }

private:
    void clear()
    {
        for (FT_Face face : std::as_const(m_faces))
            if (face)
                FT_Done_Face(face);
        m_faces.clear();
    }

    FT_Library m_library = nullptr;
    QHash<QPair<QString, int>, FT_Face> m_faces;
};

ThreadFaces &threadFaces()
{
    static thread_local ThreadFaces faces;
    return faces;
}

// The installed file of a laid-out font: of the faces of its family, the one whose header
// (version, dates, checksum, style bits) is the font's, the one of its style among faces
// that share a header (a variable font's instances) or have none (Type 1). Qt names a face's
// family with its foundry in brackets where families of several foundries share the name.
std::optional<FaceFile> fileOf(const QRawFont &font)
{
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    const QString family = font.familyName().remove(foundry);
    const QByteArray head = font.fontTable("head");
    const QString key = family + u'\n' + font.styleName() + u'\n' + QString::fromLatin1(head.toHex());
    static QMutex mutex;
    static QHash<QString, std::optional<FaceFile>> files;
    {
        QMutexLocker lock(&mutex);
        if (const auto it = files.constFind(key); it != files.constEnd())
            return *it;
    }
    FcPattern *pattern = FcPatternCreate();
    const QByteArray utf8 = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(utf8.constData()));
    const QList<FontFace> faces = listFaces(pattern);
    FcPatternDestroy(pattern);
    std::optional<FaceFile> found;
    for (const FontFace &candidate : faces) {
        const FaceFile file{candidate.file, candidate.index};
        FT_Face face = threadFaces().face(file);
        if (!face || headTable(face) != head)
            continue;
        if (!found || candidate.style == font.styleName())
            found = file;
        if (candidate.style == font.styleName())
            break;
    }
    QMutexLocker lock(&mutex);
    files.insert(key, found);
    return found;
}

// FreeType's outline in font units into a path at `scale` pixels per unit, y downwards.
QPainterPath pathOfOutline(FT_Outline &outline, qreal scale)
{
    struct Sink {
        QPainterPath path;
        qreal scale;
        QPointF at(const FT_Vector *v) const { return {v->x * scale, -v->y * scale}; }
    } sink{{}, scale};
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector *to, void *user) {
        auto *s = static_cast<Sink *>(user);
        s->path.moveTo(s->at(to));
        return 0;
    };
    funcs.line_to = [](const FT_Vector *to, void *user) {
        auto *s = static_cast<Sink *>(user);
        s->path.lineTo(s->at(to));
        return 0;
    };
    funcs.conic_to = [](const FT_Vector *control, const FT_Vector *to, void *user) {
        auto *s = static_cast<Sink *>(user);
        s->path.quadTo(s->at(control), s->at(to));
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
        auto *s = static_cast<Sink *>(user);
        s->path.cubicTo(s->at(c1), s->at(c2), s->at(to));
        return 0;
    };
    FT_Outline_Decompose(&outline, &funcs, &sink);
    sink.path.setFillRule(Qt::WindingFill);
    return sink.path;
}

// Qt makes a face bolder or slanted where the font asks for a weight or slant the face lacks:
// bolder by a 24th of the em below 64 pixels, by the stroke FreeType widens outlines with;
// slanted by FreeType's own shear.
void synthesizeStyle(const QRawFont &font, FT_Face face, FT_Outline &outline)
{
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (font.weight() >= QFont::Bold && !(face->style_flags & FT_STYLE_FLAG_BOLD) && !FT_IS_FIXED_WIDTH(face) && os2
        && os2->usWeightClass < 700 && font.pixelSize() < 64)
        FT_Outline_Embolden(&outline, face->units_per_EM / 24);
    if (font.style() != QFont::StyleNormal && !(face->style_flags & FT_STYLE_FLAG_ITALIC)) {
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Outline_Transform(&outline, &shear);
    }
}

}   // namespace

QPainterPath glyphOutline(const QRawFont &font, quint32 glyph)
{
    const std::optional<FaceFile> file = fileOf(font);
    FT_Face face = file ? threadFaces().face(*file) : nullptr;
    if (!face || !FT_IS_SCALABLE(face) || face->units_per_EM == 0
        || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0
        || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return font.pathForGlyph(glyph);
    synthesizeStyle(font, face, face->glyph->outline);
    return pathOfOutline(face->glyph->outline, font.pixelSize() / face->units_per_EM);
}
