/*
 * Puts a centred text label into the view of the engine it is given.
 */
#include "app/zelmoran_app.h"

#include <QLabel>

#include "platform/engine.h"

namespace zm {

void startApplication(platform::Engine* engine) {
    auto* label = new QLabel(QStringLiteral("Zelmoran tuzish"));
    label->setAlignment(Qt::AlignCenter);
    engine->view()->setContent(label);
}

}  // namespace zm
