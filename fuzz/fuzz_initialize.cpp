// The set-up every fuzz target runs once before its first input, under libFuzzer and in the
// replay program alike: the readers reach fonts, images and the clipboard, which need the
// application object, and fuzzing runs without a display.
#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed, like the tests' application object: as a static object it would end the
    // main thread's storage after Qt's own static objects (its FreeType library among them)
    // had gone, and leave what they held unreleased.
    static auto *const app = new QGuiApplication(*argc, *argv);
    Q_UNUSED(app);
    return 0;
}
