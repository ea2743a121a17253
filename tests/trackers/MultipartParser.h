#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tollix::test {

// One part of a multipart/form-data body as Python's email parser reads it.
struct ParsedPart
{
    QString name;
    QString filename;
    QString contentType;
    QByteArray payload;
};

struct ParsedMultipart
{
    QList<ParsedPart> parts;
    // Names of the problems the parser found in the body's structure.
    QStringList defects;
};

// Parses body with an independent multipart reader (Python's email package),
// so that a test never checks the body builder against itself. Nothing when
// the parser could not be run.
std::optional<ParsedMultipart> parseMultipart(const QString &contentType, const QByteArray &body);

// Checks that an upload's body is one well-formed "file" part carrying the
// file's name, type and bytes, under a boundary of the body builder's form.
void expectOneFilePart(const QString &contentType, const QByteArray &body, const QString &filename,
                       const QString &mimeType, const QByteArray &payload);

} // namespace tollix::test
