#pragma once
// The toolbar button of screens: filled (primary) or outlined, with an icon
// before its label; compact shows only the icon with the label as tooltip.

#include <QPushButton>
#include <functional>

namespace zm {

class ZmToolbarButton : public QPushButton {
    Q_OBJECT
public:
    ZmToolbarButton(const QString& label, const QString& icon, std::function<void()> onPressed,
                    bool primary = false, bool compact = false, QWidget* parent = nullptr);
    // Without an action the button is disabled.
    void setOnPressed(std::function<void()> onPressed);
    bool primary() const { return primary_; }
    bool compact() const { return compact_; }
    // Icon only (the label as tooltip), or icon and label.
    void setCompact(bool compact);
    QString label() const { return label_; }

    // Title bars go compact while the window is narrower than this.
    static constexpr int kCompactBelow = 900;

private:
    void refreshIcon();
    QString iconName_;
    QString label_;
    std::function<void()> onPressed_;
    bool primary_;
    bool compact_;
};

}  // namespace zm
