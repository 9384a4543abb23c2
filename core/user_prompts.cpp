/*
 * Keeps one confirm handler and one plain-message handler in function-local statics, replaced
 * through the setters. Each question goes to the installed handler; when none is installed, or it
 * throws a std::exception, the text is logged with qWarning and a confirm returns the neutral
 * answer. DoConfirm looks up and trims a message's text, then hands it to ConfirmText.
 */
#include "core/user_prompts.h"

#include "core/messages.h"

#include <QtGlobal>

#include <exception>
#include <utility>

namespace core {

namespace {

ConfirmHandler& confirmHandler() {
  static ConfirmHandler handler;
  return handler;
}

PlainMessageHandler& plainMessageHandler() {
  static PlainMessageHandler handler;
  return handler;
}

}  // namespace

// For example, kConfirmYesNo gives kResultNo; kConfirmOk, or any value but the first two, gives
// kResultOk.
int NeutralConfirmResult(int buttons) {
  switch (buttons) {
    case kConfirmYesNoCancel:
      return kResultCancel;
    case kConfirmYesNo:
      return kResultNo;
    default:
      return kResultOk;
  }
}

void SetConfirmHandler(ConfirmHandler handler) { confirmHandler() = std::move(handler); }

void SetPlainMessageHandler(PlainMessageHandler handler) {
  plainMessageHandler() = std::move(handler);
}

int DoConfirm(const QString& messageId, int buttons) {
  QString text;
  try {
    text = GetMessageText(messageId).trimmed();
  } catch (const std::exception&) {
    // A malformed id still shows the box, as an empty text would.
  }
  return ConfirmText(text, buttons);
}

int ConfirmText(const QString& text, int buttons) {
  if (const ConfirmHandler& handler = confirmHandler()) {
    try {
      return handler(text, buttons);
    } catch (const std::exception& error) {
      qWarning("confirm box failed: %s", error.what());
      // A handler that throws is treated like a missing one, so the caller gets the answer that
      // changes nothing.
      return NeutralConfirmResult(buttons);
    }
  }
  qWarning("%s", qUtf8Printable(text));
  return NeutralConfirmResult(buttons);
}

void ShowPlainMessage(const QString& text) {
  if (const PlainMessageHandler& handler = plainMessageHandler()) {
    try {
      handler(text);
      // Return only once the handler has finished; a thrown std::exception falls through to the
      // warning below, so the text is still logged.
      return;
    } catch (const std::exception& error) {
      qWarning("message box failed: %s", error.what());
    }
  }
  qWarning("%s", qUtf8Printable(text));
}

}  // namespace core
