#pragma once
// Top-level windows with a caption and a sizing border only: no system menu and no close,
// minimise or maximise buttons (windows that their owner puts away itself).

namespace marlith {

class TWindow;

// Asked before the window is created.
void UseCaptionOnlyFrame(TWindow& w);
bool HasCaptionOnlyFrame(TWindow& w);

}  // namespace marlith
