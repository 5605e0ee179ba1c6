#include <QCoreApplication>
#include "store/Allocator.h"

#include <gtest/gtest.h>

// SQL drivers are plugins: they need an application object.
int main(int argc, char **argv)
{
    orv::tuneAllocator();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
