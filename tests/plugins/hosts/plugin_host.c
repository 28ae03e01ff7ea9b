/*
 * Loads the preview and importer plug-in libraries from PLUGIN_DIR, gets one instance of each from
 * its factory, and has THREADS threads ask both for every FILE's thumbnail, PDF preview and
 * metadata, ROUNDS times over. Each answer's form is checked, and the first thumbnail and metadata
 * of each file become its reference, which every later answer from any thread or round must equal
 * byte for byte. One mutex guards the references and the failure flag. After the threads join, the
 * instances are released, the references are written to OUT_DIR as N.png and N.txt, and the status
 * is 1 on any failed check.
 */
#include "tests/plugins/hosts/plugin_host.h"

#include "plugins/importer/importer_interface.h"
#include "plugins/preview/preview_interface.h"

#include <dlfcn.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(__SANITIZE_ADDRESS__)
/* GCC defines __SANITIZE_ADDRESS__ and Clang reports the sanitizer through __has_feature; the flag
   decides at the end whether the libraries are unloaded. */
static const int underAddressSanitizer = 1;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
static const int underAddressSanitizer = 1;
#else
static const int underAddressSanitizer = 0;
#endif
#else
static const int underAddressSanitizer = 0;
#endif

/* The largest file and thread counts accepted; they size the references and threads arrays. */
enum { maximumFiles = 16, maximumThreads = 32 };

typedef struct Bytes {
    char *data;
    size_t length;
} Bytes;

/* What one generation handed back. */
typedef struct Answer {
    Bytes bytes;
    char contentType[32];
    int calls;
} Answer;

/* The first answer for each file, which every later one must equal. */
typedef struct Reference {
    Bytes thumbnail;
    Bytes metadata;
} Reference;

typedef struct Work {
    /* preview and importer point at instances whose first word is their function table, so calls
       go through (*preview)->; the one Work is shared read-only by every thread. */
    VekPreviewInterface **preview;
    VekImporterInterface **importer;
    int rounds;
    int fileCount;
    char **files;
} Work;

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static Reference references[maximumFiles];
static int failed;

static void fail(const char *format, ...)
{
    pthread_mutex_lock(&lock);
    if (!failed) {
        va_list arguments;
        va_start(arguments, format);
        fputs("plugin_host: ", stderr);
        vfprintf(stderr, format, arguments);
        fputc('\n', stderr);
        va_end(arguments);
    }
    failed = 1;
    pthread_mutex_unlock(&lock);
}

static void setBytes(Bytes *to, const char *data, size_t length)
{
    /* At least one byte is allocated, so even an empty answer leaves data non-NULL;
       compareWithFirst treats NULL as no reference yet. */
    free(to->data);
    to->data = malloc(length ? length : 1);
    memcpy(to->data, data, length);
    to->length = length;
}

static void append(Bytes *to, const char *text)
{
    /* The text's terminating NUL is copied too, so data stays a C string; length excludes it. */
    const size_t length = strlen(text);
    to->data = realloc(to->data, to->length + length + 1);
    memcpy(to->data + to->length, text, length + 1);
    to->length += length;
}

static void keepAnswer(VekPreviewRequest *request, const char *bytes, size_t length, const char *contentType)
{
    /* request->host carries the Answer; a later call replaces the bytes and raises calls, which
       the checks then reject. */
    Answer *answer = request->host;
    setBytes(&answer->bytes, bytes, length);
    snprintf(answer->contentType, sizeof answer->contentType, "%s", contentType ? contentType : "");
    ++answer->calls;
}

static void keepString(VekMetadataAttributes *attributes, const char *key, const char *value)
{
    Bytes *found = attributes->host;
    /* Each attribute becomes a key=value line, and keepStrings joins several values with "|": a
       key Keywords with red and green gives "Keywords=red|green". */
    append(found, key);
    append(found, "=");
    append(found, value);
    append(found, "\n");
}

static void keepStrings(VekMetadataAttributes *attributes, const char *key, const char *const *values, size_t count)
{
    Bytes *found = attributes->host;
    append(found, key);
    append(found, "=");
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            append(found, "|");
        append(found, values[i]);
    }
    append(found, "\n");
}

static int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

