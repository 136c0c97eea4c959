#pragma once
// Names of the files the application offers in the save dialog, made from
// what the teacher typed (a test's name).

#include <QString>

namespace zm {

// The name with every run of characters other than ASCII letters, digits,
// "_", "-", "." and the blank made one "_": "8-sinf: kimyo/1" gives
// "8-sinf_ kimyo_1". The result never holds a path separator.
QString plainFileName(const QString& name);

}  // namespace zm
