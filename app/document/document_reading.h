// Reading every kind of file the program opens into a new document, without a window: own
// documents, images and PDF files as the background of a new document, predecessor
// documents, SVG drawings and RTF text. The document windows show what these read; the
// command line's conversions export it as it is.
//
// Every reader answers nothing on failure, with the reason for the user in *reason; an empty
// reason means that the user cancelled (a PDF's password) and nothing needs saying.
#pragma once

#include "svg/svg_file_access.h"
#include "svg/svg_picture_resolution.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class VekDocument;
class VekObject;

struct ReadDocument {
    std::unique_ptr<VekDocument> document;
    QString filePath;                     // the file it saves to: own documents only, else empty (untitled)
    QString importedFrom;                 // a predecessor document: the file whose name the untitled document shows
    QStringList notes;                    // what of the file was left out, for the user
    std::shared_ptr<VekObject> textBox;   // an RTF file: the (first) text box it became
    // What the notes tell of: nothing, text that could not be placed on the pages (kept in
    // the document and its text: a conversion to pages fails, one to text warns), or content
    // the document lacks (every conversion fails).
    enum class Loss { None, FromPages, FromDocument };
    Loss loss = Loss::None;
};

// Who answers for a PDF locked with a password: the password typed (nothing when the user
// gives up) and, after a wrong one, whether to try again. Without them a locked PDF stays
// closed.
struct PasswordQuestions {
    std::function<std::optional<QString>(const QString &fileName)> askPassword;
    std::function<bool()> askToReenter;
};

// What a file is read for: to be edited in a window, or converted into another format (an
// SVG drawing then keeps the file's layout, see SvgPagePlacement), or converted into drawn
// pages (an RTF text's pages are then the whole paper, its margins kept free in its boxes,
// so that every format draws the paper as PDF does).
enum class ReadPurpose { Editing, Conversion, ConversionToPages };

// A new document with the preferred page size, margins and paper.
std::unique_ptr<VekDocument> makeUntitledDocument();

// Any kind of file, chosen by its extension (a PDF also by its first bytes). The pictures an
// SVG drawing's import makes come at `svgPictures` (a conversion asks for its own resolution);
// the files it links to are read where `svgFiles` allows (by default only from its folder and
// below: the window lets the user's own drawings read any file).
std::optional<ReadDocument> readDocumentFile(const QString &path, QString *reason = nullptr,
                                             const PasswordQuestions &questions = {},
                                             ReadPurpose purpose = ReadPurpose::Editing,
                                             const SvgPictureResolution &svgPictures = {},
                                             const SvgFileAccess &svgFiles = {});

std::optional<ReadDocument> readVekDocument(const QString &path, QString *reason = nullptr);
// Asks for the password of an encrypted PDF, as long as it stays locked (at most five tries).
// The background keeps readable (decrypted) data, so the saved document opens without it.
std::optional<ReadDocument> readPDFDocument(const QString &path, QString *reason = nullptr,
                                            const PasswordQuestions &questions = {});
// The text-less PDF import: the background is a copy of the PDF with its text removed.
std::optional<ReadDocument> readPDFImageOf(const QString &path, QString *reason = nullptr);
