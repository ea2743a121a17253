#include "trackers/markdown/ADFMark.h"

namespace tollix {

void writeJsonString(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void writeJsonAttributes(QByteArray &out, const ADFAttributes &attributes)
{
    out += '{';
    bool first = true;
    for (auto entry = attributes.begin(); entry != attributes.end(); ++entry) {
        if (!first)
            out += ',';
        first = false;
        writeJsonString(out, entry.key());
        out += ':';
        const ADFAttribute &value = entry.value();
        if (const int *number = std::get_if<int>(&value))
            out += QByteArray::number(*number);
        else if (const QString *text = std::get_if<QString>(&value))
            writeJsonString(out, *text);
        else
            out += std::get<bool>(value) ? "true" : "false";
    }
    out += '}';
}

void ADFMark::writeJson(QByteArray &out) const
{
    out += "{\"type\":";
    writeJsonString(out, type);
    if (attrs) {
        out += ",\"attrs\":";
        writeJsonAttributes(out, *attrs);
    }
    out += '}';
}

} // namespace tollix
