// The main menu's tree, its item states, and the context menus copied from it.

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "core/messages.h"
#include "core/widgets/form_translation.h"
#include "media/tags/tag_facade.h"
#include "platform/ini/ini_file.h"
#include "tests/ui/main/window/form_library.h"
#include "ui/operations/dialogs/about_dialog.h"

namespace {

using test_support::FormLibraryTest;

// One line per item, indented by depth: "name caption", "-name" for a separator.
void Describe(const QMenu* menu, int depth, QStringList& out) {
  // Actions are read in display order and sub-menus are entered right after their own line, so the
  // result is a depth-first listing where each item sits directly below its parent.
  for (const QAction* item : menu->actions()) {
    // Two spaces per level: an item at depth 1 gets "  " and one at depth 2 gets "    ", as the
    // expected strings below show.
    const QString indent(depth * 2, QLatin1Char(' '));
    if (item->isSeparator()) {
      // A separator has no caption, so only its object name follows the dash, e.g. "
      // -MainMenuAlbumSeperator1" at depth 1.
      out << indent + QLatin1Char('-') + item->objectName();
      continue;
    }
    // The text is cut at the first tab, so "Songs\tCtrl+1" is listed as "Songs". A text without a
    // tab is kept whole.
    out << indent + item->objectName() + QLatin1Char(' ') + item->text().section(QLatin1Char('\t'), 0, 0);
    // A sub-menu's items come one level deeper. The recursion has no depth limit and follows the
    // menu tree as built.
    if (item->menu()) Describe(item->menu(), depth + 1, out);
  }
}

// Adds two helpers to the shared form fixture. Fill is not called by SetUp, so a test that needs
// an album, a song and a station calls it before Show.
class MainMenuTest : public FormLibraryTest {
 protected:
  void Fill() {
    AddAlbums({QStringLiteral("Alpha")});
    AddSong(QStringLiteral("One"));
    AddStation(QStringLiteral("Radio One"));
  }
  // The top-level sub-menus that show, by object name.
  QStringList VisibleMenus() const {
    QStringList out;
    // Only the top level of the main popup is read. Plain items such as Exit are skipped because
    // they have no menu().
    for (const QAction* item : form->MainToolbarMenuPopup->actions()) {
      // The action's own visible flag is read, so the list reflects what the last refresh set, in
      // menu order.
      if (item->menu() && item->isVisible()) out << item->objectName();
    }
    return out;
  }
};

TEST_F(MainMenuTest, TheTreeHasEveryItemInOrderWithItsNameAndCaption) {
  QStringList tree;
  // Describing from depth 0 turns the whole tree into text, so one comparison checks names,
  // captions, order and nesting together.
  Describe(form->MainToolbarMenuPopup, 0, tree);
  const QStringList expected = {"MainMenuLibrary Library",
                                "  MainMenuLibraryOpen Open",
                                "  MainMenuLibraryDelete Delete",
                                "  MainMenuLibraryClear Clear",
                                "  MainMenuLibraryNew New",
                                "  MainMenuLibraryAdd Add",
                                "  MainMenuLibraryCheck Check",
                                "  MainMenuLibraryRip Rip",
                                "MainMenuAlbum Album",
                                "  MainMenuAlbumOrganize Organize songs to location",
                                "  MainMenuAlbumCopy Copy songs to location",
                                "  MainMenuAlbumCddb Get cddb from internet",
                                "  MainMenuAlbumBurn Burn songs to disc",
                                "  MainMenuAlbumEdit Edit song tags",
                                "  MainMenuAlbumDelete Delete songs",
                                "  -MainMenuAlbumSeperator1",
                                "  MainMenuAlbumFilter Filter",
                                "    MainMenuAlbumFilterReset Reset and Filter",
                                "    MainMenuAlbumFilterClear Clear",
                                "    MainMenuAlbumFilterFilter Filter",
                                "  MainMenuAlbumSort Sort by",
                                "    MainMenuAlbumSortby1 Artist, Year",
                                "    MainMenuAlbumSortby2 Artist, Album",
                                "    MainMenuAlbumSortby3 Album, Artist",
                                "    MainMenuAlbumSortby4 Year, Artist, Album",
                                "    MainMenuAlbumSortby5 Year, Album, Artist",
                                "    MainMenuAlbumSortby6 Genre, Artist, Album",
                                "    MainMenuAlbumSortby7 Genre, Album, Artist",
                                "MainMenuSongs Songs",
                                "  MainMenuSongsOrganize Organize songs to location",
                                "  MainMenuSongsCopy Copy songs to location",
                                "  MainMenuSongsLyrics Get lyrics from internet",
                                "  MainMenuSongsCddb Get cddb from internet",
                                "  MainMenuSongsTagFromFilename Get tag from filename",
                                "  MainMenuSongsBurn Burn songs to disc",
                                "  MainMenuSongsConvert Convert songs",
                                "  MainMenuSongsEdit Edit song tags",
                                "  MainMenuSongsDelete Delete songs",
                                "  -MainMenuSongsSeperator1",
                                "  MainMenuSongsAlbumArt Browse albumart",
                                "  MainMenuSongsCheckLocation Check location",
                                "  MainMenuSongsOpen Open location",
                                "  -MainMenuSongsSeperator2",
                                "  MainMenuSongsNext Next album",
                                "  MainMenuSongsPrev Prev album",
                                "MainMenuRadios Radio",
                                "  MainMenuRadiosDelete Delete radiostation",
                                "  MainMenuRadiosNew New radiostation",
                                "  MainMenuRadiosEdit Edit radiostation",
                                "  -MainMenuRadiosSeperator1",
                                "  MainMenuRadiosFilter Filter",
                                "    MainMenuRadiosFilterReset Reset and Filter",
                                "    MainMenuRadiosFilterClear Clear",
                                "    MainMenuRadiosFilterFilter Filter",
                                "  MainMenuRadiosSort Sort by",
                                "    MainMenuRadiosSortName Name",
                                "    MainMenuRadiosSortGenre Genre",
                                "    MainMenuRadiosSortCountry Country",
                                "MainMenuRadio Radio",
                                "  MainMenuRadioBrowse Browse station art",
                                "  MainMenuRadioOpen Open webbrowser",
                                "  -MainMenuRadioSeperator1",
                                "  MainMenuRadioNext Next radiostation",
                                "  MainMenuRadioPrev Prev radiostation",
                                "MainMenuPlaylist Playlist",
                                "  MainMenuPlaylistDown Move songs down",
                                "  MainMenuPlaylistUp Move songs up",
                                "  -MainMenuPlaylistSeperator1",
                                "  MainMenuPlaylistDeleteSongs Delete songs",
                                "  -MainMenuPlaylistSeperator2",
                                "  MainMenuPlaylistDelete Delete playlist",
                                "  MainMenuPlaylistOpen Open playlist",
                                "  MainMenuPlaylistClear Clear playlist",
                                "  MainMenuPlaylistSave Save playlist",
                                "  MainMenuPlaylistBurn Burn playlist",
                                "MainMenuView View",
                                "  MainMenuViewLibrary Album",
                                "  MainMenuViewRadio Radio",
                                "  MainMenuViewPlaylist Playlist",
                                "    MainMenuViewPlaylistPlaylist Playlist",
                                "    -MainMenuViewPlaylistSeperator1",
                                "    MainMenuViewPlaylistSongs Songs",
                                "    MainMenuViewPlaylistRadio Radio",
                                "    MainMenuViewPlaylistWeb Web",
                                "  -MainMenuViewSeperator1",
                                "  MainMenuViewSettings Settings",
                                "  MainMenuHelp Help",
                                "-MainMenuSeperator1",
                                "MainMenuPlayer Player",
                                "  MainMenuPlayerGoto Goto playing album",
                                "  -MainMenuPlayerSeperator",
                                "  MainMenuPlayerAddEnd Add to end",
                                "  MainMenuPlayerAddPlaylist Add to file",
                                "  MainMenuPlayerAddNext Add next",
                                "  MainMenuPlayerPlay Play",
                                "-MainMenuSeperator2",
                                "MainMenuMaximize Maximize",
                                "MainMenuMinimize Minimize",
                                "MainMenuTaskbar Taskbar",
                                "MainMenuRestore Restore",
                                "MainMenuExit Exit"};
  // Adding, removing, renaming or moving any item makes this comparison fail, so this list must
  // change with the menu.
  EXPECT_EQ(tree, expected);
  // Keys show as text only: no shortcut of the window system takes a key first.
  for (const QAction* item : form->MainToolbarMenuPopup->findChildren<QAction*>()) {
    // findChildren also reaches actions in nested sub-menus, so this checks that no item anywhere
    // carries a shortcut.
    EXPECT_TRUE(item->shortcut().isEmpty()) << item->objectName().toStdString();
  }
  // The key is only text after a tab. Describe strips that part, so it is checked here on its own.
  EXPECT_EQ(form->MainMenuViewPlaylistSongs->text(), QStringLiteral("Songs\tCtrl+1"));
  // The sort items are held in a zero-based array, and each carries a sort number as data: index 6
  // holds 7, the same number as MainMenuAlbumSortby7.
  EXPECT_EQ(form->MainMenuAlbumSortby[6]->data().toInt(), 7);
}

// A language file written with the items' and view buttons' names
// translates them: each item and button is found by the name it is given.
TEST_F(MainMenuTest, ALanguageFileTranslatesItemsAndViewButtonHintsByTheirNames) {
  // The language file is written into the fixture's dir, then read back by a second IniFile.
  const QString file = dir.filePath(QStringLiteral("language.ini"));
  // Each case pairs an object name with its built-in text and the text the language file gives it.
  struct Case {
    const char* name;
    const char* builtIn;
    const char* translated;
  };
  const Case items[] = {
      {"MainMenuRadioBrowse", "Browse station art", "Senderbild suchen"},
      {"MainMenuRadioOpen", "Open webbrowser", "Webbrowser öffnen"},
      {"MainMenuRadiosSortName", "Name", "Name (Sender)"},
      {"MainMenuRadiosSortGenre", "Genre", "Stilrichtung"},
      {"MainMenuRadiosSortCountry", "Country", "Land"},
      {"MainMenuSongsNext", "Next album", "Nächstes Album"},
      {"MainMenuSongsPrev", "Prev album", "Voriges Album"},
      {"MainMenuSongsOpen", "Open location", "Ort öffnen"},
  };
  // Several buttons share a built-in hint, such as "Show menu" or "Show artist information". Each
  // gets a different translation, so each one can only be matched by its own name.
  const Case hints[] = {
      {"MainPlayerViewAlbum", "Show playlist", "Wiedergabeliste zeigen"},
      {"MainPlayerViewAlbumWiki", "Show album information", "Albuminfo"},
      {"MainPlayerViewArtistWiki", "Show artist information", "Künstlerinfo"},
      {"MainPlayerViewLyricsWiki", "Show song lyrics", "Liedtext"},
      {"MainPlayerViewMenu", "Show menu", "Menü zeigen"},
      {"MainPlayerViewRadioArtist", "Show artist information", "Künstlerinfo (Sender)"},
      {"MainPlayerViewRadioLyrics", "Show song lyrics", "Liedtext (Sender)"},
      {"MainPlayerViewRadio", "Show webpage", "Webseite zeigen"},
      {"MainRadioViewRadio", "Show website", "Website zeigen"},
      {"MainRadioViewMenu", "Show menu", "Sendermenü"},
      {"MainAlbumViewAlbum", "Show album songs", "Albumlieder zeigen"},
      {"MainAlbumViewAlbumWiki", "Show album information", "Albuminfo (Album)"},
      {"MainAlbumViewArtistWiki", "Show artist information", "Künstlerinfo (Album)"},
      {"MainAlbumViewSongLyrics", "Show song lyrics", "Liedtext (Album)"},
      {"MainAlbumViewMenu", "Show menu", "Liedmenü"},
  };
  // findChild searches recursively, so items inside nested sub-menus such as the radios' Sort menu
  // are found from the top popup.
  const auto item = [this](const char* name) {
    return form->MainToolbarMenuPopup->findChild<QAction*>(QString::fromLatin1(name));
  };
  const auto button = [this](const char* name) { return form->findChild<QToolButton*>(QString::fromLatin1(name)); };
  {
    // The writing IniFile lives in its own block, so it goes out of scope before the second
    // IniFile opens the same path.
    platform::ini::IniFile language(file);
    for (const Case& c : items) {
      ASSERT_NE(item(c.name), nullptr) << c.name;
      // Before translation, the caption before any tab must equal the built-in text, which shows
      // the case names the intended item.
      EXPECT_EQ(item(c.name)->text().section(u'\t', 0, 0), QString::fromUtf8(c.builtIn)) << c.name;
      // Every text goes under the "Main" section, keyed by the object name that TranslateForm is
      // expected to look up.
      ASSERT_TRUE(language.WriteString("Main", c.name, QString::fromUtf8(c.translated)).ok);
    }
    for (const Case& c : hints) {
      ASSERT_NE(button(c.name), nullptr) << c.name;
      EXPECT_EQ(button(c.name)->toolTip(), QString::fromUtf8(c.builtIn)) << c.name;
      ASSERT_TRUE(language.WriteString("Main", c.name, QString::fromUtf8(c.translated)).ok);
    }
  }
  platform::ini::IniFile language(file);
  // The store is set only for the TranslateForm call and reset to null straight after it.
  core::SetLanguageStore(&language);
  core::TranslateForm(form.get());
  core::SetLanguageStore(nullptr);
  // The whole text is compared, so after translation these items must carry nothing beyond the
  // translated caption.
  for (const Case& c : items) EXPECT_EQ(item(c.name)->text(), QString::fromUtf8(c.translated)) << c.name;
  for (const Case& c : hints) {
    // A hint only has to contain the translation, so the tooltip may hold more than the translated
    // text.
    EXPECT_TRUE(button(c.name)->toolTip().contains(QString::fromUtf8(c.translated)))
        << c.name << " " << button(c.name)->toolTip().toStdString();
  }
}

// The program has no web site: its help and about box offers no Help.
TEST_F(MainMenuTest, TheHelpBoxOffersNoHelpPageWhileThereIsNone) {
  Show();
  bool offered = true;
  bool seen = false;
  // The zero-delay timer fires once ShowHelpAbout's modal box is processing events. It inspects
  // the box and closes it through Button2; without it the call below would not return.
  QTimer::singleShot(0, form.get(), [&] {
    auto* about = dynamic_cast<ui::TAbout1*>(QApplication::activeModalWidget());
    ASSERT_NE(about, nullptr);
    seen = true;
    // Button1 counts as offered only when it would show with the box and is enabled. A hidden or a
    // disabled button both count as no offer.
    offered = about->Button1->isVisibleTo(about) && about->Button1->isEnabled();
    about->Button2->click();
  });
  // The qualified name calls TForm1's own ShowHelpAbout, not any override. After Button2 closes
  // the box it must return false.
  EXPECT_FALSE(form->ui::TForm1::ShowHelpAbout());
  // An ASSERT inside the lambda only leaves the lambda, so seen is what proves here that the box
  // was found and checked.
  EXPECT_TRUE(seen);
  EXPECT_FALSE(offered);
}

TEST_F(MainMenuTest, SubMenusShowByView) {
  Fill();
  Show();
  struct Case {
    int view;
    QStringList menus;
  };
  const Case cases[] = {
      {0, {"MainMenuView"}},
      {1, {"MainMenuPlaylist", "MainMenuView"}},
      {2, {"MainMenuView"}},
      {3, {"MainMenuView"}},
      {4, {"MainMenuRadios", "MainMenuView", "MainMenuPlayer"}},
      {5, {"MainMenuRadio", "MainMenuView", "MainMenuPlayer"}},
      {6, {"MainMenuLibrary", "MainMenuAlbum", "MainMenuView", "MainMenuPlayer"}},
      {7, {"MainMenuSongs", "MainMenuView", "MainMenuPlayer"}},
  };
  for (const Case& c : cases) {
    form->ShowView(c.view);
    ASSERT_EQ(form->CurrentView(), c.view);
    // The popup's refresh is called directly, so visibility is computed as on opening without the
    // menu being shown.
    form->MainMenuPopupPopup();
    // View shows in every view and Player only in views 4 to 7, listed in menu order.
    EXPECT_EQ(VisibleMenus(), c.menus) << c.view;
    // The three add items show only in views 6 and 7; for example, view 5 expects them hidden.
    const bool adds = c.view > 5;
    EXPECT_EQ(form->MainMenuPlayerAddEnd->isVisible(), adds) << c.view;
    EXPECT_EQ(form->MainMenuPlayerAddNext->isVisible(), adds) << c.view;
    EXPECT_EQ(form->MainMenuPlayerAddPlaylist->isVisible(), adds) << c.view;
    // A sub-menu is hidden in its parent through its menuAction. The radios' Filter and Sort show
    // only in view 4.
    EXPECT_EQ(form->MainMenuRadiosFilter->menuAction()->isVisible(), c.view == 4);
    EXPECT_EQ(form->MainMenuRadiosSort->menuAction()->isVisible(), c.view == 4);
  }
}

TEST_F(MainMenuTest, PlayerItemsFollowWhatPlaysAndTheWindowState) {
  Fill();
  Show();
  form->ShowView(6);
  // The refresh runs once with nothing playing from a file and once with a file: Goto and both
  // separators follow playsFile.
  for (bool file : {false, true}) {
    form->playsFile = file;
    form->MainMenuPopupPopup();
    EXPECT_EQ(form->MainMenuPlayerGoto->isVisible(), file);
    EXPECT_EQ(form->MainMenuPlayerSeperator->isVisible(), file);
    EXPECT_EQ(form->MainMenuSeperator1->isVisible(), file);
  }
  // When maximized, Restore replaces Maximize and Minimize stays. The state is reset at the end so
  // the form is left unmaximized.
  form->setWindowState(Qt::WindowMaximized);
  form->MainMenuPopupPopup();
  EXPECT_TRUE(form->MainMenuRestore->isVisible());
  EXPECT_FALSE(form->MainMenuMaximize->isVisible());
  EXPECT_TRUE(form->MainMenuMinimize->isVisible());
  form->setWindowState(Qt::WindowNoState);
}

TEST_F(MainMenuTest, ContextMenusCopyTheirSubMenuAsTheyPopUp) {
  Fill();
  Show();
  form->ShowView(6);
  struct Case {
    QMenu* popup;
    QMenu* source;
  };
  const Case cases[] = {
      {form->PanelAlbumsPopupMenu, form->MainMenuAlbum},      {form->PanelSongsPopupMenu, form->MainMenuSongs},
      {form->PanelPlaylistPopupMenu, form->MainMenuPlaylist}, {form->PanelRadiosPopupMenu, form->MainMenuRadios},
      {form->PanelRadioPopupMenu, form->MainMenuRadio},       {form->MainToolbarPlayerPopup, form->MainMenuPlayer},
  };
  for (const Case& c : cases) {
    // Context menus stay empty until aboutToShow. Emitting it directly fills a menu without
    // showing it.
    EXPECT_TRUE(c.popup->actions().isEmpty()) << "filled only when it pops up";
    emit c.popup->aboutToShow();
    // Position by position, a plain item is the very same QAction as in the main menu. A sub-menu
    // is a copy whose name ends in "1", e.g. MainMenuAlbumFilter becomes MainMenuAlbumFilter1.
    ASSERT_EQ(c.popup->actions().size(), c.source->actions().size()) << c.popup->objectName().toStdString();
    for (int i = 0; i < c.source->actions().size(); ++i) {
      const QAction* from = c.source->actions()[i];
      const QAction* to = c.popup->actions()[i];
      if (from->menu())
        EXPECT_EQ(to->objectName(), from->objectName() + QLatin1Char('1'));
      else
        EXPECT_EQ(to, from) << "the same command";
    }
  }
  // The album and playlist grids use these context menus as their pop-up menus.
  EXPECT_EQ(form->DBCtrlGrid1->PopupMenu, form->PanelAlbumsPopupMenu);
  EXPECT_EQ(form->DBCtrlGrid3->PopupMenu, form->PanelPlaylistPopupMenu);

  // A station plays: the Player button's menu leaves the playing album out.
  form->playsFile = false;
  emit form->MainToolbarPlayerPopup->aboutToShow();
  EXPECT_FALSE(form->MainMenuPlayerGoto->isVisible());
  EXPECT_TRUE(form->MainMenuPlayerAddEnd->isVisible());

  // The same command, from either menu.
  form->TAGInfo = std::make_unique<media::tags::TVELQTag>();
  QStringList messages;
  core::SetPlainMessageHandler([&](const QString& text) { messages << text; });
  emit form->PanelSongsPopupMenu->aboutToShow();
  // The songs menu's first item is the shared MainMenuSongsOrganize. With the album's organize
  // item, the dialog count must reach 2.
  form->PanelSongsPopupMenu->actions().first()->trigger();
  form->MainMenuAlbumOrganize->trigger();
  EXPECT_EQ(form->organizeDialogs, 2) << "both items ask for the root folder";
  EXPECT_TRUE(messages.isEmpty());
}

// How many connections an object's signal has. QObject keeps the count to
// its own kind; a pointer to the member, taken in a subclass, reads it.
class SignalProbe : public QObject {
 public:
  // QObject::receivers is protected. Taking its address through this subclass is allowed, and the
  // result is a plain QObject member pointer that can be called on any QObject.
  static int Receivers(const QObject* object, const char* signal) {
    int (QObject::*receivers)(const char*) const = &SignalProbe::receivers;
    // The signal must be given in SIGNAL() form, as every caller here passes it.
    return (object->*receivers)(signal);
  }
};

// Every item of the seven menus, the context menus and the picture pane's
// menu runs a command when it is triggered: its own, or its menu's for the
// items a menu hands out itself (sort and filter). None is left without one,
// and none runs two.
TEST_F(MainMenuTest, EveryItemOfTheMenusAndContextMenusRunsOneCommand) {
  Fill();
  Show();
  form->ShowView(6);
  // The main popup and the picture pane's menu are walked as built. The six context menus are
  // filled through aboutToShow before they are added.
  std::vector<const QMenu*> menus = {form->MainToolbarMenuPopup, form->PanelAlbumArtPopupMenu};
  for (QMenu* popup : {form->PanelAlbumsPopupMenu, form->PanelSongsPopupMenu, form->PanelPlaylistPopupMenu,
                       form->PanelRadiosPopupMenu, form->PanelRadioPopupMenu, form->MainToolbarPlayerPopup}) {
    emit popup->aboutToShow();  // filled as it pops up
    menus.push_back(popup);
  }
  QStringList none, twice;
  int items = 0;
  // A lambda cannot name itself, so it receives itself as self. Sub-menus are walked into rather
  // than counted as items.
  const auto walk = [&](auto& self, const QMenu* menu) -> void {
    for (const QAction* item : menu->actions()) {
      if (item->isSeparator()) continue;
      if (item->menu()) {
        self(self, item->menu());
        continue;
      }
      ++items;
      // Every menu that holds the item listens to it itself.
      int holders = 0;
      // For example, an item shared by the main menu and one context menu, with one command, has 3
      // triggered receivers. Subtracting 2 holders leaves own at 1.
      for (const QObject* holder : item->associatedObjects()) holders += qobject_cast<const QMenu*>(holder) ? 1 : 0;
      // Checkable items may run their command through toggled, so those receivers are added to
      // own.
      const int own = SignalProbe::Receivers(item, SIGNAL(triggered(bool))) - holders +
                      (item->isCheckable() ? SignalProbe::Receivers(item, SIGNAL(toggled(bool))) : 0);
      // handed counts receivers of the menu's own triggered(QAction*). It only keeps an item out
      // of none, so an item whose command is handed out by its menu never counts as running two.
      const int handed = SignalProbe::Receivers(menu, SIGNAL(triggered(QAction*)));
      const QString name = menu->objectName() + QLatin1Char('/') + item->objectName();
      if (own + handed == 0) none << name;
      if (own > 1) twice << name;
    }
  };
  for (const QMenu* menu : menus) walk(walk, menu);
  // Items are counted once per menu holding them. More than 100 shows the walk reached nested and
  // context menus.
  EXPECT_GT(items, 100);
  EXPECT_TRUE(none.isEmpty()) << "items that trigger no command: " << none.join(", ").toStdString();
  EXPECT_TRUE(twice.isEmpty()) << "items that trigger two: " << twice.join(", ").toStdString();
}

TEST_F(MainMenuTest, GrabsOfTheMenus) {
  // The test is skipped unless the environment variable names a folder to write the PNG grabs
  // into.
  if (qEnvironmentVariableIsEmpty("ORBELANTO_GRAB_DIR")) GTEST_SKIP() << "ORBELANTO_GRAB_DIR not set";
  Fill();
  Show();
  const QString grabs = qEnvironmentVariable("ORBELANTO_GRAB_DIR");
  for (int view : {1, 4, 5, 6, 7}) {
    form->ShowView(view);
    // playsFile is set so that Goto and its separators appear in the grabs.
    form->playsFile = true;
    // The popup is really shown, and the 50 ms wait lets it lay out and paint before grab reads
    // it.
    form->MainToolbarMenuPopup->popup(form->mapToGlobal(QPoint(20, 60)));
    QTest::qWait(50);
    // Each view gets its own file, e.g. main_menu_view6.png. Hiding the popup afterwards keeps the
    // next view's grab on its own.
    form->MainToolbarMenuPopup->grab().save(grabs + QStringLiteral("/main_menu_view%1.png").arg(view));
    form->MainToolbarMenuPopup->hide();
  }
  for (QMenu* sub : {form->MainMenuAlbum, form->MainMenuSongs, form->MainMenuRadios, form->MainMenuPlaylist,
                     form->MainMenuView, form->MainMenuRadio, form->MainMenuLibrary}) {
    sub->popup(form->mapToGlobal(QPoint(20, 60)));
    QTest::qWait(50);
    // Each sub-menu's grab is named after its object name, e.g. MainMenuAlbum.png.
    sub->grab().save(grabs + QLatin1Char('/') + sub->objectName() + QStringLiteral(".png"));
    sub->hide();
  }
}

}  // namespace
