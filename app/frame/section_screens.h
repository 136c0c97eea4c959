#pragma once
// The screens of the home screen's sections, by section id, in one table that
// the home cards, the settings button and the operator assistant share.

#include <QString>
#include <functional>

class QWidget;

namespace zm {

// The screen the section opens ("compose", "base", "generate", "picture",
// "platform", "genetic", "topics", "check", "formula", "memorize", "settings");
// none for other ids.
std::function<QWidget*()> sectionScreen(const QString& id);

// The section of one of the assistant's ids ("tuzish" → "compose", "baza" →
// "base", …); empty for other ids.
QString operatorTargetSection(const QString& operatorId);

// Pushes a new screen of that section onto the frame's navigator; an id
// outside the table, or no navigator, opens nothing (false).
bool openOperatorTarget(const QString& operatorId);

}  // namespace zm
