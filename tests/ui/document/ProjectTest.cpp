/*
 * Checks what a document finds by id, key or name, and how documents share fonts through the
 * resource cache. The tables and lookups show which kinds are kept apart and which names mind
 * letter case. The cache tests count references, loads and live allocations to tell when a font is
 * shared and when it goes.
 */
#include "tests/ui/support/UiRuntime.h"
#include "tests/support/CountingAllocator.h"
#include "ui/base/NameHash.h"

#include <gtest/gtest.h>
#include <string>

TEST(UiProject, FindsSymbolsOfEveryTypeAndImagesById)
{
	FUiRuntimeScope Scope;
	OrvelProject* Document = Scope.Open("ORVEL/A.mgb");
	OrvelSymbol* Area = Scope.Factories().CreateSymbol(ORVEL_SYMBOL_AREA);
	Area->Id = NameHash("S_Panel");
	Document->AddSymbol(Area);
	OrvelImage* Image = Scope.Factories().CreateImage();
	Image->Id = NameHash("BGTallis");
	Document->AddImage(Image);

	// An area is found here, so FindPage does not insist on a page symbol. It does not see images,
	// though, and FindResource does not see symbols.
	EXPECT_EQ(Document->FindPage(NameHash("S_Panel")), Area);
	EXPECT_EQ(Document->FindPage(NameHash("BGTallis")), nullptr);
	EXPECT_EQ(Document->FindResource(NameHash("BGTallis")), Image);
	EXPECT_EQ(Document->FindResource(NameHash("S_Panel")), nullptr);
	// Removing hands the symbol back to the caller, hence the delete below; a second removal finds
	// nothing and returns null.
	EXPECT_EQ(Document->RemoveSymbol(Area), Area);
	EXPECT_EQ(Document->RemoveSymbol(Area), nullptr);
	delete Area;
}

TEST(UiProject, EveryImageHearsOfANewDefaultBeforeItIsStored)
{
	FUiRuntimeScope Scope;
	OrvelProject* Document = Scope.Open("ORVEL/A.mgb");
	FUiTestImage* First = static_cast<FUiTestImage*>(Scope.Factories().CreateImage());
	FUiTestImage* Second = static_cast<FUiTestImage*>(Scope.Factories().CreateImage());
	Document->AddImage(First);
	Document->AddImage(Second);
	Document->SetDefaultImage(First);
	Document->SetDefaultImage(Second);
	// Pairs of new and previous default. The first call gives (First, null), the second (Second,
	// First), and both images get both pairs, whichever of them is being made the default.
	const std::vector<std::pair<OrvelImage*, OrvelImage*>> Changes = {{First, nullptr}, {Second, First}};
	EXPECT_EQ(First->Changes, Changes);
	EXPECT_EQ(Second->Changes, Changes);
	EXPECT_EQ(Document->GetDefaultImage(), Second);
}

TEST(UiProject, NamedResourcesAndTextStylesAreFoundAsTheirKeysCompare)
{
	FUiRuntimeScope Scope;
	OrvelProject* Document = Scope.Open("ORVEL/A.mgb");
	OrvelFont* Local = GetResourceCache()->Create(ORVEL_FONT_PIXMAP);
	Local->SetName("LocalName");
	EXPECT_TRUE(Document->AddLocalResource("Body", Local));
	// A second resource of a key that is there is not taken.
	OrvelFont* Again = GetResourceCache()->Create(ORVEL_FONT_PIXMAP);
	EXPECT_FALSE(Document->AddLocalResource("Body", Again));
	// The refused font stays with the caller, so it is deleted here, while Local is left to the
	// document.
	delete Again;
	OrvelFont* Shared = GetResourceCache()->Acquire("Title", "Title.mft", ORVEL_FONT_PIXMAP, Document);
	ASSERT_NE(Shared, nullptr);
	Document->AddSharedResource(Shared);
	OrvelTextStyle* Style = GetResourceCache()->CreateItem();
	Style->Name = "Legend";
	Style->Font = Shared;
	Document->AddTextStyle(Style);

	const struct
	{
		const char* Name;
		OrvelFont* Resource;
		OrvelTextStyle* TextStyle;
	} Cases[] = {
		{"Body", Local, nullptr},
		{"body", nullptr, nullptr}, // local keys are exact
		{"Title", Shared, nullptr},
		{"TITLE", Shared, nullptr}, // shared names ignore case
		{"Legend", nullptr, Style},
		{"legend", nullptr, nullptr}, // styles compare byte for byte
		{"Legend ", nullptr, nullptr},
		{"", nullptr, nullptr},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		EXPECT_EQ(Document->FindNamedResource(Case.Name), Case.Resource);
		EXPECT_EQ(Document->FindTextStyle(Case.Name), Case.TextStyle);
	}
	EXPECT_EQ(Document->FindLocalResource("Body"), Local);
}

