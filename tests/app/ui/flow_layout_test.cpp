// The flow layout: rows wrap at the width, and centred rows stand in the
// middle of it.
#include <gtest/gtest.h>

#include <QWidget>

#include "app/ui/flow_layout.h"

using namespace zm;

namespace {

struct Row {
    QWidget host;
    FlowLayout* flow;
    QList<QWidget*> items;
    explicit Row(int n) : flow(new FlowLayout(&host, 10, 6)) {
        for (int i = 0; i < n; ++i) {
            auto* w = new QWidget(&host);
            w->setFixedSize(100, 30);
            flow->addWidget(w);
            items << w;
        }
    }
    void layOut(int width) { flow->setGeometry(QRect(0, 0, width, flow->heightForWidth(width))); }
};

}  // namespace

TEST(FlowLayoutTest, RowsWrapAndCentredRowsStandInTheMiddle) {
    Row row(5);
    EXPECT_EQ(row.flow->heightForWidth(340), 30 + 6 + 30);  // three, then two
    row.layOut(340);
    EXPECT_EQ(row.items[3]->geometry().topLeft(), QPoint(0, 36));
    row.flow->setRowsCentred(true);
    row.layOut(340);
    // 320 of 340 used in the first row, 210 in the second.
    EXPECT_EQ(row.items[0]->geometry().left(), 10);
    EXPECT_EQ(row.items[3]->geometry().left(), 65);
}
