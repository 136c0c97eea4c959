#pragma once
// What a closed screen or dialog leaves behind: the shadow sprites made for
// its cards and its own frame, and the heap its pictures freed, which the
// heap would otherwise keep. Both go back once it is destroyed; the screen
// now shown makes its few sprites again as it next paints.

class QObject;

namespace zm {

// Drops the kept shadow sprites and returns the freed heap to the system.
void releaseClosedPictures();
// Does that once `gone` has been destroyed and the screen below it has
// settled (releaseDelayMs later; closings in a row release once).
void releasePicturesAfter(QObject* gone);
int releaseDelayMs();
// Tests shorten the wait.
void setReleaseDelayMs(int ms);

}  // namespace zm
