// The metadata importer's binding: factory, query, add-ref and release over one static
// interface table, and the import that hands a document's "metainfo" to the host.
#include "plugins/importer/document_root.h"
#include "plugins/importer/importer_interface.h"
#include "plugins/importer/metadata_import.h"

#include <string>
#include <vector>

#define VEK_EXPORT extern "C" __attribute__((visibility("default")))

VEK_EXPORT VekResult VekImporterQueryInterface(void *instance, VekUUIDBytes interfaceID, void **out);
VEK_EXPORT uint32_t VekImporterPluginAddRef(void *instance);
VEK_EXPORT uint32_t VekImporterPluginRelease(void *instance);
VEK_EXPORT bool ImportFromFile(void *instance, VekMetadataAttributes *attributes, const char *contentType,
                               const char *path);

namespace {

VekImporterInterface testInterfaceTable = {nullptr, VekImporterQueryInterface, VekImporterPluginAddRef,
                                           VekImporterPluginRelease, ImportFromFile};

// A host may leave out either callback (passing NULL): what it does not take is not handed on.
void setString(VekMetadataAttributes *attributes, const char *key, const QString &value)
{
    if (!attributes->setString)
        return;
    const QByteArray utf8 = value.toUtf8();
    attributes->setString(attributes, key, utf8.constData());
}

void setStrings(VekMetadataAttributes *attributes, const char *key, const QStringList &values)
{
    if (!attributes->setStrings || values.isEmpty())
        return;
    std::vector<QByteArray> utf8;
    std::vector<const char *> pointers;
    for (const QString &value : values)
        utf8.push_back(value.toUtf8());
    for (const QByteArray &value : utf8)
        pointers.push_back(value.constData());
    attributes->setStrings(attributes, key, pointers.data(), pointers.size());
}

// Whether the file is a document: its metadata, if any, is handed over. Only a regular file
// of a document's size that starts as one is read: a FIFO, a device or a large file of
// another kind is answered at once.
bool importFile(VekMetadataAttributes *attributes, const char *path)
{
    QByteArray data;
    if (readDocumentFile(path, &data) != DocumentFileRead::Read)
        return false;
    const std::optional<DocumentMetadata> found = documentMetadataFromData(data);
    if (!found)
        return false;
    const DocumentMetadata &metadata = *found;
    if (metadata.author)
        setStrings(attributes, "kMDItemAuthors", {*metadata.author});
    if (metadata.title)
        setString(attributes, "kMDItemTitle", *metadata.title);
    if (metadata.subject)
        setString(attributes, "kMDItemSubject", *metadata.subject);
    if (metadata.copyright)
        setString(attributes, "kMDItemCopyright", *metadata.copyright);
    if (metadata.keywords)
        setStrings(attributes, "kMDItemKeywords", *metadata.keywords);
    return true;
}

}   // namespace

VEK_EXPORT void *AllocVekImporterPluginType(const VekUUIDBytes *factoryID)
{
    return newPlugInInstance(&testInterfaceTable, *factoryID);
}

VEK_EXPORT void DeallocVekImporterPluginType(void *instance)
{
    deletePlugInInstance(static_cast<PlugInInstance *>(instance));
}

VEK_EXPORT void *VekImporterPluginFactory(void *, const VekUUIDBytes *typeID)
{
    if (!typeID || !(*typeID == *uuidFromString(VEK_IMPORTER_TYPE_ID)))
        return nullptr;
    const VekUUIDBytes factory = *uuidFromString(VEK_IMPORTER_FACTORY_ID);
    return AllocVekImporterPluginType(&factory);
}

VEK_EXPORT VekResult VekImporterQueryInterface(void *instance, VekUUIDBytes interfaceID, void **out)
{
    if (interfaceID == *uuidFromString(VEK_IMPORTER_INTERFACE_ID) || interfaceID == unknownInterfaceID()) {
        VekImporterPluginAddRef(instance);
        *out = instance;
        return VEK_S_OK;
    }
    *out = nullptr;
    return VEK_E_NOINTERFACE;
}

VEK_EXPORT uint32_t VekImporterPluginAddRef(void *instance)
{
    return plugInAddRef(static_cast<PlugInInstance *>(instance));
}

VEK_EXPORT uint32_t VekImporterPluginRelease(void *instance)
{
    return plugInRelease(static_cast<PlugInInstance *>(instance), DeallocVekImporterPluginType);
}

// True for a document, with or without metadata; false when there is nothing to import
// into (no attributes or no path) or the file is no readable document, so that the host
// can tell. Nothing thrown by the decoders may cross into the host.
VEK_EXPORT bool ImportFromFile(void *, VekMetadataAttributes *attributes, const char *, const char *path)
{
    if (!attributes || !path)
        return false;
    try {
        return importFile(attributes, path);
    } catch (...) {
        return false;
    }
}

// The instances alive for a factory, for hosts and tests that check the reference counts.
VEK_EXPORT int VekPlugInInstanceCount(const VekUUIDBytes *factoryID)
{
    return plugInInstanceCount(*factoryID);
}
