#pragma once
// The theme mode the user chose (system, light or dark), stored in
// "theme.json". The frame follows modeChanged.

#include <QObject>
#include <functional>

class QWidget;

namespace zm {

class ZmThemeMode : public QObject {
    Q_OBJECT
public:
    enum class Mode { System, Light, Dark };
    Q_ENUM(Mode)

    static ZmThemeMode& instance();

    Mode mode() const { return mode_; }
    // Reads "theme.json"; a missing or unreadable file keeps the mode.
    void load();
    // Sets the mode first, then stores it; storing failures are silent.
    void set(Mode mode);
    // Switches to the opposite of what `context` shows now.
    void toggle(const QWidget* context);
    // Whether the theme in effect at `context` is dark (what is shown,
    // whatever the stored mode is).
    bool isDark(const QWidget* context) const;

    // Whether the system look is dark; replaceable so the theme can supply
    // what the desktop reports.
    static void setSystemDarkProvider(std::function<bool()> provider);
    static bool systemIsDark();

    static QString modeName(Mode mode);
    static QString filePath();

Q_SIGNALS:
    void modeChanged(zm::ZmThemeMode::Mode mode);

private:
    ZmThemeMode() = default;
    Mode mode_ = Mode::System;
};

}  // namespace zm
