#include "model/AppLog.h"
#include "platform/process/ChildProcess.h"
#include "storage/LibraryStore.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // Whatever a tool that Tollix starts leaves behind comes back to Tollix.
    tollix::platform::becomeSubreaper();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("tollix"));
    app.setOrganizationName(QStringLiteral("tollix"));

    tollix::LibraryStore store;
    tollix::AppLog::app().info("Library opened at %1", store.root());
    std::printf("Tollix opened its library at %s.\n"
                "The tray application is not built yet; exiting cleanly.\n",
                qPrintable(store.root()));
    return 0;
}
