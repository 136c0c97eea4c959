#pragma once
// The ready compounds beside the canvas (or in a sheet on narrow windows):
// a search field over collapsible categories, each entry with a small
// drawing. A press on an entry hands its structure to the editor.

#include <QList>
#include <QMap>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/structure/structure.h"

class QLineEdit;
class QToolButton;

namespace zm {

class CompoundLibraryPanel : public QWidget {
    Q_OBJECT
public:
    // `opened` keeps which sections stand open, by their key; it outlives
    // the panel so that a new panel opens them as the teacher left them.
    CompoundLibraryPanel(std::function<void(const Structure&)> onPick,
                         std::shared_ptr<QMap<QString, bool>> opened, QWidget* parent = nullptr);

    QLineEdit* search() const { return search_; }
    // Applies the search text: rows and sections hidden, section keys set.
    void filter();

private:
    struct Section {
        QString name;
        QToolButton* header = nullptr;
        QWidget* rows = nullptr;
        QList<QPair<QString, QWidget*>> entries;  // lower-case name, row
    };
    void setOpen(Section& section, bool open);
    std::function<void(const Structure&)> onPick_;
    std::shared_ptr<QMap<QString, bool>> opened_;
    QLineEdit* search_ = nullptr;
    QList<Section> sections_;
};

}  // namespace zm
