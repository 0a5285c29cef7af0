// Windows with a caption and a sizing border only: see caption_frame.h.

#include "platform/caption_frame.h"

#include <QWidget>

#include "platform/window.h"
#include "platform/window_private.h"

namespace marlith {

void UseCaptionOnlyFrame(TWindow& w) { w.Impl().captionOnlyFrame = true; }

bool HasCaptionOnlyFrame(TWindow& w) {
    const QWidget* widget = w.Widget();
    if (!widget || !widget->isWindow()) return w.Impl().captionOnlyFrame;
    const Qt::WindowFlags f = widget->windowFlags();
    return (f & Qt::CustomizeWindowHint) &&
           !(f & (Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
}

}  // namespace marlith
