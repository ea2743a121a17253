#!/usr/bin/env python3
"""Writes AppSettings's declarations and definitions from its table of settings.

    generate_settings.py TABLE HEADER_TEMPLATE HEADER_OUT SOURCE_OUT

The header template holds one marker line per generated block
(@PROPERTIES@, @GETTERS@, @SETTERS@, @SIGNALS@, @FIELDS@); the source gets
every setter and AppSettings::load(). A table that cannot be read stops the
build with the line at fault.
"""

import re
import sys
from dataclasses import dataclass

KINDS = {"integer", "fraction", "boolean", "text", "enumeration", "json"}
BY_VALUE = {"integer", "fraction", "boolean", "enumeration"}
BOUNDED = {"integer": "qint64", "fraction": "double"}


@dataclass
class Setting:
    key: str
    type: str
    kind: str
    default: str
    bounds: tuple = None
    decode: str = None
    then: str = None
    model: bool = False
    line: int = 0

    @property
    def setter(self):
        return "set" + self.key[0].upper() + self.key[1:]

    @property
    def signal(self):
        return self.key + "Changed"

    @property
    def parameter(self):
        if self.kind in BY_VALUE:
            return "%s value" % self.type
        return "const %s &value" % self.type


class TableError(Exception):
    pass


def split_columns(text):
    # Whitespace separates columns; a double-quoted default may hold anything
    # but a double quote.
    return re.findall(r'"[^"]*"|\S+', text)


def parse_setting(columns, number):
    if len(columns) < 4:
        raise TableError("expected key, type, stored kind and default")
    key, type_, kind, default = columns[:4]
    if not re.fullmatch(r"[a-z][A-Za-z0-9]*", key):
        raise TableError("%r is not a property name" % key)
    if kind not in KINDS:
        raise TableError("unknown stored kind %r" % kind)
    setting = Setting(key, type_, kind, default, line=number)
    for option in columns[4:]:
        name, _, value = option.partition("=")
        if name == "bounds" and kind in BOUNDED:
            low, sep, high = value.partition("..")
            if not sep or not low or not high:
                raise TableError("bounds are written LOW..HIGH")
            setting.bounds = (low, high)
        elif name == "decode" and kind == "json" and value:
            setting.decode = value
        elif name == "then" and value:
            setting.then = value
        elif option == "model":
            setting.model = True
        else:
            raise TableError("option %r does not apply to a %s setting" % (option, kind))
    if kind == "json" and not setting.decode:
        raise TableError("a json setting needs decode=")
    return setting


def read_table(path):
    settings = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            if line.lstrip().startswith("#"):
                continue
            columns = split_columns(line)
            if not columns:
                continue
            try:
                settings.append(parse_setting(columns, number))
            except TableError as error:
                raise SystemExit("%s:%d: %s" % (path, number, error))
    keys = [s.key for s in settings]
    repeated = sorted({k for k in keys if keys.count(k) > 1})
    if repeated:
        raise SystemExit("%s: keys given more than once: %s" % (path, ", ".join(repeated)))
    return settings


def initial_value(setting):
    if setting.default == "{}":
        return ""
    if setting.default.startswith('"'):
        return " = QStringLiteral(%s)" % setting.default
    return " = " + setting.default


def header_blocks(settings):
    return {
        "PROPERTIES": [
            "Q_PROPERTY(%s %s READ %s WRITE %s NOTIFY %s)"
            % (s.type, s.key, s.key, s.setter, s.signal)
            for s in settings
        ],
        "GETTERS": [
            "%s %s() const { return m_%s; }"
            % (s.type if s.kind in BY_VALUE else "const %s &" % s.type, s.key, s.key)
            for s in settings
        ],
        "SETTERS": ["void %s(%s);" % (s.setter, s.parameter) for s in settings],
        "SIGNALS": ["void %s();" % s.signal for s in settings],
        "FIELDS": ["%s m_%s%s;" % (s.type, s.key, initial_value(s)) for s in settings],
    }


def write_header(settings, template_path, out_path):
    blocks = header_blocks(settings)
    with open(template_path, encoding="utf-8") as template:
        lines = template.read().split("\n")
    out = []
    for line in lines:
        marker = re.fullmatch(r"(\s*)@([A-Z]+)@\s*", line)
        if marker and marker.group(2) in blocks:
            out.extend(marker.group(1) + entry for entry in blocks[marker.group(2)])
        else:
            out.append(line)
    write_file(out_path, "\n".join(out))


def setter_definition(s):
    body = []
    if s.model:
        body.append("const QString modelNameBefore = activeModelName();")
    body.append('assign(m_%s, value, u"%s"_s, &AppSettings::%s);' % (s.key, s.key, s.signal))
    if s.then:
        body.append("%s();" % s.then)
    if s.model:
        body.append("emitActiveModelNameIfChanged(modelNameBefore);")
    return "void AppSettings::%s(%s)\n{\n%s\n}\n" % (
        s.setter,
        s.parameter,
        "\n".join("    " + line for line in body),
    )


def load_statement(s):
    arguments = ['u"%s"_s' % s.key, "&S::%s" % s.setter]
    if s.bounds:
        arguments.append("Bounds<%s>{%s, %s}" % (BOUNDED[s.kind], s.bounds[0], s.bounds[1]))
    if s.decode:
        arguments.append(s.decode)
    return "    read.%s(%s);" % (s.kind, ", ".join(arguments))


def write_source(settings, out_path):
    parts = [
        "// Made by cmake/generate_settings.py from src/storage/AppSettings.table.\n"
        "// Change the table, not this file.\n",
        '#include "storage/AppSettings.h"\n',
        '#include "storage/AppSettingsLoader.h"\n',
        "using namespace Qt::StringLiterals;\n",
        "namespace tollix {\n",
    ]
    parts.extend(setter_definition(s) for s in settings)
    parts.append(
        "void AppSettings::load()\n{\n    using S = AppSettings;\n"
        "    AppSettingsLoader read(*this, m_defaults);\n"
        + "\n".join(load_statement(s) for s in settings)
        + "\n}\n"
    )
    parts.append("} // namespace tollix\n")
    write_file(out_path, "\n".join(parts))


def write_file(path, text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def main(argv):
    if len(argv) != 5:
        raise SystemExit(__doc__)
    settings = read_table(argv[1])
    write_header(settings, argv[2], argv[3])
    write_source(settings, argv[4])


if __name__ == "__main__":
    main(sys.argv)