static VekUUIDBytes uuid(const char *text)
{
    VekUUIDBytes id;
    int n = 0;
    /* Hyphens are skipped and each remaining pair of digits makes one byte, up to 16: "0A-1b"
       gives 0x0A, then 0x1B. */
    for (const char *c = text; *c && n < 16; ++c) {
        if (*c == '-')
            continue;
        id.byte[n++] = (uint8_t)(hexValue(c[0]) * 16 + hexValue(c[1]));
        ++c;
    }
    return id;
}

/* The library's instance of `type`, queried for `interface`; the factory's own reference is
   released, so the caller holds one. */
static void *instanceOf(void *library, const char *factoryName, const char *type, const char *interface)
{
    VekPlugInFactoryFunction factory;
    *(void **)&factory = dlsym(library, factoryName);
    if (!factory)
        return NULL;
    const VekUUIDBytes typeID = uuid(type);
    void *made = factory(NULL, &typeID);
    if (!made)
        return NULL;
    /* The made object's first word points at its unknown table, through which it is queried and
       released. */
    VekUnknownTable *unknown = *(VekUnknownTable **)made;
    void *queried = NULL;
    if (unknown->QueryInterface(made, uuid(interface), &queried) != VEK_S_OK)
        queried = NULL;
    unknown->Release(made);
    return queried;
}

static int endsWithPdfTrailer(const Bytes *bytes)
{
    /* Looks for %%EOF anywhere in the last 32 bytes, so a trailing newline after it is allowed:
       for 100 bytes, starts 68 to 95 are tried. */
    const size_t tail = bytes->length < 32 ? bytes->length : 32;
    for (size_t i = bytes->length - tail; i + 5 <= bytes->length; ++i)
        if (memcmp(bytes->data + i, "%%EOF", 5) == 0)
            return 1;
    return 0;
}

/* The answer must equal the file's first one; the first one is kept. */
static void compareWithFirst(int file, Bytes *first, const Bytes *answer, const char *what)
{
    pthread_mutex_lock(&lock);
    Bytes *reference = first;
    /* The first answer for a file becomes its reference, whichever thread gives it. */
    if (!reference->data) {
        setBytes(reference, answer->data, answer->length);
        pthread_mutex_unlock(&lock);
        return;
    }
    const int same = reference->length == answer->length && memcmp(reference->data, answer->data, answer->length) == 0;
    /* The lock is dropped before fail, which takes it again; a default mutex cannot be taken twice
       by one thread. */
    pthread_mutex_unlock(&lock);
    if (!same)
        fail("file %d: the %s differs between threads or rounds", file, what);
}

static void askForEverything(const Work *work, int file)
{
    const char *path = work->files[file];
    VekPreviewInterface *preview = *work->preview;

    Answer thumbnail = {{NULL, 0}, "", 0};
    VekPreviewRequest thumbnailRequest = {&thumbnail, keepAnswer};
    const VekPreviewSize size = {128, 128};
    /* A thumbnail of asked size 128 by 128 passes only with status 0, one answer, type public.png
       and the PNG signature; only a passing one is compared, so a file whose every thumbnail fails
       keeps an empty reference. */
    if (preview->GenerateThumbnailForURL(work->preview, &thumbnailRequest, path, "kestrum.vekanto.vek", NULL, size) != 0
        || thumbnail.calls != 1 || strcmp(thumbnail.contentType, "public.png") != 0 || thumbnail.bytes.length < 8
        || memcmp(thumbnail.bytes.data, "\x89PNG\r\n\x1a\n", 8) != 0)
        fail("file %d: no PNG thumbnail (%d answers, type \"%s\")", file, thumbnail.calls, thumbnail.contentType);
    else
        compareWithFirst(file, &references[file].thumbnail, &thumbnail.bytes, "thumbnail");

    Answer pdf = {{NULL, 0}, "", 0};
    VekPreviewRequest previewRequest = {&pdf, keepAnswer};
    /* The PDF is checked for its header and trailer but not compared between runs. */
    if (preview->GeneratePreviewForURL(work->preview, &previewRequest, path, "kestrum.vekanto.vek", NULL) != 0
        || pdf.calls != 1 || strcmp(pdf.contentType, "com.adobe.pdf") != 0 || pdf.bytes.length < 5
        || memcmp(pdf.bytes.data, "%PDF-", 5) != 0 || !endsWithPdfTrailer(&pdf.bytes))
        fail("file %d: no whole PDF preview (%d answers, type \"%s\")", file, pdf.calls, pdf.contentType);

    Bytes found = {NULL, 0};
    /* Appending the empty string allocates the buffer, so a file with no attributes still sets a
       reference and later answers are compared with it, even after a failed import. */
    append(&found, "");
    VekMetadataAttributes attributes = {&found, keepString, keepStrings};
    if (!(*work->importer)->ImportFromFile(work->importer, &attributes, "kestrum.vekanto.vek", path))
        fail("file %d: the import failed", file);
    compareWithFirst(file, &references[file].metadata, &found, "metadata");

    free(thumbnail.bytes.data);
    free(pdf.bytes.data);
    free(found.data);
}

