#pragma once
// How core code asks the user something without knowing about widgets: the
// main window installs handlers at start-up; until then (and in headless
// tools and tests) every question gets the answer that changes nothing and
// its text goes to stderr.

#include <QString>

#include <functional>

namespace core {

// ---- button sets and answers of the confirm box ------------------------------

// The button set a caller picks (the ShowType of the confirm box).
enum ConfirmButtons : int {
  kConfirmYesNoCancel = 0,
  kConfirmYesNo = 1,
  kConfirmOk = 2,  // any other value also shows Ok alone
};

// The box's modal results.
enum ConfirmResult : int {
  kResultOk = 1,
  kResultCancel = 2,  // also the close box
  kResultYes = 6,
  kResultNo = 7,
};

// The neutral answer for a button set when nobody can be asked: Cancel, No
// or Ok.
int NeutralConfirmResult(int buttons);

// ---- handlers the main window installs ----------------------------------------

// Shows Text (already looked up and trimmed) with the button set and returns
// one of ConfirmResult.
using ConfirmHandler = std::function<int(const QString& text, int buttons)>;
// Shows Text in a plain message box with an OK button.
using PlainMessageHandler = std::function<void(const QString& text)>;

// An empty handler removes the installed one. Main thread only.
void SetConfirmHandler(ConfirmHandler handler);
void SetPlainMessageHandler(PlainMessageHandler handler);

// ---- asking ----------------------------------------------------------------------

// The confirm box with the text of message MessageId (GetMessageText, trimmed);
// an id that is not a number shows an empty text.
int DoConfirm(const QString& messageId, int buttons);
// The confirm box with Text shown as it is (not looked up as a message id).
int ConfirmText(const QString& text, int buttons);
// A plain message box.
void ShowPlainMessage(const QString& text);

}  // namespace core
