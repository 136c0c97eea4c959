// Layer effects (shadows, lift, entrance) nest: a card holding a pill button
// and a badge paints without painter conflicts, idle and lifted. A layer keeps
// its picture while only what lies beneath it repaints, and takes it anew
// when something inside it changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/theme/zm_theme.h"
#include "app/ui/zm_backdrop.h"
#include "app/ui/zm_card.h"
#include "app/ui/zm_icon_badge.h"
#include "app/ui/zm_layer_effect.h"
#include "app/widgets/pill_button.h"
#include "tests/support/test_support.h"

namespace zm {
namespace {

QStringList* g_warnings = nullptr;
void collect(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (g_warnings && type != QtDebugMsg && msg.contains(QLatin1String("Painter")))
        g_warnings->append(qFormatLogMessage(type, ctx, msg));
}

TEST(LayerEffect, NestedEffectsPaintWithoutConflicts) {
    QStringList warnings;
    g_warnings = &warnings;
    const auto previous = qInstallMessageHandler(collect);

    QWidget window;
    window.resize(500, 300);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(40, 40, 40, 40);
    auto* card = new ZmCard(&window);
    card->setOnTap([] {});
    auto* inside = new QWidget;
    auto* row = new QHBoxLayout(inside);
    row->addWidget(new ZmIconBadge(QStringLiteral("science"), 40));
    row->addWidget(new PillButton(true, QStringLiteral("x²"), QStringLiteral("Daraja")));
    card->setChild(inside);
    auto* scroll = new QScrollArea(&window);
    auto* content = new QWidget;
    content->resize(400, 200);
    card->setParent(content);
    card->setGeometry(20, 20, 300, 100);
    scroll->setWidget(content);
    layout->addWidget(new ZmBackdrop(scroll));
    window.show();
    test::spin(std::chrono::milliseconds(50));
    ZmLayerEffect::of(card)->setLift(-2, 0.985);
    test::spin(std::chrono::milliseconds(50));
    window.repaint();
    const QImage shot = window.grab().toImage();

    qInstallMessageHandler(previous);
    g_warnings = nullptr;
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    EXPECT_FALSE(shot.isNull());
}

class PaintCount : public QObject {
public:
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++n;
        return false;
    }
};

// With a badge inside (a layer of its own) the card is always drawn from its
// picture; with only text inside it paints straight while it changes and
// takes its picture once it rests.
class KeepsPicture : public ::testing::TestWithParam<bool> {};

TEST_P(KeepsPicture, WhileOnlyWhatLiesBeneathRepaints) {
    const bool withBadge = GetParam();
    QWidget window;
    window.resize(400, 300);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* backdrop = new ZmBackdrop(content);
    layout->addWidget(backdrop);
    auto* card = new ZmCard(content);
    card->setGeometry(60, 60, 240, 120);
    auto* inside = new QWidget;
    auto* row = new QHBoxLayout(inside);
    if (withBadge) row->addWidget(new ZmIconBadge(QStringLiteral("science"), 40));
    auto* label = new QLabel(QStringLiteral("Benzol"));
    row->addWidget(label);
    card->setChild(inside);
    PaintCount cardPaints, labelPaints;
    card->installEventFilter(&cardPaints);
    label->installEventFilter(&labelPaints);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return labelPaints.n > 0; }));

    // Repaints beneath the card stop reaching it once it has its picture.
    auto restsOverRepaints = [&] {
        const int cards = cardPaints.n, labels = labelPaints.n;
        for (int i = 0; i < 4; ++i) backdrop->repaint(QRect(40, 40, 320, 160));
        return cardPaints.n == cards && labelPaints.n == labels;
    };
    ASSERT_TRUE(test::waitUntil(restsOverRepaints));
    EXPECT_TRUE(restsOverRepaints());
    const QImage before = window.grab().toImage();

    const int labels = labelPaints.n;
    label->setText(QStringLiteral("Toluol va ksilol"));
    EXPECT_TRUE(test::waitUntil([&] { return labelPaints.n > labels; }));
    const QImage after = window.grab().toImage();
    EXPECT_NE(before, after) << "the card shows its new text";
    EXPECT_TRUE(test::waitUntil(restsOverRepaints));
}

INSTANTIATE_TEST_SUITE_P(LayerEffect, KeepsPicture, ::testing::Bool());

}  // namespace
}  // namespace zm