static void *runWork(void *argument)
{
    const Work *work = argument;
    /* Every thread walks all rounds and files in the same order, so each file is asked threads
       times rounds times: with 2 threads and 3 rounds, six times. */
    for (int round = 0; round < work->rounds; ++round)
        for (int file = 0; file < work->fileCount; ++file)
            askForEverything(work, file);
    return NULL;
}

static int writeFile(const char *folder, int number, const char *extension, const Bytes *bytes)
{
    char path[4096];
    snprintf(path, sizeof path, "%s/%d.%s", folder, number, extension);
    FILE *file = fopen(path, "wb");
    if (!file)
        return 0;
    const int written = fwrite(bytes->data, 1, bytes->length, file) == bytes->length;
    return fclose(file) == 0 && written;
}

int run_plugin_host(int argc, char **argv)
{
    if (argc < 6) {
        fputs("usage: plugin_host PLUGIN_DIR THREADS ROUNDS OUT_DIR FILE...\n", stderr);
        return 2;
    }
    const int threadCount = atoi(argv[2]);
    Work work = {NULL, NULL, atoi(argv[3]), argc - 5, argv + 5};
    /* atoi gives 0 for text that is no number, so such a thread count is refused; the file count
       is argc - 5. */
    if (threadCount < 1 || threadCount > maximumThreads || work.fileCount > maximumFiles) {
        fputs("plugin_host: too many threads or files\n", stderr);
        return 2;
    }

    char path[4096];
    snprintf(path, sizeof path, "%s/libVekantoPreview.so", argv[1]);
    /* RTLD_NOW resolves every symbol at load, so a missing one fails here; RTLD_LOCAL keeps each
       library's symbols from binding the other's. */
    void *previewLibrary = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    snprintf(path, sizeof path, "%s/libVekantoImporter.so", argv[1]);
    void *importerLibrary = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!previewLibrary || !importerLibrary) {
        fprintf(stderr, "plugin_host: %s\n", dlerror());
        return 1;
    }
    work.preview = instanceOf(previewLibrary, "QuickLookGeneratorPluginFactory", VEK_PREVIEW_GENERATOR_TYPE_ID,
                              VEK_PREVIEW_CALLBACKS_INTERFACE_ID);
    work.importer = instanceOf(importerLibrary, "VekImporterPluginFactory", VEK_IMPORTER_TYPE_ID,
                               VEK_IMPORTER_INTERFACE_ID);
    if (!work.preview || !work.importer) {
        fputs("plugin_host: a plug-in made no instance\n", stderr);
        return 1;
    }

    pthread_t threads[maximumThreads];
    for (int t = 0; t < threadCount; ++t)
        if (pthread_create(&threads[t], NULL, runWork, &work) != 0) {
            fputs("plugin_host: cannot start a thread\n", stderr);
            return 1;
        }
    for (int t = 0; t < threadCount; ++t)
        pthread_join(threads[t], NULL);

    (*work.preview)->Release(work.preview);
    (*work.importer)->Release(work.importer);
    /* The instances are released only after every thread has joined, and before the libraries
       holding their code may be closed. References are written only when nothing failed, and
       writing stops at the first error. */
    for (int file = 0; file < work.fileCount && !failed; ++file)
        if (!writeFile(argv[4], file, "png", &references[file].thumbnail)
            || !writeFile(argv[4], file, "txt", &references[file].metadata))
            fail("cannot write into %s", argv[4]);
    /* A host may unload the libraries when it is done with them. Under AddressSanitizer they
       stay loaded: a leak report names the frames of loaded libraries only, and the leak
       checker runs at exit, after an unload. */
    if (!underAddressSanitizer) {
        dlclose(previewLibrary);
        dlclose(importerLibrary);
    }
    return failed;
}
