// The splash window of start-up: the program's name on a drawn wooden box, centred on the screen,
// closing itself after a while.
#pragma once

class QSplashScreen;

namespace kibako::ui {

// How long the splash window stays, in milliseconds.
inline constexpr int kSplashMs = 1500;

// Shows the splash window; it deletes itself when its time is up.
QSplashScreen* ShowSplash(int milliseconds = kSplashMs);

}  // namespace kibako::ui
