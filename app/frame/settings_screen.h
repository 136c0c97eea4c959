#pragma once
// Who is logged in and how, the application's look (system, light or dark),
// and logging out.

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include "app/account/auth.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zm {

class ZmSegmentedButtons;

// The lines that describe a login: an icon, the kind of login and its value.
struct SettingsScreenInfo {
    QString icon;
    QString kind;
    QString value;
    static SettingsScreenInfo of(const AuthUser& user);
    bool operator==(const SettingsScreenInfo&) const = default;
};

class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget* parent = nullptr);

    // Asks, then logs out and leaves only the home route.
    QCoro::Task<> _logout();

private:
    void rebuildAccount();
    void refreshTheme();

    QVBoxLayout* column_ = nullptr;
    QWidget* account_ = nullptr;
    QPushButton* logout_ = nullptr;
    ZmSegmentedButtons* selector_ = nullptr;
};

}  // namespace zm
