#pragma once
// The line of a reaction that every list of reactions shows: the equation as
// rich text at a font size, with the locked substances bold, search hits
// marked and the video icon that opens the reaction's video. A chain reaction
// shows the prefix and then its chain picture (ChainPreview) in the remaining
// width; its search hits are counted by the lists, not marked. Wraps to the
// width it is given.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/reaction/reaction.h"
#include "app/reaction/search_norm.h"

namespace zm {

class ChainPreview;
class RichText;
struct ZmPlaceholderSpan;

struct EquationTextOptions {
    bool boldLocked = true;
    // The ink; the surrounding text colour when absent.
    std::optional<QColor> color{};
    int curHit = -1;
    std::vector<TextHit> hits{};
    QString prefix{};
    double size = 16;
    QList<int> unknown{};
};

class EquationText : public QWidget {
    Q_OBJECT
public:
    explicit EquationText(ReactionPtr reaction, EquationTextOptions options = {},
                          QWidget* parent = nullptr);
    ~EquationText() override;

    const ReactionPtr& reaction() const { return reaction_; }
    const EquationTextOptions& options() const { return options_; }
    // Marks other search hits; nothing is laid out again when they are the same.
    void setHits(std::vector<TextHit> hits, int curHit);
    // The height the line needs at a width, without building a widget; the
    // hits and the colour leave it unchanged.
    static int measure(const Reaction& reaction, const EquationTextOptions& options, int width);
    // The laid-out text at the widget's current width (for a chain, its lines).
    const RichText& text() const { return *text_; }
    // The chain picture of a chain reaction, else nullptr.
    ChainPreview* chainPreview() const { return chainPreview_; }
    // The colour the text is drawn in.
    QColor ink() const { return ink_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void rebuild();
    void placePreview();
    double prefixWidth() const;
    QColor currentInk() const;
    struct Hints {
        QSize size;
        QSize minimum;
    };
    const Hints& hints() const;
    const ZmPlaceholderSpan* linkAt(QPointF point) const;

    ReactionPtr reaction_;
    EquationTextOptions options_;
    QColor ink_;
    std::unique_ptr<RichText> text_;
    // A chain reaction: the prefix as plain text, and the picture beside it.
    std::unique_ptr<RichText> prefix_;
    ChainPreview* chainPreview_ = nullptr;
    // The last height asked for: layouts ask again and again at one width.
    mutable std::pair<int, int> heightAt_{-1, 0};
    // The natural and the smallest size, until the text is built anew.
    mutable std::optional<Hints> hints_;
};

// The screen element for a reaction in a list.
EquationText* equationText(const ReactionPtr& reaction, EquationTextOptions options = {},
                           QWidget* parent = nullptr);

}  // namespace zm
