#include "support/TemporaryLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

using namespace tollix::test;

TEST(TemporaryLibrary, CreatesFoldersAndFilesAndRemovesThem)
{
    std::optional<TemporaryLibrary> library(std::in_place);
    const QString root = library->root();

    const QString capture = library->createCaptureFolder("2024-03-01_093000_abcdef12", "bug-1");
    EXPECT_EQ(capture, QDir(root).filePath("Sessions/2024-03-01_093000_abcdef12/Bugs/bug-1"));
    EXPECT_TRUE(QFileInfo(capture).isDir());

    const QByteArray bytes("{\"id\":1}\0\xff", 10);
    const QString file = library->writeFile("Sessions/s/Bugs/b/capture.json", bytes);
    EXPECT_EQ(file, library->path("Sessions/s/Bugs/b/capture.json"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), bytes);

    library.reset();
    EXPECT_FALSE(QFileInfo::exists(root));
}
