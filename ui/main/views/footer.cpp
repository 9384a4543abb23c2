// The footer's panels and labels: which panel shows in which view, the counts
// and the status lines, the label margins and the centring spacers. Mode 1 of
// UpdateFooter runs inside cell paints, so it touches a label only when its
// text or margin really changes: a paint never causes another one.

#include <QMouseEvent>
#include <cmath>

#include "core/path_text.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

void SetCaption(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

void SetRightMargin(QWidget* label, int margin) {
  QMargins m = label->contentsMargins();
  if (m.right() == margin) return;
  m.setRight(margin);
  label->setContentsMargins(m);
}

// Nearest integer, halves to the even one.
int RoundHalfEven(double value) {
  const double below = std::floor(value);
  const double rest = value - below;
  if (rest > 0.5) return int(below) + 1;
  if (rest < 0.5) return int(below);
  return std::fmod(below, 2.0) == 0.0 ? int(below) : int(below) + 1;
}

QString Number(int n) { return QString::number(n); }

// Kept off the rounded corner of the frame, or off the panels' border.
int FooterLabelMargin(int borderRounding, int panelBorderWidth) {
  const double r = borderRounding / 2.0;
  const int b = panelBorderWidth + 3;
  return r > b ? RoundHalfEven(r + 3) : b;
}

}  // namespace

void TForm1::ConnectFooter() {
  const auto chain = [](TPanel* panel, std::function<void()> then) {
    auto before = panel->OnResize;
    panel->OnResize = [before, then](TPanel* p) {
      if (before) before(p);
      then();
    };
  };
  chain(FooterView1, [this] { FooterView1Resize(); });
  chain(FooterView2, [this] { FooterView2Resize(); });

  std::vector<TSpeedButton*> buttons = FooterFilters;
  buttons.insert(buttons.end(), {FooterClearFilter, FooterPrevPage, FooterPrevColumn, FooterNextColumn, FooterNextPage,
                                 FooterShowFilter, FooterPagePrev, FooterPrevPrev, FooterNextNext, FooterPageNext,
                                 FooterItemPrev, FooterItemNext});
  for (TSpeedButton* b : buttons) {
    // The spacer rules count 20 pixels a button.
    b->setFixedSize(20, 20);
    b->OnMouseUp = [this](TSpeedButton* button, QMouseEvent* event) { LibrarySpeedButtonMouseDown(button, event); };
  }
  FooterSeperator2->Tag = 6;
}

// ---- panels ----------------------------------------------------------------------------------------

namespace {

// One size grip shows, beside the footer view in sight (the first one while
// a status line shows).
void ShowGrip(TForm1& form) {
  const bool view2 = !form.FooterView2->isHidden();
  const bool view3 = !form.FooterView3->isHidden();
  form.FooterSizeGrip1->setVisible(!view2 && !view3);
  form.FooterSizeGrip2->setVisible(view2);
  form.FooterSizeGrip3->setVisible(view3 && !view2);
}

}  // namespace

void TForm1::ShowFooterPanel(int kind) {
  FooterStatus2label1->clear();
  FooterStatus2->setVisible(kind == 4);
  FooterStatus1->setVisible(kind == 3);
  FooterView2->setVisible(kind == 2);
  FooterView1->setVisible(kind == 1);
  FooterView3->hide();
  ShowGrip(*this);
}

void TForm1::UpdateFooter(TMainView view, int mode) {
  platform::db::Table& albums = Data.ACRTable1;
  platform::db::Table& songs = Data.ACRTable2;
  if (!albums.Active() || !songs.Active()) return;

  SetCaption(FooterStatus1label1, QStringLiteral("Database: ") + core::ExtractCleanName(Data.LibraryFile()));
  SetCaption(FooterStatus1label2, QStringLiteral("Albums: ") + Number(albums.RecordCount()));
  SetCaption(FooterStatus1label3, QStringLiteral("Songs: ") + Number(songs.RecordCount()));
  SetCaption(FooterStatus2label1, QStringLiteral("Directory: ") + albums.AsString(QStringLiteral("directory")));

  const SettingsValues& s = SettingsValues::Instance();
  const int margin = FooterLabelMargin(s.Integer(QStringLiteral("SettingsFormBorderSizeRounding")),
                                       s.Integer(QStringLiteral("SettingsLibraryPanelBorderWidth")));
  for (QWidget* label : {static_cast<QWidget*>(FooterStatus1label3), static_cast<QWidget*>(FooterStatus2label1),
                         static_cast<QWidget*>(FooterInfo1), static_cast<QWidget*>(FooterInfo2)}) {
    SetRightMargin(label, margin);
  }

  const QString separator = QStringLiteral(" : ");
  if (view == 1) {
    SetCaption(FooterInfo2, Number(Data.ACRTable3.RecordCount()) + separator + Number(DBCtrlGrid3->SelectedCount()));
  } else {
    SetCaption(FooterInfo2, Number(albums.RecordCount()) + separator + Number(songs.RecordCount()) + separator +
                                Number(DBCtrlGrid2->SelectedCount()));
  }
  if (view == 4) {
    SetCaption(FooterInfo1, Number(Data.ACRTable4.RecordCount()) + separator + Number(DBCtrlGrid4->SelectedCount()));
  } else {
    SetCaption(FooterInfo1, Number(albums.RecordCount()) + separator + Number(DBCtrlGrid1->SelectedCount()));
  }
  if (mode == 1) return;

  FooterStatus2->hide();
  FooterStatus1->hide();
  for (TSpeedButton* b :
       {FooterPagePrev, FooterPrevPrev, FooterNextNext, FooterPageNext, FooterItemPrev, FooterItemNext}) {
    b->hide();
  }
  const bool items = view == 2 || view == 3 || view == 5 || view == 7;
  const bool pages = view == 1 || view == 7;
  FooterItemPrev->setVisible(items);
  FooterItemNext->setVisible(items);
  for (TSpeedButton* b : {FooterPagePrev, FooterPrevPrev, FooterNextNext, FooterPageNext}) b->setVisible(pages);
  FooterSeperator2->Tag = items && pages ? 6 : pages ? 4 : 2;
  FooterView2Resize();
  FooterView2->setVisible(view != 0 && view != 4 && view != 6);
  FooterView1->setVisible(view == 4 || view == 6);
  FooterView3->setVisible(view == 0);
  ShowGrip(*this);
}

// ---- spacers -----------------------------------------------------------------------------------------

namespace {

// A layout cannot take a negative width: such a spacer is simply empty.
void SetSpacerWidth(TPanel* spacer, int width) { spacer->setFixedWidth(std::max(0, width)); }

}  // namespace

void TForm1::FooterView1Resize() { SetSpacerWidth(FooterSeperator1, (FooterView1->width() - 680) / 2); }

void TForm1::FooterView2Resize() {
  SetSpacerWidth(FooterSeperator2, (FooterView2->width() - 20 * FooterSeperator2->Tag) / 2);
}

}  // namespace ui
