#pragma once

class QWidget;

// Gives the keyboard back to a window that opened another one, once that one closes: its frame becomes
// the active child of the main window, the main window comes forward, and the window takes the focus.
// Without it the frame or the window manager chooses, and the next click may land on an unrelated window.
void returnFocusTo(QWidget *window);
