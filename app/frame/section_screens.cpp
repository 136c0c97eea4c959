/*
 * Connects ids to screens: sectionScreen() gives a function that builds the screen for a section
 * id, operatorTargetSection() translates an operator id into a section id, and
 * openOperatorTarget() runs both and pushes the result on the navigator. The table holds
 * functions, so no screen exists until one of them is called.
 */
#include "app/frame/section_screens.h"

#include <QHash>

#include "app/base/base_screen.h"
#include "app/base/generate_screen.h"
#include "app/chain_editor/genetic_screen.h"
#include "app/check/check_screen.h"
#include "app/compose/compose_screen.h"
#include "app/compose/formula_screen.h"
#include "app/frame/settings_screen.h"
#include "app/platform_screens/platform_screen.h"
#include "app/shell/navigator.h"
#include "app/test_variants/memorize_screen.h"
#include "app/topics/topics_screen.h"

namespace zm {

std::function<QWidget*()> sectionScreen(const QString& id) {
    using Make = std::function<QWidget*()>;
    static const QHash<QString, Make> table = {
        {QStringLiteral("compose"), [] { return new ComposeScreen; }},
        {QStringLiteral("base"), [] { return new BaseScreen(false); }},
        {QStringLiteral("generate"), [] { return new GenerateScreen; }},
        {QStringLiteral("picture"), [] { return new BaseScreen(true); }},
        {QStringLiteral("platform"), [] { return new PlatformScreen(false); }},
        {QStringLiteral("genetic"), [] { return new GeneticScreen; }},
        {QStringLiteral("topics"), [] { return new TopicsScreen; }},
        {QStringLiteral("check"), [] { return new CheckScreen; }},
        {QStringLiteral("formula"), [] { return new FormulaScreen; }},
        {QStringLiteral("memorize"), [] { return new MemorizeScreen; }},
        {QStringLiteral("settings"), [] { return new SettingsScreen; }},
    };
    // An id without an entry gives an empty function, which must be tested before it is called.
    return table.value(id);
}

// For example, "rasm" gives "picture", for which sectionScreen() builds a BaseScreen with true;
// "baza" gives "base", the same class with false.
QString operatorTargetSection(const QString& operatorId) {
    static const QHash<QString, QString> ids = {
        {QStringLiteral("tuzish"), QStringLiteral("compose")},
        {QStringLiteral("baza"), QStringLiteral("base")},
        {QStringLiteral("generatsiya"), QStringLiteral("generate")},
        {QStringLiteral("platforma"), QStringLiteral("platform")},
        {QStringLiteral("genetik"), QStringLiteral("genetic")},
        {QStringLiteral("rasm"), QStringLiteral("picture")},
        {QStringLiteral("mavzu"), QStringLiteral("topics")},
        {QStringLiteral("tekshirish"), QStringLiteral("check")},
        {QStringLiteral("formula"), QStringLiteral("formula")},
        {QStringLiteral("sozlamalar"), QStringLiteral("settings")},
    };
    return ids.value(operatorId);
}

bool openOperatorTarget(const QString& operatorId) {
    const std::function<QWidget*()> make = sectionScreen(operatorTargetSection(operatorId));
    Navigator* nav = zmNavigatorKey().currentState();
    // Both are checked before make() runs, so a screen is built only when there is a navigator to
    // push it on. An unknown operator id ends here too, as it leads to no entry in either table.
    if (!make || !nav) return false;
    nav->pushDetached(make());
    return true;
}

}  // namespace zm
