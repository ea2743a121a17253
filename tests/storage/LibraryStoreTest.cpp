#include "storage/LibraryStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(LibraryStoreSmoke, Opens)
{
    QTemporaryDir dir;
    tollix::LibraryStore store(dir.path());
    EXPECT_EQ(store.root(), dir.path());
}
