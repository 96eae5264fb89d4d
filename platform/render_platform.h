#pragma once
// Which of Qt's window-system platforms the program asks for when it shows no window of Qt's own.
// Qt reads the choice as its application object starts, so these are called before that.

// Qt renders into images and opens no window of its own: the saver drawing a preview for another
// program's window (which it reaches by its own means), or a test drawing widgets it never shows.
void UseWindowlessRendering();

// Nothing to show windows on (no display, or one that does not answer): Qt's offscreen platform,
// which still renders snapshots and lets every mode report its errors, given the system's fonts.
void UseOffscreenRendering();
