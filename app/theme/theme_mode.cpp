/*
 * Keeps the chosen theme mode, stores it as JSON and works out whether the look is dark. Both load
 * and set emit modeChanged only when the mode differs, and toggle goes through isDark and then
 * set. In System mode the answer is worked out afresh on each call and is not remembered.
 */
#include "app/theme/theme_mode.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <nlohmann/json.hpp>

#include "app/utils/data_folder.h"
#include "app/utils/safe_file.h"

namespace zm {

namespace {
// A local static is built on first use, so the provider can be set or read even while other
// statics are still being initialised.
std::function<bool()>& darkProvider() {
    static std::function<bool()> provider;
    return provider;
}
}  // namespace

ZmThemeMode& ZmThemeMode::instance() {
    // Not deleted, so the reference stays valid while other statics are destroyed at exit.
    static ZmThemeMode* mode = new ZmThemeMode;
    return *mode;
}

QString ZmThemeMode::modeName(Mode mode) {
    switch (mode) {
        case Mode::Dark:
            return QStringLiteral("dark");
        case Mode::Light:
            return QStringLiteral("light");
        case Mode::System:
            break;
    }
    return QStringLiteral("system");
}

QString ZmThemeMode::filePath() {
    const QString path = sessionFile(QStringLiteral("theme.json"));
    removeLeftoverTemporaries(path, /*toolkitNames=*/true);
    return path;
}

void ZmThemeMode::load() {
    QFile file(filePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    // With exceptions off, broken JSON gives a discarded value, which fails the object check below
    // and leaves the mode alone.
    nlohmann::json doc = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(),
                                                nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) return;
    // A valid object whose mode is absent or unknown ends up as System, whatever the mode was
    // before.
    Mode next = Mode::System;
    auto it = doc.find("mode");
    if (it != doc.end() && it->is_string()) {
        const std::string& v = it->get_ref<const std::string&>();
        if (v == "dark")
            next = Mode::Dark;
        else if (v == "light")
            next = Mode::Light;
    }
    if (next != mode_) {
        mode_ = next;
        Q_EMIT modeChanged(mode_);
    }
}

void ZmThemeMode::set(Mode mode) {
    const bool changed = mode != mode_;
    // Assigned before the signal, so a slot that calls mode() or isDark() already sees the new
    // value. The file is written even when nothing changed.
    mode_ = mode;
    if (changed) Q_EMIT modeChanged(mode_);
    nlohmann::json doc = {{"mode", modeName(mode).toStdString()}};
    writeFileSafely(filePath(), QByteArray::fromStdString(doc.dump()));
}

// Starts from the look in effect: in System mode on a dark desktop this stores Light, and the mode
// no longer follows the system.
void ZmThemeMode::toggle(const QWidget* context) { set(isDark(context) ? Mode::Light : Mode::Dark); }

bool ZmThemeMode::isDark(const QWidget*) const {
    switch (mode_) {
        case Mode::Dark:
            return true;
        case Mode::Light:
            return false;
        case Mode::System:
            break;
    }
    return systemIsDark();
}

void ZmThemeMode::setSystemDarkProvider(std::function<bool()> provider) {
    darkProvider() = std::move(provider);
}

bool ZmThemeMode::systemIsDark() {
    // The first source that answers wins: the provider, then GTK_THEME, then the palette. A
    // GTK_THEME of "Adwaita:dark" means dark; one without "dark" in it means light, and the
    // palette is not asked.
    if (darkProvider()) return darkProvider()();
    const QString gtk = qEnvironmentVariable("GTK_THEME");
    if (!gtk.isEmpty()) return gtk.contains(QStringLiteral("dark"), Qt::CaseInsensitive);
    // Fall back to what the desktop's palette looks like.
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightnessF() < 0.5;
}

}  // namespace zm
