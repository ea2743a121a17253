#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

// An update's archive is a gzip-compressed tar file with the program, named
// "tollix", at its top. Only an archive whose signature was checked comes
// here. It is unpacked into the staging folder at once, so that installing
// on quit is a copy and a rename that cannot half-happen.
namespace tollix::UpdateStage {

inline constexpr const char *programName = "tollix";

// Unpacks the archive into a fresh "staged" folder inside stagingFolder and
// returns the path of the program in it. Throws UpdateError when the archive
// cannot be unpacked or holds no program file.
QCoro::Task<QString> unpack(QByteArray archive, QString stagingFolder);

// Replaces installedProgram with stagedProgram: a copy next to it, made
// executable, then renamed over it, so the old program stays whole until the
// new one is complete. Throws UpdateError; the installed program is then
// unchanged.
void install(const QString &stagedProgram, const QString &installedProgram);

} // namespace tollix::UpdateStage
