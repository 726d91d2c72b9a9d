// What the editor's view asks of the host it is embedded in, whatever the plug-in format; the door
// implements it (VST 3: the plug frame and the component handler's context menus; LV2: the UI's
// resize feature). Called on the UI thread.
#pragma once

#include "params/parameters.h"

namespace saturate {

// A right click on a parameter's dial: where, in base units of the design and in client pixels.
struct MenuPlace {
    Param param = drive;
    int x = 0, y = 0;            // base units
    int pixelX = 0, pixelY = 0;  // client pixels of the view's window
};

class EditorHost {
public:
    // Asks the host to give the view this size (client pixels); the host answers, now or later, with
    // EditorView::setSize. Asked only while the view is told the host resizes (setHostResizes).
    virtual void requestResize(int width, int height) = 0;
    // Shows the host's own context menu for the parameter; false when the host has none (the editor
    // opens its own value popup instead). Its items act through EditorView::enterValue and
    // resetToDefault.
    virtual bool parameterMenu(const MenuPlace& place) = 0;
    // Bracket a modal loop of the system's (a file dialog on Windows), in which the host may close
    // and release the view: the door keeps itself and the view alive from keepAlive until letGo, which
    // may destroy both.
    virtual void keepAlive() noexcept {}
    virtual void letGo() noexcept {}

protected:
    ~EditorHost() = default;
};

}  // namespace saturate
