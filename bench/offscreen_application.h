// The one application object a benchmark's drawing needs, made on first use without a display.
// It is never destroyed: destroyed among the statics at exit it would remove the fonts the
// font registry handed to Qt after Qt's per-thread storage is gone, and crash.
#pragma once

#include <QGuiApplication>

inline QGuiApplication &offscreenApplication()
{
    static int argc = 1;
    static char name[] = "vekanto_bench";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication *app = new QGuiApplication(argc, argv);
    return *app;
}
