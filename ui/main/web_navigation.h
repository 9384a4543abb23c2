#pragma once
// The main form's calls into its web panes. A pane the form has not made
// (null) ignores every call, so the views and the footer work the same with
// or without the web engine.

namespace platform::web {
class WebPane;
}

namespace ui {

void PaneGoBack(platform::web::WebPane* pane);
void PaneGoForward(platform::web::WebPane* pane);
// The radio index page of the program's site; the blank page while the
// program has no site.
void PaneGoRadioIndex(platform::web::WebPane* pane);
void PaneFocus(platform::web::WebPane* pane);

}  // namespace ui
