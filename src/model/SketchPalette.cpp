#include "model/SketchPalette.h"

#include <QTextBoundaryFinder>

namespace tollix {

namespace {

bool isTrimmedSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

int graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

} // namespace

const QList<NamedColor> &SketchPalette::colors()
{
    static const QList<NamedColor> palette{
        {QStringLiteral("Red"), QStringLiteral("FF4554")},
        {QStringLiteral("Black"), QStringLiteral("171519")},
        {QStringLiteral("White"), QStringLiteral("FFFFFF")},
        {QStringLiteral("Yellow"), QStringLiteral("FFD84A")},
        {QStringLiteral("Purple"), QStringLiteral("845DF9")},
    };
    return palette;
}

QString SketchPalette::normalizedHex(const QString &hex)
{
    qsizetype start = 0;
    qsizetype end = hex.size();
    while (start < end && isTrimmedSpace(hex.at(start)))
        ++start;
    while (end > start && isTrimmedSpace(hex.at(end - 1)))
        --end;
    QString text = hex.mid(start, end - start);
    text.remove(u'#');
    return text.toUpper();
}

std::optional<Rgb> SketchPalette::rgbFromHex(const QString &hex)
{
    const QString text = normalizedHex(hex);
    if (graphemeCount(text) != 6 || text.size() != 6)
        return std::nullopt;
    for (QChar c : text)
        if (!isHexDigit(c))
            return std::nullopt;
    const uint v = text.toUInt(nullptr, 16);
    return Rgb{double((v >> 16) & 0xFF), double((v >> 8) & 0xFF), double(v & 0xFF)};
}

int SketchPalette::nearestIndex(const QString &hex)
{
    const QString wanted = normalizedHex(hex);
    const QList<NamedColor> &palette = colors();
    for (int i = 0; i < palette.size(); ++i)
        if (normalizedHex(palette.at(i).hex) == wanted)
            return i;
    const std::optional<Rgb> rgb = rgbFromHex(wanted);
    if (!rgb)
        return 0;
    int best = 0;
    double bestDistance = -1;
    for (int i = 0; i < palette.size(); ++i) {
        const std::optional<Rgb> entry = rgbFromHex(palette.at(i).hex);
        if (!entry)
            continue;
        const double dr = rgb->r - entry->r;
        const double dg = rgb->g - entry->g;
        const double db = rgb->b - entry->b;
        const double distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

const QList<NamedColor> &toolWheelColors()
{
    static const QList<NamedColor> wheel{
        {QStringLiteral("Red"), QStringLiteral("FF3B30")},
        {QStringLiteral("Orange"), QStringLiteral("FF9500")},
        {QStringLiteral("Yellow"), QStringLiteral("FFCC00")},
        {QStringLiteral("Green"), QStringLiteral("34C759")},
        {QStringLiteral("Blue"), QStringLiteral("007AFF")},
        {QStringLiteral("Purple"), QStringLiteral("AF52DE")},
        {QStringLiteral("White"), QStringLiteral("FFFFFF")},
        {QStringLiteral("Black"), QStringLiteral("000000")},
    };
    return wheel;
}

} // namespace tollix
