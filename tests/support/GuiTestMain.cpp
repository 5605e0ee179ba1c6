#include <QGuiApplication>
#include "store/Allocator.h"

#include <gtest/gtest.h>

// Reports are painted (fonts, PDF pages) without windows: a GUI application
// on the offscreen platform, and no Qt Widgets.
int main(int argc, char **argv)
{
    orv::tuneAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
