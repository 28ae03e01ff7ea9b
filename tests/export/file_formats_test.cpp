// The rows of the file formats: each format found by its name and its extensions, and what
// its row promises of its writer.
#include "export/file_formats.h"

#include <gtest/gtest.h>

TEST(FileFormats, EveryRowIsFoundByItsNameAndItsExtensions)
{
    for (int i = 0; i < FileFormatCount; ++i) {
        const FileFormat format = FileFormat(i);
        const FileFormatRow &row = fileFormatRow(format);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.format, format);
        EXPECT_EQ(fileFormatNamed(QString::fromLatin1(row.name)), format);
        // The simple EPS writes the files the full one reads as its own.
        const FileFormat ownerOfExtension = format == FileFormat::EpsPaths ? FileFormat::Eps : format;
        for (const char *extension : row.extensions) {
            if (extension) {
                EXPECT_EQ(fileFormatOfPath(QStringLiteral("a/b.") + QString::fromLatin1(extension).toUpper()),
                          ownerOfExtension);
            }
        }
        // Whatever a conversion or the export panel writes has a writer; a drawing's pixels
        // have an encoder, shapes need none.
        EXPECT_EQ(row.write != nullptr, row.output == FormatOutput::Drawing);
        EXPECT_EQ(row.encodeImage != nullptr, row.output == FormatOutput::Drawing && !row.vector);
        if (row.inExportPanel) {
            EXPECT_EQ(row.output, FormatOutput::Drawing);
        }
        if (row.converts) {
            EXPECT_NE(row.output, FormatOutput::None);
        }
        if (row.vector || row.output != FormatOutput::Drawing) {
            EXPECT_FALSE(row.transparent || row.lossy || row.resolution);
        }
    }
    EXPECT_EQ(fileFormatOfPath("plan"), std::nullopt);
    EXPECT_EQ(fileFormatOfPath("plan.doc"), std::nullopt);
    EXPECT_EQ(fileFormatOfPath("plan.tar.SVGZ"), FileFormat::SvgCompressed);
    EXPECT_EQ(fileFormatNamed("jpeg"), std::nullopt);
}
