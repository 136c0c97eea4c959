#pragma once
// The options of the active tool above the canvas: bond orders and kinds
// with the Hal/Me placeholder marks, elements, functional groups or rings.

#include <QAbstractButton>
#include <QString>
#include <QWidget>

namespace zm {

class StructureEditor;

class EditorOptionStrip : public QWidget {
    Q_OBJECT
public:
    EditorOptionStrip(StructureEditor& editor, QWidget* parent = nullptr);

    // Rebuilds the strip when what it shows changed.
    void refresh();

private:
    QString signature() const;
    void rebuild();
    StructureEditor& editor_;
    QString shown_;
};

// A tile of the option strip: a framed picture, filled and with an accent
// border while selected.
class OptionTile : public QAbstractButton {
    Q_OBJECT
public:
    OptionTile(QSize size, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool selected() const { return selected_; }
    // Paints the picture inside the frame.
    std::function<void(QPainter&, QRectF, QColor ink)> picture;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_ = false;
};

}  // namespace zm
