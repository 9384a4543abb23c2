// "Check for updates" on the settings page: the site's signed list is read;
// when it offers a newer version and the user agrees, the new executable and
// every further file it lists are fetched beside their targets and verified,
// then put in place all at once; the window closes and the program's end
// starts the updater, which swaps the executable in once the program is gone.
// Any failure keeps every old file and says why.

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "core/folders.h"
#include "core/messages.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/program_flags.h"
#include "core/self_update.h"
#include "core/update_public_key.h"
#include "core/user_prompts.h"
#include "media/playback/bass_player.h"
#include "ui/main/update/update_download.h"
#include "ui/main/update/update_list.h"
#include "ui/main/update/update_site.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

// The new executable's name beside the running one, which the updater looks for.
QString StagedExecutable(const QString& exe) { return exe + QStringLiteral(".uTMP"); }

void TellCheckFailed(const QString& reason) {
  core::ConfirmText(QStringLiteral("The update check failed: ") + reason, core::kConfirmOk);
}

void TellUpdateFailed(const QString& reason) {
  core::ConfirmText(QStringLiteral("The update was not installed; every file stays as it was.\n") + reason,
                    core::kConfirmOk);
}

// The footer's status line during the check, and the footer as it was after it.
class UpdateProgress {
 public:
  explicit UpdateProgress(TForm1& form) : form_(form) {
    for (QWidget* panel : Panels()) shown_.push_back(panel && panel->isVisible());
    form_.ShowFooterPanel(3);
    core::Busy = true;
    core::AbortRequested = false;
  }
  ~UpdateProgress() {
    core::Busy = false;
    core::AbortRequested = false;
    const auto panels = Panels();
    for (size_t i = 0; i < panels.size(); ++i) {
      if (panels[i]) panels[i]->setVisible(shown_[i]);
    }
  }
  void Show(const QString& what, int done, int total, const QString& name) {
    form_.ShowOperationProgress(what, done, total, name);
    core::ProcessPendingMessages();
  }

 private:
  std::vector<QWidget*> Panels() const {
    return {form_.FooterView1, form_.FooterView2, form_.FooterView3, form_.FooterStatus1, form_.FooterStatus2};
  }
  TForm1& form_;
  std::vector<bool> shown_;
};

// A folder the updater must write in: the program's own (a packaged install
// is not), with the executable itself writable for the updater's wait.
QString UnwritableProgramPlace() {
  const QString exe = core::ExecutablePath();
  const QString folder = QFileInfo(exe).absolutePath();
  if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) return folder;
  if (::access(QFile::encodeName(exe).constData(), W_OK) != 0) return exe;
  return {};
}

}  // namespace

void TForm1::SettingsGeneralCheckForUpdateClick() {
  if (!CheckForUpdates()) core::DoConfirm(QStringLiteral("015"), core::kConfirmOk);
}

bool TForm1::CheckForUpdates() {
  if (core::Busy) return true;
  const std::optional<core::MinisignPublicKey> key = core::ParseMinisignPublicKey(core::kUpdatePublicKey);
  if (UpdateUrl.isEmpty() || DownloadUrl.isEmpty() || !key) {
    TellCheckFailed(QStringLiteral("this build of Orbelanto has no update site."));
    return true;
  }
  if (update::HttpsAddress(UpdateUrl).isEmpty() || update::HttpsAddress(DownloadUrl).isEmpty()) {
    TellCheckFailed(QStringLiteral("the update site is not an https address."));
    return true;
  }
  // Said before anything is fetched: the updater could not put the new program there.
  if (const QString place = UnwritableProgramPlace(); !place.isEmpty()) {
    core::ConfirmText(core::GetMessageText(QStringLiteral("017")) + u'\n' + core::ShownFileName(place),
                      core::kConfirmOk);
    return true;
  }

  std::optional<update::UpdateList> list;
  {
    UpdateProgress progress(*this);
    progress.Show(QStringLiteral("Checking for updates"), 0, 1, QString::fromUtf16(update::kListName));
    QString error;
    // The list is verified before any line is read; later steps read these bytes.
    const auto verified = update::FetchVerified(*key, UpdateUrl + QString::fromUtf16(update::kListSuffix), &error);
    if (!verified) {
      TellCheckFailed(error);
      return true;
    }
    list = update::ParseUpdateList(verified->bytes, &error);
    if (!list) {
      TellCheckFailed(error);
      return true;
    }
    if (verified->trustedComment != update::UpdateTrustedComment(list->version, QString::fromUtf16(update::kListName))) {
      TellCheckFailed(QStringLiteral("update.txt is signed as \"%1\", not as the list of version %2.")
                          .arg(verified->trustedComment, list->version));
      return true;
    }
  }
  if (!core::VersionIsOlder(core::GetOwnVersionText(true), list->version)) return false;
  if (core::DoConfirm(QStringLiteral("016"), core::kConfirmYesNo) != core::kResultYes) return true;

  update::StagedUpdate staged(*key);
  {
    UpdateProgress progress(*this);
    const int total = 1 + int(list->names.size());
    progress.Show(QStringLiteral("Downloading the update"), 0, total, QString::fromUtf16(update::kExecutableName));
    // A download is made 0644 and would not start: the new program gets the running one's mode.
    const QString exe = core::ExecutablePath();
    struct stat running {};
    const mode_t mode = ::stat(QFile::encodeName(exe).constData(), &running) == 0 ? (running.st_mode & 07777) : 0755;
    if (!staged.Stage(UpdateUrl + QString::fromUtf16(update::kExecutableSuffix), StagedExecutable(exe),
                      update::UpdateTrustedComment(list->version, QString::fromUtf16(update::kExecutableName)),
                      mode)) {
      TellUpdateFailed(staged.Error());
      return true;
    }
    QString error;
    if (!CheckAllPluginDllsUpdate(staged, *list, &error)) {
      TellUpdateFailed(error);
      return true;
    }
    if (!staged.CommitAll()) {
      // A rename in the program's own folders failed: what was renamed is signed
      // and of the new version, but the updater is not started with half of it.
      QFile::remove(StagedExecutable(exe));
      TellUpdateFailed(staged.Error());
      return true;
    }
  }

  // Linux replaces a loaded library by rename, so the player only stops now.
  if (AudioPlayer) HeaderPlayerStopPlaying(true);
  core::UpdatePending = true;
  core::Busy = false;
  close();
  return true;
}

bool TForm1::CheckAllPluginDllsUpdate(update::StagedUpdate& staged, const update::UpdateList& list, QString* error) {
  int done = 1;
  for (const QString& name : list.names) {
    const QString target = update::ListedFileTarget(core::DataFolder, name);
    if (target.isEmpty()) {
      *error = QStringLiteral("update.txt lists a file outside the program's folder: %1").arg(name);
      return false;
    }
    ShowOperationProgress(QStringLiteral("Downloading the update"), done++, 1 + int(list.names.size()), name);
    core::ProcessPendingMessages();
    QString address = name;
    address.replace(u'\\', u'/');
    // A new file gets 0644; one that is there keeps its mode.
    const std::optional<mode_t> mode =
        QFileInfo::exists(target) ? std::nullopt : std::optional<mode_t>(mode_t{0644});
    // The signature names the file as the site does, with "/".
    if (!staged.Stage(DownloadUrl + address, target, update::UpdateTrustedComment(list.version, address), mode)) {
      *error = staged.Error();
      return false;
    }
  }
  return true;
}

}  // namespace ui
