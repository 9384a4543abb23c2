#pragma once
// The main form's web panes: making them, and the calls the views and the
// footer make into them. A null pane ignores every call.

namespace platform::web {
class WebPane;
}

namespace ui {

class TForm1;

// Makes the form's five web panes inside their panels (the engine itself
// starts only when a pane first shows a page).
void CreateWebPanes(TForm1& form);

void PaneGoBack(platform::web::WebPane* pane);
void PaneGoForward(platform::web::WebPane* pane);
// The radio index page of the program's site; the blank page while the
// program has no site.
void PaneGoRadioIndex(platform::web::WebPane* pane);
void PaneFocus(platform::web::WebPane* pane);

}  // namespace ui
