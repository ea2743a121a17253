#pragma once

#include <QCollator>

namespace tollix {

// The order people expect of names in lists: case-insensitive, with runs of
// digits compared by value ("Project 2" before "Project 10"), under the
// user's locale. Under the C locale, which has no such collation, English
// collation stands in.
QCollator naturalCollator();

} // namespace tollix