TEST(UiResourceCache, TwoDocumentsShareOneFontThatGoesWithTheLastOfThem)
{
	FCountingAllocator Count;
	FUiRuntimeScope Scope;
	OrvelProject* Menu = Scope.Open("ORVEL/QOR_Menu.mgb");
	OrvelProject* InGame = Scope.Open("ORVEL/QOR_INGAME.mgb");
	OrvelResourceCache& Cache = *GetResourceCache();
	Cache.SetBaseFolder("ORVEL/QOR_Menu.mgb");
	// Taken after the folder is set, because the cache keeps that path and it must not count as
	// something left over by the font.
	const INT Before = Count.Live;

	OrvelFont* First = Cache.Acquire("Title", "Menu.mft", ORVEL_FONT_PIXMAP, Menu);
	Menu->AddSharedResource(First);
	OrvelFont* Second = Cache.Acquire("TITLE", "Menu.mft", ORVEL_FONT_PIXMAP, InGame);
	InGame->AddSharedResource(Second);
	ASSERT_NE(First, nullptr);
	EXPECT_EQ(Second, First);
	EXPECT_EQ(Scope.FontLoads, 1);
	EXPECT_EQ(Cache.GetEntryCount(), 1);
	// One reference is the cache's and one comes from each of the two Acquire calls.
	// AddSharedResource takes over the acquired reference and adds none.
	EXPECT_EQ(First->RefCount, 3);
	EXPECT_STREQ(First->Name, "Title");

	Scope.Runtime().CloseDocument(&Menu);
	EXPECT_EQ(Cache.GetEntryCount(), 1);
	Scope.Runtime().CloseDocument(&InGame);
	EXPECT_EQ(Cache.GetEntryCount(), 0);
	// The documents' own blocks went with them; the cache's folder path
	// stays.
	EXPECT_LE(Count.Live, Before);
}

TEST(UiResourceCache, AFontThatDoesNotLoadIsNotKept)
{
	FCountingAllocator Count;
	FUiRuntimeScope Scope;
	OrvelResourceCache& Cache = *GetResourceCache();
	Cache.SetBaseFolder("ORVEL/QOR_Menu.mgb");
	const INT Before = Count.Live;
	EXPECT_EQ(Cache.Acquire("Title", "missing.mft", ORVEL_FONT_PIXMAP, nullptr), nullptr);
	EXPECT_EQ(Cache.Acquire("Vector", "Menu.mft", ORVEL_FONT_VECTOR, nullptr), nullptr);
	EXPECT_EQ(Cache.GetEntryCount(), 0);
	EXPECT_EQ(Scope.FontLoads, 1);
	EXPECT_EQ(Count.Live, Before);

	// The folder the file names are taken in.
	OrvelFont* Font = Cache.Acquire("Body", "Body.mft", ORVEL_FONT_PIXMAP, nullptr);
	ASSERT_NE(Font, nullptr);
	EXPECT_EQ(OrvelPathText(Cache.GetBaseFolder()), "ORVEL/QOR_Menu.mgb");
	EXPECT_EQ(Cache.Find("body"), Font);
	// The cache, Acquire and Find account for one each. Find adds a reference too, so its result
	// has to be released like an acquired one.
	EXPECT_EQ(Font->RefCount, 3);
	Font->Release();
	Font->Release();
	// After the two releases just the cache's own reference is left, and Purge drops the entry.
	Cache.Purge();
	EXPECT_EQ(Cache.GetEntryCount(), 0);
}
