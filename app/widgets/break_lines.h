#pragma once
// Breaking a text into the lines a label shows, for texts that may take only
// a few lines before they are cut.

#include <QFont>
#include <QString>
#include <QStringList>

namespace zm {

// Lines of a text broken at the width, at most maxLines, the last one cut
// with an ellipsis when the text goes on.
QStringList breakLines(const QString& text, const QFont& font, double width, int maxLines);

}  // namespace zm
