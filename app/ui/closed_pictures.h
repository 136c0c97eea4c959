#pragma once
// What a closed screen or dialog leaves behind: the shadow sprites made for
// its cards and its own frame, and the heap its pictures freed, which the
// heap would otherwise keep. Both go back once it is destroyed and the
// screen below has settled; the sprites the widgets still shown have painted
// with since then stay.

#include <QtGlobal>

class QObject;

namespace zm {

// Drops the shadow sprites not painted with since `mark` (a
// shadowSpriteClock) and returns the freed heap to the system.
void releaseClosedPictures(quint64 mark);
// Does that once `gone` has been destroyed and the screen below it has
// settled: releaseDelayMs later, with no screen or dialog opened or closed
// in between (closings in a row release once).
void releasePicturesAfter(QObject* gone);
// A screen or a dialog comes in: a release still waiting waits until it has
// settled as well.
void postponePictureRelease();
int releaseDelayMs();
// Tests shorten the wait, and read how long a waiting release has left
// (-1 when none waits).
void setReleaseDelayMs(int ms);
int releaseDueInMs();

}  // namespace zm
