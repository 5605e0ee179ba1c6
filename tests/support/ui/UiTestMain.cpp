#include <QApplication>
#include "store/Allocator.h"

#include <gtest/gtest.h>

// Windows need a QApplication; tests run it on the offscreen platform.
int main(int argc, char **argv)
{
    orv::tuneAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
