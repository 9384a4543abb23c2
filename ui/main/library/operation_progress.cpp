// The footer line and the closing message every library operation on the
// selection shares: what it counts, how far it is, and what it left undone.

#include "core/native_names.h"
#include "core/user_prompts.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

// More lines than a box can show on any screen.
constexpr int kMostLinesShown = 40;

}  // namespace

void TForm1::ShowOperationProgress(const QString& What, int Done, int Total, const QString& File) {
  FooterStatus1label1->setText(What + QStringLiteral(": %1 / %2").arg(Done).arg(Total));
  FooterStatus1label2->setText(core::ShownFileName(File));
  FooterStatus1label3->clear();
}

void TForm1::ReportNotDone(const QString& Headline, const QStringList& Lines) {
  if (Lines.isEmpty()) return;
  QStringList shown = Lines.mid(0, kMostLinesShown);
  if (Lines.size() > kMostLinesShown) shown << QStringLiteral("... and %1 more").arg(Lines.size() - kMostLinesShown);
  core::ConfirmText(Headline + QStringLiteral("\n\n") + shown.join(QLatin1Char('\n')), core::kConfirmOk);
}

}  // namespace ui
