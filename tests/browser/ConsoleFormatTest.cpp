#include "browser/ConsoleFormat.h"
#include "support/QtTextPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;

TEST(ConsoleFormat, AppliesTheFormatDirectivesOfTheFirstString)
{
    const struct
    {
        QStringList arguments;
        bool firstIsString;
        QString text;
    } cases[] = {
        {{"%d items", "three"}, true, "three items"},
        {{"%c styled", "color: red"}, true, "styled"},
        {{"total %s", "a", "b"}, true, "total a b"},
        {{"a", "b"}, true, "a b"},
        {{"100%"}, true, "100%"},
        {{"%%"}, true, "%"},
        {{"%x"}, true, "%x"},
        {{"%s and %s", "one"}, true, "one and %s"},
        {{"%i/%f/%o/%O", "1", "2.5", "{}", "[]"}, true, "1/2.5/{}/[]"},
        {{"%c", "color: red"}, true, ""},
        {{"%c%c", "a"}, true, ""},
        {{"%s", "", "b"}, true, "b"},
        {{"  %s  ", "x", "", "y"}, true, "x y"},
        // Not a format: an object first, or no "%" in it.
        {{"%d items", "three"}, false, "%d items three"},
        {{"", "b", ""}, true, " b "},
        {{}, true, ""},
        {{""}, true, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatConsoleArgs(c.arguments, c.firstIsString), c.text)
            << c.arguments.join('|').toStdString();
}
