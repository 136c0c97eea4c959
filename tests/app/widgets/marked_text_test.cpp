// Names on cards and headers: broken at spaces, never inside a word, cut with
// an ellipsis when they do not fit, a placeholder for an empty name.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <cmath>

#include "app/theme/zm_text_styles.h"
#include "app/widgets/marked_text.h"

namespace zm {
namespace {

TEST(MarkedText, NamesBreakAtSpacesAndAreCutWhereTheyDoNotFit) {
    const QFont font = baseFont(15, 600);
    const QFontMetricsF fm(font);
    const int word = int(fm.horizontalAdvance("Anorganik"));
    struct Case {
        QString text;
        int width;
        bool shortened;
    } cases[] = {
        {"Anorganik kimyo", word * 3, false},                        // one line
        {"Anorganik kimyo", word + 4, false},                        // two lines, each word whole
        {"Anorganik kimyo", word / 2, true},                         // the word itself is cut
        {"Anorganik kimyo asoslari bo'yicha test", word + 4, true},  // beyond two lines
    };
    for (const Case& c : cases) {
        MarkedText name;
        name.setTextFont(font);
        name.setMaxLines(2);
        name.setNameBreaks(true);
        name.setText(c.text);
        name.resize(c.width, name.heightForWidth(c.width));
        EXPECT_EQ(name.isShortened(), c.shortened) << c.text.toStdString() << " " << c.width;
        // Two lines at most, whatever the width.
        EXPECT_LE(name.heightForWidth(c.width), int(std::ceil(2 * fm.lineSpacing())) + 1);
    }
    // Without name breaks a long word breaks inside (the old look of labels
    // that are not names).
    MarkedText plain;
    plain.setTextFont(font);
    plain.setText("Anorganik");
    EXPECT_GT(plain.heightForWidth(word / 2), int(fm.height()) + 1);
    MarkedText named;
    named.setTextFont(font);
    named.setNameBreaks(true);
    named.setText("Anorganik");
    EXPECT_LE(named.heightForWidth(word / 2), int(std::ceil(fm.lineSpacing())) + 1);
}

TEST(MarkedText, AnEmptyNameShowsThePlaceholderButStaysEmpty) {
    MarkedText name;
    name.setPlaceholder("Nomsiz to'plam");
    name.setText("");
    EXPECT_EQ(name.text(), "");
    EXPECT_GT(name.sizeHint().width(), 40);
    EXPECT_FALSE(name.isShortened());
}

}  // namespace
}  // namespace zm
