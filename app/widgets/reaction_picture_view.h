#pragma once
// A reaction picture in a list row or a card: drawn at its own size where it
// fits, scaled down (never up) to the width it is given, aligned left and
// standing in the middle of its height.

#include <QWidget>

#include "app/picture/reaction_picture.h"

namespace zm {

class ReactionPictureView : public QWidget {
    Q_OBJECT
public:
    explicit ReactionPictureView(ReactionPicturePtr picture, QWidget* parent = nullptr);

    const ReactionPicturePtr& picture() const { return picture_; }
    void setPicture(ReactionPicturePtr picture);

    // What the picture is drawn at in a width: 1, or less when it is wider.
    static double scaleFor(const ReactionPicture& picture, double width);
    // The height the picture takes in a width.
    static int heightFor(const ReactionPicture& picture, int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReactionPicturePtr picture_;
};

}  // namespace zm
