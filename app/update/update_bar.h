#pragma once
// The update band above every screen: while a newer build downloads in the
// background it shows the bytes and a thin progress line; once the build is
// ready it asks whether to install it now ("Hozir yangilash") or later
// ("Keyinroq"). Its height follows UpdateManager, animated.

#include <QVariantAnimation>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;

namespace zm {

// A thin progress line: a share filled, or a moving stretch without one.
class UpdateProgressLine : public QWidget {
    Q_OBJECT
public:
    explicit UpdateProgressLine(QWidget* parent = nullptr);
    // 0..1, or none for a line without a value.
    void setValue(std::optional<double> value);
    std::optional<double> value() const { return value_; }
    // The colours of the line and of its track.
    void setColours(const QColor& bar, const QColor& track);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    std::optional<double> value_;
    QColor bar_, track_;
    QVariantAnimation run_;
    double phase_ = 0;
};

// The texts of the band for the state of UpdateManager; empty when hidden.
QString updateBarText();

class UpdateBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeightMs = 240;
    explicit UpdateBar(QWidget* parent = nullptr);

    // The height the band is heading for (0 while hidden).
    int targetHeight() const { return target_; }
    // The height it has now (during the animation, on its way).
    int shownHeight() const { return shown_; }
    QLabel* textLabel() const { return text_; }

signals:
    void heightChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void refresh();
    void restyle();

    QWidget* row_ = nullptr;
    QWidget* spinner_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
    QLabel* background_ = nullptr;
    QPushButton* later_ = nullptr;
    QPushButton* now_ = nullptr;
    UpdateProgressLine* line_ = nullptr;
    QVariantAnimation grow_;
    int target_ = 0;
    int shown_ = 0;
};

// The band on top, the child filling the rest.
class UpdateBarHost : public QWidget {
    Q_OBJECT
public:
    explicit UpdateBarHost(QWidget* child, QWidget* parent = nullptr);
    UpdateBar* bar() const { return bar_; }
    QWidget* child() const { return child_; }
    // The content, made with this host as its parent; it fills the space below the band.
    void setChild(QWidget* child);
    // Where the content lies now.
    QRect childArea() const;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void place();
    UpdateBar* bar_ = nullptr;
    QWidget* child_ = nullptr;
};

}  // namespace zm
