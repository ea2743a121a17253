#include "browser/DebuggingBrowser.h"
#include "browser/BrowserTestPrinting.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// A computer of desktop entries and programs, each made as a test says.
class Computer
{
public:
    Computer()
    {
        QDir(m_root.path()).mkpath("applications");
        QDir(m_root.path()).mkpath("bin");
        QDir(m_root.path()).mkpath("opt");
    }

    // A program that exists and runs, at a path under the computer.
    QString program(const QString &relativePath)
    {
        const QString path = m_root.filePath(relativePath);
        test::writeTestProgram(path);
        return path;
    }
    void desktopEntry(const QString &id, const QString &exec)
    {
        QFile file(m_root.filePath("applications/" + id));
        file.open(QIODevice::WriteOnly);
        file.write(("[Desktop Entry]\nType=Application\nName=X\nExec=" + exec + "\n").toUtf8());
    }

    std::optional<DebuggingBrowser> find() const
    {
        return DebuggingBrowser::find({m_root.filePath("none"), m_root.filePath("applications")},
                                      {m_root.filePath("bin")});
    }
    QString path(const QString &relativePath) const { return m_root.filePath(relativePath); }

private:
    QTemporaryDir m_root;
};

} // namespace

TEST(DebuggingBrowser, FindsTheInstalledBrowserByItsDesktopEntryOrItsProgram)
{
    {
        Computer computer;
        EXPECT_EQ(computer.find(), std::nullopt);
    }
    {
        Computer computer;
        computer.program("bin/chromium");
        EXPECT_EQ(computer.find(), (DebuggingBrowser{"Chromium", "chromium"}));
    }
    {
        // A desktop entry names where the browser really is.
        Computer computer;
        const QString chrome = computer.program("opt/chrome");
        computer.desktopEntry("google-chrome.desktop", "\"" + chrome + "\" %U");
        computer.program("bin/chromium");
        EXPECT_EQ(computer.find(), (DebuggingBrowser{"Google Chrome", chrome}));
    }
    {
        // An entry whose program is gone does not count; the search path
        // still may.
        Computer computer;
        computer.desktopEntry("google-chrome.desktop", computer.path("opt/removed") + " %U");
        computer.desktopEntry("brave-browser.desktop", "brave-browser --incognito");
        computer.program("bin/brave-browser");
        EXPECT_EQ(computer.find(), (DebuggingBrowser{"Brave", "brave-browser"}));
    }
    {
        Computer computer;
        computer.program("bin/vivaldi-stable");
        computer.program("bin/microsoft-edge");
        EXPECT_EQ(computer.find(), (DebuggingBrowser{"Microsoft Edge", "microsoft-edge"}));
    }
    {
        // A file that does not run is no browser.
        Computer computer;
        QFile file(computer.path("bin/google-chrome"));
        file.open(QIODevice::WriteOnly);
        file.close();
        EXPECT_EQ(computer.find(), std::nullopt);
    }
}

TEST(DebuggingBrowser, TheCommandOpensItsOwnProfileOnTheDebuggingPort)
{
    const struct
    {
        DebuggingBrowser browser;
        QString profile;
        QString command;
    } cases[] = {
        {{"Chromium", "chromium"},
         "/home/ada/.local/share/tollix/browser-profile",
         "chromium --remote-debugging-port=9222 "
         "--user-data-dir=/home/ada/.local/share/tollix/browser-profile"},
        {{"Google Chrome", "/opt/google/chrome/google-chrome"},
         "/home/ada/My Data/it's here",
         "/opt/google/chrome/google-chrome --remote-debugging-port=9222 "
         "'--user-data-dir=/home/ada/My Data/it'\\''s here'"},
        {{"Brave", "/opt/Brave Browser/brave"},
         "/p",
         "'/opt/Brave Browser/brave' --remote-debugging-port=9222 --user-data-dir=/p"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.browser.command(9222, c.profile), c.command) << c.command.toStdString();
}
