// Layer effects (shadows, lift, entrance) nest: a card holding a pill button
// and a badge paints without painter conflicts, idle and lifted.
#include <gtest/gtest.h>

#include <QApplication>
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

}  // namespace
}  // namespace zm
