/*
 * Registers the text, print-info and pattern-colour coders with the shared registry, then installs
 * the document preview makers, before any document is read or saved.
 */
#include "app/archive_coders.h"

#include "document/print_info.h"
#include "export/preview_data.h"
#include "platform/foundation/archive_coder_registry.h"
#include "platform/image/image_pattern_coder.h"
#include "platform/text/text_archiving.h"

void registerArchiveCoders()
{
    ArchiveCoderRegistry &registry = ArchiveCoderRegistry::shared();
    registerTextCoders(registry);
    registerPrintInfoCoders(registry);
    registerPatternColorCoders(registry);
    installDocumentPreviewMakers();
}
