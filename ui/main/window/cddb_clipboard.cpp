// The CD database client offers each disc entry it reads as text for the
// clipboard; the window puts it on the system clipboard. The client may
// parse on a worker, and the clipboard is an object of the main thread.

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>

#include "media/cddb/clipboard_hook.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

// The window whose hook is installed: an older window going away leaves a
// newer one's hook in place.
const TForm1* hookOwner = nullptr;

void CopyToClipboard(const QString& text) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  const auto copy = [text] {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
  };
  if (QThread::currentThread() == app->thread()) {
    copy();
  } else {
    QMetaObject::invokeMethod(app, copy, Qt::QueuedConnection);
  }
}

}  // namespace

void TForm1::InstallCddbClipboardHook() {
  hookOwner = this;
  cddb::SetCddbClipboardHook(CopyToClipboard);
}

void TForm1::RemoveCddbClipboardHook() {
  if (hookOwner != this) return;
  hookOwner = nullptr;
  cddb::SetCddbClipboardHook({});
}

}  // namespace ui
