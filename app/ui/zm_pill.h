#pragma once
// A small rounded label filled with a colour (warm by default), its text in
// the colour the palette gives for that fill. A new text scales in.

#include <QVariantAnimation>
#include <QWidget>
#include <optional>

namespace zm {

class ZmPill : public QWidget {
    Q_OBJECT
public:
    explicit ZmPill(const QString& text, std::optional<QColor> colour = std::nullopt,
                    QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    void setColour(std::optional<QColor> colour);
    QColor fill() const;
    QColor textColour() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_, oldText_;
    std::optional<QColor> colour_;
    double t_ = 1;
    QVariantAnimation anim_;
};

}  // namespace zm
