#pragma once
// Every XMCD entry the client parses is also offered as text for the clipboard.
// The client has no widgets: the main window installs the hook that puts the
// text there (QGuiApplication::clipboard()->setText). The hook is called on the
// thread that parses, so a window hook called off the main thread must queue.

#include <QString>
#include <functional>

namespace cddb {

using CddbClipboardHook = std::function<void(const QString& text)>;

// Replaces the hook; an empty function removes it.
void SetCddbClipboardHook(CddbClipboardHook hook);

// Calls the hook when one is installed.
void CopyCddbTextToClipboard(const QString& text);

}  // namespace cddb
