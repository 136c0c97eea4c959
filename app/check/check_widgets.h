#pragma once
// Small pieces the checking screens share: plain-text labels, the icon
// buttons of their bars and the centred scrolling column of their content.

#include <QString>

class QLabel;
class QScrollArea;
class QToolButton;
class QWidget;

namespace zm {

// A plain-text label in the base font, wrapping unless told otherwise.
QLabel* checkLabel(const QString& text, QWidget* parent, double px = 14, int weight = 400,
                   bool wrap = true);
// The same in the muted colour of subtitles.
QLabel* checkMuted(const QString& text, QWidget* parent, double px = 12.5);
// An icon button of a bar with its text as tooltip.
QToolButton* checkBarButton(const QString& icon, const QString& tip, const QString& key,
                            QWidget* parent);
// A borderless vertical scroll area holding `inner` centred at the top.
QScrollArea* centredScroll(QWidget* inner, QWidget* parent);

}  // namespace zm
