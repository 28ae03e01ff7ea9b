// An opened RTF file's paper, margins, headers and footers, given to its new document.
#pragma once

#include <QString>

class VekDocument;
struct PageInsets;
struct RtfPageSetup;

// The file's paper (and orientation) and margins where it gives them, and its headers and
// footers as the document's, each in the cell its alignment chooses (centred: the middle,
// right: the right, else the left), shown outside the pages, in their margins.
void takeRtfPageSetup(VekDocument &document, const RtfPageSetup &setup);

// For pages that are the whole paper with the margins kept free inside them: the headers and
// footers go inside the pages, at the file's distance from the paper's top and bottom edges
// and within the side margins.
void putHeadersInsidePages(VekDocument &document, const RtfPageSetup &setup, const PageInsets &margins);

// What of the headers and footers was left out, for the user; empty when nothing was.
QString rtfPageSetupLoss(const RtfPageSetup &setup);
