// The page "Library panels": three pages of its own, for the album and
// station grid panels, the view headers and the song panels. Each holds its
// settings group, a preview the panel painters draw, and the fonts, spacing
// and templates of the detail lines.

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "ui/main/settings_pages/settings_page_binding.h"
#include "ui/main/settings_pages/settings_page_parts.h"
#include "ui/main/window/main_form.h"

namespace ui {

using namespace settings_pages;

namespace {

// Converts the ASCII names and captions into QStrings.
QString S(const char* text) { return QString::fromLatin1(text); }
// Puts n in place of %1, so N("Detail %1", 3) gives "Detail 3".
QString N(const char* pattern, int n) { return QString::fromLatin1(pattern).arg(n); }

// A settings page of the library page control: the group on the left, the
// preview above the fonts group on the right.
struct PanelPage {
  // The group on the left, which the caller fills with rows.
  QGroupBox* settings;
  // The right-hand column, where the caller adds the preview and then the fonts group.
  QVBoxLayout* side;
};

// Stretch 0 keeps the left column at the group's natural width, and the side column gets all the
// rest. The stretch under the group keeps it at the top.
PanelPage MakePanelPage(QWidget* page, const QString& caption, const QString& groupName) {
  QWidget* content = ScrolledContent(page);
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(6);
  QGroupBox* settings = Group(caption, groupName, content);
  auto* left = new QVBoxLayout;
  left->addWidget(settings);
  left->addStretch(1);
  auto* side = new QVBoxLayout;
  side->setSpacing(6);
  row->addLayout(left, 0);
  row->addLayout(side, 1);
  return {settings, side};
}

// A preview takes the room its page leaves: at the least a few lines of the
// page's font, so a sample is seen in any window.
TPaintBox* Preview(const char* name, QWidget* parent) {
  // The box's own font sets the minimum, so the minimum follows whatever font the box takes from
  // its parent page.
  auto* box = new TPaintBox(S(name), parent);
  const QFontMetrics metrics(box->font());
  // With an average character width of 7 and a line height of 16, this gives at least 210 by 48
  // pixels.
  box->setMinimumSize(metrics.averageCharWidth() * 30, metrics.height() * 3);
  // Expanding, together with the stretch factor of 1 the caller adds it with, lets the preview
  // take the height the fonts group leaves.
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return box;
}

// A memo as high as a line of the edits beside it, so the page fits the
// window; a template of several lines scrolls in it.
QPlainTextEdit* TemplateMemo(SettingsPageBinding& b, const QString& control, QWidget* parent) {
  QPlainTextEdit* memo = b.Memo(control, parent);
  // This margin of 2 is the 2 * 2 counted in the height below.
  memo->document()->setDocumentMargin(2);
  // The line, the document's margins and the frame, and a pixel each way the layout rounds.
  memo->setFixedHeight(memo->fontMetrics().lineSpacing() + 2 * 2 + 2 * memo->frameWidth() + 2);
  return memo;
}

// The lines of a template page stand as close as the rows of a group.
template <typename LayoutT>
LayoutT* TemplateLines(QWidget* page) {
  // The layout is set straight on the template page, with spacing kept at 2 to stay as tight as a
  // group's rows.
  auto* lines = new LayoutT(page);
  lines->setContentsMargins(2, 2, 2, 2);
  lines->setSpacing(2);
  return lines;
}

}  // namespace

// Needs settingsPages_ to be set. It builds one page control with three pages: library panel, top
// panel and song panel, in tab order.
void TForm1::CreateSettingsLibraryPage() {
  SettingsPageBinding& b = *settingsPages_;
  auto* tab = new QVBoxLayout(SettingsLibraryTab);
  tab->setContentsMargins(0, 0, 0, 0);
  SettingsLibraryPageControl = new TPageControl(S("SettingsLibraryPageControl"), SettingsLibraryTab);
  tab->addWidget(SettingsLibraryPageControl);
  QWidget* libraryPage = SettingsLibraryPageControl->AddPage(S("SettingsLibraryLibraryPage"), S("Library panel"));
  QWidget* topPage = SettingsLibraryPageControl->AddPage(S("SettingsLibraryTopPage"), S("Top panel"));
  QWidget* songPage = SettingsLibraryPageControl->AddPage(S("SettingsLibrarySongPage"), S("Song panel"));
  // The resize handler sets each tab to (width - 2) / 3, which fits exactly these three pages, so
  // adding a page here means changing that handler too.
  SettingsLibraryPageControl->OnResize = [this](TPageControl*) { SettingsLibraryPageControlResize(); };
  // The same tab painter serves this page control and the template page controls inside the fonts
  // groups.
  const auto drawTab = [this](TPageControl* c, QPainter& p, int index, const QRect& rect, bool active) {
    PageControlDrawTab(c, p, index, rect, active);
  };
  SettingsLibraryPageControl->OnDrawTab = drawTab;

  // ---- library panel ----
  {
    PanelPage page = MakePanelPage(libraryPage, S("Library panel settings"), S("SettingsLibraryGroup"));
    QGroupBox* g = page.settings;
    // When fixed columns are on, the art check boxes measure against the grid's height divided by
    // the row count, where 0 rows counts as 1.
    CheckRow(g, b.CheckBox(S("SettingsLibraryFixedColumns"), S("Fixed columns, rows drawing"), g),
             {b.SpinEdit(S("SettingsLibraryPanelColumns"), g), b.SpinEdit(S("SettingsLibraryPanelRows"), g)});
    // Any library change pushes the width up to at least twice the height: a height of 100 raises
    // a width under 200 to 200.
    Row(g, S("Panel width, height"),
        {b.SpinEdit(S("SettingsLibraryPanelWidth"), g), b.SpinEdit(S("SettingsLibraryPanelHeight"), g)});
    Row(g, S("Color: default, selected, border"),
        {b.ColourFontButton(S("SettingsLibraryPanelColor1"), {}, 0, g),
         b.ColourFontButton(S("SettingsLibraryPanelColor2"), {}, 0, g),
         b.ColourFontButton(S("SettingsLibraryPanelColor3"), {}, 0, g)});
    Row(g, S("Border bottom, right"),
        {b.SpinEdit(S("SettingsLibraryPanelBorderWidth"), g), b.SpinEdit(S("SettingsLibraryPanelBorderHeight"), g)});
    Row(g, S("Rounded corners"),
        {b.SpinEdit(S("SettingsLibraryPanelCorner1"), g), b.SpinEdit(S("SettingsLibraryPanelCorner2"), g)});
    // Toggling this box recomputes ArtRight and changes the box's own caption. It finds the box
    // again through the binding's Widget.
    CheckRow(g, b.CheckBox(S("SettingsLibraryArtLeftRight"), S("Albumart  left, right"), g),
             {b.SpinEdit(S("SettingsLibraryArtLeft"), g), b.SpinEdit(S("SettingsLibraryArtRight"), g)});
    CheckRow(g, b.CheckBox(S("SettingsLibraryArtTopBottom"), S("Albumart top, bottom"), g),
             {b.SpinEdit(S("SettingsLibraryArtTop"), g), b.SpinEdit(S("SettingsLibraryArtBottom"), g)});
    CheckRow(g, b.CheckBox(S("SettingsLibraryRatingTopLeft"), S("Album rating corner size"), g),
             {b.SpinEdit(S("SettingsLibraryRatingLeft"), g), b.SpinEdit(S("SettingsLibraryRatingTop"), g)});
    // A step the user makes past either end of these spin edits wraps round: align runs 1 to 4,
    // and type runs 1 to 2.
    Row(g, S("Album rating align, type"),
        {b.SpinEdit(S("SettingsLibraryRatingAlign"), g), b.SpinEdit(S("SettingsLibraryRatingType"), g)});
    // A change of the rating size is not applied at once; it shows at the next repaint.
    Row(g, S("Album rating size, color"),
        {b.SpinEdit(S("SettingsLibraryRatingSize"), g), b.ColourFontButton(S("SettingsLibraryRatingColor"), {}, 0, g)});
    // How the detail lines stand: beside the first line's box, the switch for all of them.
    for (int n = 1; n <= 4; ++n) {
      // Only row 1 has the shared top-align box beside it. These five boxes go to the same art
      // handler as the top-and-bottom switch.
      PairRow(g, b.CheckBox(N("SettingsLibraryDetail%1Align", n), N("Detail %1 text align right from albumart", n), g),
              n == 1 ? b.CheckBox(S("SettingsLibraryDetailTopAlign"), S("Detail text align to top"), g) : nullptr);
    }

    // Assigned to the member, so library changes can repaint this preview.
    SettingsLibraryLibraryExample = Preview("SettingsLibraryLibraryExample", libraryPage);
    SettingsLibraryLibraryExample->OnPaint = [this](TPaintBox* box, QPainter& p) {
      SettingsLibraryLibraryExamplePaint(box, p);
    };
    page.side->addWidget(SettingsLibraryLibraryExample, 1);

    QGroupBox* fonts = Group(S("Font and size settings"), S("SettingsLibraryFontGroup"), libraryPage);
    for (int n = 1; n <= 4; ++n) {
      const QString line = N("SettingsLibraryDetail%1", n);
      // Tag 2 always opens the font dialog. Each detail line has a normal font and a selected
      // font, then its four size spin edits.
      Row(fonts, N("Detail %1", n),
          {b.ColourFontButton(line + S("Font1"), S("Normal"), 2, fonts),
           b.ColourFontButton(line + S("Font2"), S("Selected"), 2, fonts), b.SpinEdit(line + S("Size1"), fonts),
           b.SpinEdit(line + S("Size2"), fonts), b.SpinEdit(line + S("Size3"), fonts),
           b.SpinEdit(line + S("Size4"), fonts)});
    }
    // The template tabs sit inside the fonts group and are painted by the same tab painter as the
    // outer control.
    SettingsLibraryTemplateGroup = new TPageControl(S("SettingsLibraryTemplateGroup"), fonts);
    SettingsLibraryTemplateGroup->OnDrawTab = drawTab;
    QWidget* album = SettingsLibraryTemplateGroup->AddPage(S("SettingsLibraryTemplateAlbum"), S("Album"));
    QWidget* radio = SettingsLibraryTemplateGroup->AddPage(S("SettingsLibraryTemplateRadio"), S("Radio"));
    auto* albumLines = TemplateLines<QVBoxLayout>(album);
    auto* radioLines = TemplateLines<QVBoxLayout>(radio);
    for (int n = 1; n <= 4; ++n) {
      // Changes to the radio templates are not applied at once; they show at the next repaint.
      albumLines->addWidget(b.Edit(N("SettingsLibraryDetail%1Template", n), album));
      radioLines->addWidget(b.Edit(N("SettingsRadioDetail%1Template", n), radio));
    }
    WideRow(fonts, SettingsLibraryTemplateGroup);
    PackLeft(g);
    PackLeft(fonts);
    page.side->addWidget(fonts);
  }

  // ---- top panel ----
  {
    PanelPage page = MakePanelPage(topPage, S("Top panel settings"), S("SettingsLibraryTopGroup"));
    QGroupBox* g = page.settings;
    CheckRow(g, b.CheckBox(S("SettingsLibraryTopFixedHeigth"), S("Fixed height"), g),
             {b.SpinEdit(S("SettingsLibraryTopFixedHeight"), g)});
    Row(g, S("Color: default, selected, border"),
        {b.ColourFontButton(S("SettingsLibraryTopColor1"), {}, 0, g),
         b.ColourFontButton(S("SettingsLibraryTopColor2"), {}, 0, g)});
    Row(g, S("Border bottom, sides"),
        {b.SpinEdit(S("SettingsLibraryTopBorder1"), g), b.SpinEdit(S("SettingsLibraryTopBorder2"), g)});
    Row(g, S("Rounded corners"),
        {b.SpinEdit(S("SettingsLibraryTopCorner1"), g), b.SpinEdit(S("SettingsLibraryTopCorner2"), g)});
    CheckRow(g, b.CheckBox(S("SettingsLibraryTopArtleftRight"), S("Albumart  left, right"), g),
             {b.SpinEdit(S("SettingsLibraryTopArtleft"), g), b.SpinEdit(S("SettingsLibraryTopArtRight"), g)});
    CheckRow(g, b.CheckBox(S("SettingsLibraryTopArtTopBottom"), S("Albumart top, bottom"), g),
             {b.SpinEdit(S("SettingsLibraryTopArtTop"), g), b.SpinEdit(S("SettingsLibraryTopArtBottom"), g)});
    // Besides the top-panel layout, this switch also runs the whole library change.
    CheckRow(g, b.CheckBox(S("SettingsLibraryTopRatingCornerSize"), S("Album rating corner size"), g),
             {b.SpinEdit(S("SettingsLibraryTopRatingCorner1"), g), b.SpinEdit(S("SettingsLibraryTopRatingCorner2"), g)});
    Row(g, S("Album rating align, type"),
        {b.SpinEdit(S("SettingsLibraryTopRatingAlign"), g), b.SpinEdit(S("SettingsLibraryTopRatingType"), g)});
    Row(g, S("Album rating size, color"),
        {b.SpinEdit(S("SettingsLibraryTopRatingSize"), g),
         b.ColourFontButton(S("SettingsLibraryTopRatingColor"), {}, 0, g)});
    // How the detail lines stand, and beside them the switches for all of them.
    QWidget* aside[] = {b.CheckBox(S("SettingsLibraryTopDetailAlign"), S("Detail text align to top"), g),
                        b.CheckBox(S("SettingsLibraryTopDetailLyrics"), S("Show lyrics button"), g), nullptr, nullptr};
    // aside pairs with rows 1 to 4, so rows 3 and 4 get no partner. The lyrics box applies through
    // the play-and-tag handler and shows at the next change, resize or start of the top panel.
    for (int n = 1; n <= 4; ++n) {
      PairRow(g, b.CheckBox(N("SettingsLibraryTopDetail%1", n), N("Detail %1 text align right from albumart", n), g),
              aside[n - 1]);
    }

    // Assigned to the member, so top-panel changes can repaint this preview.
    SettingsLibraryTopExample = Preview("SettingsLibraryTopExample", topPage);
    SettingsLibraryTopExample->OnPaint = [this](TPaintBox* box, QPainter& p) { SettingsLibraryTopExamplePaint(box, p); };
    page.side->addWidget(SettingsLibraryTopExample, 1);

    QGroupBox* fonts = Group(S("Font and size settings"), S("SettingsLibraryTopFontGroup"), topPage);
    for (int n = 1; n <= 4; ++n) {
      // The size keys follow "SettingsLibraryTopDetail%1Size…", while the font key follows its own
      // pattern, "SettingsLibraryTopDetailFont%1".
      const QString sizes = N("SettingsLibraryTopDetail%1", n);
      Row(fonts, N("Detail %1", n),
          {b.ColourFontButton(N("SettingsLibraryTopDetailFont%1", n), S("Font"), 2, fonts),
           b.SpinEdit(sizes + S("Size1"), fonts), b.SpinEdit(sizes + S("Size2"), fonts),
           b.SpinEdit(sizes + S("Size3"), fonts), b.SpinEdit(sizes + S("Size4"), fonts)});
    }
    SettingsLibraryTopTemplateGroup = new TPageControl(S("SettingsLibraryTopTemplateGroup"), fonts);
    SettingsLibraryTopTemplateGroup->OnDrawTab = drawTab;
    // Each view gives a tab caption, which is also the suffix of the page's name, and the pattern
    // of its four template keys.
    const std::pair<const char*, const char*> views[] = {
        {"Album", "SettingsLibraryTopAlbumDetail%1Template"},
        {"Radio", "SettingsLibraryTopRadioDetail%1Template"},
        {"Playlist", "SettingsLibraryTopPlaylistDetail%1Template"},
    };
    for (const auto& [caption, pattern] : views) {
      // For example, this gives the page name "SettingsLibraryTopTemplateAlbum".
      QWidget* view = SettingsLibraryTopTemplateGroup->AddPage(S("SettingsLibraryTopTemplate") + S(caption), S(caption));
      auto* lines = TemplateLines<QVBoxLayout>(view);
      // Twelve memos in all, named like "SettingsLibraryTopPlaylistDetail3Template". Each is only
      // one line high.
      for (int n = 1; n <= 4; ++n) lines->addWidget(TemplateMemo(b, N(pattern, n), view));
    }
    WideRow(fonts, SettingsLibraryTopTemplateGroup);
    PackLeft(g);
    PackLeft(fonts);
    page.side->addWidget(fonts);
  }

  // ---- song panel ----
  {
    // The song panel's controls belong to the album section. Those named with SettingsLibrarySong
    // apply by repainting the song preview.
    PanelPage page = MakePanelPage(songPage, S("Side panel settings"), S("SettingsLibrarySongGroup"));
    QGroupBox* g = page.settings;
    CheckRow(g, b.CheckBox(S("SettingsLibrarySongFixedHeigth"), S("Fixed height"), g),
             {b.SpinEdit(S("SettingsLibrarySongFixedHeight"), g)});
    Row(g, S("Color: default, selected, border"),
        {b.ColourFontButton(S("SettingsLibrarySongColor1"), {}, 0, g),
         b.ColourFontButton(S("SettingsLibrarySongColor2"), {}, 0, g),
         b.ColourFontButton(S("SettingsLibrarySongColor3"), {}, 0, g)});
    Row(g, S("Border bottom, sides"),
        {b.SpinEdit(S("SettingsLibrarySongBorder1"), g), b.SpinEdit(S("SettingsLibrarySongBorder2"), g)});
    Row(g, S("Rounded corners"),
        {b.SpinEdit(S("SettingsLibrarySongCorner1"), g), b.SpinEdit(S("SettingsLibrarySongCorner2"), g)});
    WideRow(g, b.CheckBox(S("SettingsLibrarySongDetailAlign"), S("Detail text align to top"), g));

    // Assigned to the member, so song-panel changes can repaint this preview.
    SettingsLibrarySongExample = Preview("SettingsLibrarySongExample", songPage);
    SettingsLibrarySongExample->OnPaint = [this](TPaintBox* box, QPainter& p) { SettingsLibrarySongExamplePaint(box, p); };
    page.side->addWidget(SettingsLibrarySongExample, 1);

    QGroupBox* fonts = Group(S("Font and size settings"), S("SettingsLibrarySongFontGroup"), songPage);
    for (int n = 1; n <= 4; ++n) {
      const QString line = N("SettingsLibrarySongDetail%1", n);
      Row(fonts, N("Detail %1", n),
          {b.ColourFontButton(line + S("Font1"), S("Normal"), 2, fonts),
           b.ColourFontButton(line + S("Font2"), S("Selected"), 2, fonts), b.SpinEdit(line + S("Size1"), fonts),
           b.SpinEdit(line + S("Size2"), fonts), b.SpinEdit(line + S("Size3"), fonts),
           b.SpinEdit(line + S("Size4"), fonts)});
    }
    SettingsLibrarySongTemplateGroup = new TPageControl(S("SettingsLibrarySongTemplateGroup"), fonts);
    SettingsLibrarySongTemplateGroup->OnDrawTab = drawTab;
    for (const char* caption : {"Album", "Playlist"}) {
      QWidget* view = SettingsLibrarySongTemplateGroup->AddPage(S("SettingsLibrarySongTemplate") + S(caption), S(caption));
      // A grid here, instead of the other pages' single column, so each line's switch and edit
      // share a row.
      auto* lines = TemplateLines<QGridLayout>(view);
      for (int n = 1; n <= 4; ++n) {
        // For example, "SettingsLibrarySongPlaylistDetail2" gives the keys "…Detail2Check" and
        // "…Detail2Template".
        const QString name = S("SettingsLibrarySong") + S(caption) + N("Detail%1", n);
        // Line 1 always shows; lines 2 to 4 have their switch, left of the line and before it on Tab.
        if (n > 1) lines->addWidget(b.CheckBox(name + S("Check"), N("Line %1", n), view), n - 1, 0);
        lines->addWidget(b.Edit(name + S("Template"), view), n - 1, 1);
      }
      // The edits take the spare width, so the switches keep their natural width.
      lines->setColumnStretch(1, 1);
    }
    WideRow(fonts, SettingsLibrarySongTemplateGroup);
    PackLeft(g);
    PackLeft(fonts);
    page.side->addWidget(fonts);
  }
}

}  // namespace ui
