#pragma once
// A label for running text: wrapped at spaces and, where a word is longer
// than the line (a long set name), inside the word; lines set apart by a line
// height given as a factor of the font's height. It stays a QLabel, so that
// its text and its style-sheet role work as for any label.

#include <QLabel>

namespace zm {

class ZmTextBlock : public QLabel {
    Q_OBJECT
public:
    explicit ZmTextBlock(const QString& text = {}, QWidget* parent = nullptr);
    void setLineHeight(double factor);
    double lineHeight() const { return lineHeight_; }
    // The width it asks for at most when nothing else is said.
    void setPreferredWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Lines the text takes at the given width.
    int lineCount(int width) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double lineHeight_ = 1.0;
    int preferredWidth_ = 420;
};

}  // namespace zm
