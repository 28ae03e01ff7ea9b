// The preview plug-in's binding: the factory, and instances each with its own copy of the
// interface table, whose generation slots are filled when the callbacks interface is asked
// for.
#include "plugins/preview/preview_generation.h"
#include "plugins/preview/preview_interface.h"

#include <new>

// extern "C" with default visibility exports each entry under its plain, unmangled name.
#define VEK_EXPORT extern "C" __attribute__((visibility("default")))

// Declared ahead so that the table below and QueryInterface can name functions defined further
// down.
VEK_EXPORT VekResult QuickLookGeneratorQueryInterface(void *instance, VekUUIDBytes interfaceID, void **out);
VEK_EXPORT uint32_t QuickLookGeneratorPluginAddRef(void *instance);
VEK_EXPORT uint32_t QuickLookGeneratorPluginRelease(void *instance);
VEK_EXPORT int32_t GenerateThumbnailForURL(void *instance, VekPreviewRequest *thumbnail, const char *path,
                                           const char *contentType, const void *options, VekPreviewSize maxSize);
VEK_EXPORT void CancelThumbnailGeneration(void *instance, VekPreviewRequest *thumbnail);
VEK_EXPORT int32_t GeneratePreviewForURL(void *instance, VekPreviewRequest *preview, const char *path,
                                         const char *contentType, const void *options);
VEK_EXPORT void CancelPreviewGeneration(void *instance, VekPreviewRequest *preview);

namespace {

// Entries fill VekPreviewInterface in member order. This template is copied into each instance,
// and its four generation slots stay null until QueryInterface is asked for the callbacks
// interface.
const VekPreviewInterface myInterfaceFtbl = {nullptr,
                                             QuickLookGeneratorQueryInterface,
                                             QuickLookGeneratorPluginAddRef,
                                             QuickLookGeneratorPluginRelease,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr};

VekPreviewInterface &tableOf(void *instance)
{
    // The instance's table field holds the copy made in AllocQuickLookGeneratorPluginType.
    return *static_cast<VekPreviewInterface *>(static_cast<PlugInInstance *>(instance)->table);
}

}   // namespace

VEK_EXPORT void *AllocQuickLookGeneratorPluginType(const VekUUIDBytes *factoryID)
{
    // With nothrow, an allocation failure reaches the host as a null instance instead of an
    // exception.
    auto *table = new (std::nothrow) VekPreviewInterface(myInterfaceFtbl);
    if (!table)
        return nullptr;
    PlugInInstance *instance = newPlugInInstance(table, *factoryID);
    // No instance owns the table, so it is freed here and null is returned.
    if (!instance)
        delete table;
    return instance;
}

VEK_EXPORT void DeallocQuickLookGeneratorPluginType(void *instance)
{
    // The table goes first, because tableOf reads it through the instance, which
    // deletePlugInInstance then removes.
    delete &tableOf(instance);
    deletePlugInInstance(static_cast<PlugInInstance *>(instance));
}

VEK_EXPORT void *QuickLookGeneratorPluginFactory(void *, const VekUUIDBytes *typeID)
{
    // A null or different type ID yields null. Every accepted call makes a fresh instance with its
    // own table.
    if (!typeID || !(*typeID == *uuidFromString(VEK_PREVIEW_GENERATOR_TYPE_ID)))
        return nullptr;
    const VekUUIDBytes factory = *uuidFromString(VEK_PREVIEW_FACTORY_ID);
    return AllocQuickLookGeneratorPluginType(&factory);
}

// Only the callbacks interface is answered, not the generic one.
VEK_EXPORT VekResult QuickLookGeneratorQueryInterface(void *instance, VekUUIDBytes interfaceID, void **out)
{
    // Any other ID sets out to null and reports no interface.
    if (!(interfaceID == *uuidFromString(VEK_PREVIEW_CALLBACKS_INTERFACE_ID))) {
        *out = nullptr;
        return VEK_E_NOINTERFACE;
    }
    VekPreviewInterface &table = tableOf(instance);
    // Each query writes the same four functions again.
    table.GenerateThumbnailForURL = GenerateThumbnailForURL;
    table.CancelThumbnailGeneration = CancelThumbnailGeneration;
    table.GeneratePreviewForURL = GeneratePreviewForURL;
    table.CancelPreviewGeneration = CancelPreviewGeneration;
    // The reference handed out through out is counted here, so the caller balances it with
    // Release.
    table.AddRef(instance);
    *out = instance;
    return VEK_S_OK;
}

VEK_EXPORT uint32_t QuickLookGeneratorPluginAddRef(void *instance)
{
    return plugInAddRef(static_cast<PlugInInstance *>(instance));
}

VEK_EXPORT uint32_t QuickLookGeneratorPluginRelease(void *instance)
{
    // The deallocator is handed over so that plugInRelease can free the instance together with its
    // table.
    return plugInRelease(static_cast<PlugInInstance *>(instance), DeallocQuickLookGeneratorPluginType);
}

// Generation is not interruptible.
VEK_EXPORT void CancelThumbnailGeneration(void *, VekPreviewRequest *) {}
VEK_EXPORT void CancelPreviewGeneration(void *, VekPreviewRequest *) {}

// Nothing thrown while reading or drawing a file may cross into the host. The path is
// handed on as the bytes the file system holds.
VEK_EXPORT int32_t GenerateThumbnailForURL(void *, VekPreviewRequest *thumbnail, const char *path, const char *,
                                           const void *, VekPreviewSize maxSize)
{
    // Every thumbnail failure returns 0, as generateThumbnail itself does, while the preview path
    // below answers -1.
    if (!thumbnail || !path)
        return 0;
    try {
        // ensureGuiContext runs before any Qt work of the generation starts.
        return generateThumbnail(*thumbnail, path, maxSize, ensureGuiContext());
    } catch (...) {
        return 0;
    }
}

VEK_EXPORT int32_t GeneratePreviewForURL(void *, VekPreviewRequest *preview, const char *path, const char *,
                                         const void *)
{
    if (!preview || !path)
        return -1;
    try {
        return generatePreview(*preview, path, ensureGuiContext());
    } catch (...) {
        // Any exception, of whatever type, becomes the same -1 as null arguments.
        return -1;
    }
}

// The instances alive for a factory, for hosts and tests that check the reference counts.
VEK_EXPORT int VekPlugInInstanceCount(const VekUUIDBytes *factoryID)
{
    // factoryID is dereferenced, so the caller must pass a valid ID.
    return plugInInstanceCount(*factoryID);
}
